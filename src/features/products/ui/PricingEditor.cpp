/*
 * Edits a product's PricingDocument in four sections: a group (quantity, cost and price), quantity
 * offers, named packages with a factor and price, and prices per customer chosen by chip. Every
 * change builds a candidate copy of m_rules and passes it to apply. apply commits the copy only if
 * its text form reads back through readPricing, then rebuilds the offer and package rows and emits
 * rulesChanged; a refusal notifies and leaves the rules as they were. The group fields are also a
 * live draft: effectiveGroup prefers typed amounts over the committed group, and saveGroup runs
 * them through ProductDraftValidator before apply.
 */
#include "features/products/ui/PricingEditor.h"

#include "app/AppError.h"
#include "app/CodeError.h"
#include "app/CurrencyFormat.h"
#include "app/Money.h"
#include "app/Translator.h"
#include "features/cart/services/TillInput.h"
#include "features/products/services/ProductDraftValidator.h"
#include "features/products/services/ProductFormRules.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/DecimalDraftValidator.h"
#include "shell/kit/FlowLayout.h"
#include "shell/kit/GlowSwitch.h"
#include "shell/kit/Input.h"
#include "shell/kit/InputBoxLevel.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cmath>

namespace {

ThemedLabel* sectionTitle()
{
    return new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start);
}

Input* amountInput()
{
    auto* input = new Input;
    // Amount fields take decimal drafts through DecimalDraftValidator; decimalAmount turns the
    // text into a number later.
    input->lineEdit()->setValidator(new DecimalDraftValidator(input->lineEdit()));
    return input;
}

Input* countInput()
{
    auto* input = new Input;
    // Count fields take up to six digits, which always fits an int.
    input->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), input->lineEdit()));
    return input;
}

// Whole-number text of a typed count, or 0 when there is none.
int countOf(const Input* input)
{
    return input->text().trimmed().toInt();
}

} // namespace

PricingEditor::PricingEditor(QWidget* parent)
    : QWidget(parent)
    , m_groupTitle(sectionTitle())
    , m_groupHint(ThemedLabel::hint())
    , m_groupQuantity(countInput())
    , m_groupCost(amountInput())
    , m_groupPrice(amountInput())
    , m_groupProfit(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::success, ThemedLabel::Placement::Start))
    , m_saveGroup(new Button(QString(), Button::Variant::Secondary))
    , m_removeGroup(new Button(QString(), Button::Variant::Ghost))
    , m_offersTitle(sectionTitle())
    , m_offersSwitch(new GlowSwitch)
    , m_offersState(ThemedLabel::hint())
    , m_offerRows(new QVBoxLayout)
    , m_offerQuantity(countInput())
    , m_offerPrice(amountInput())
    , m_addOffer(new Button(QString(), Button::Variant::Secondary))
    , m_packsTitle(sectionTitle())
    , m_packRows(new QVBoxLayout)
    , m_packName(new Input)
    , m_packFactor(countInput())
    , m_packPrice(amountInput())
    , m_addPack(new Button(QString(), Button::Variant::Secondary))
    , m_customersTitle(sectionTitle())
    , m_customerChips(new QWidget)
    , m_customerPrice(amountInput())
    , m_saveCustomerPrice(new Button(QString(), Button::Variant::Secondary))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);

    layout->addWidget(m_groupTitle);
    layout->addWidget(m_groupHint);
    // 2 is the default group quantity, restored by setRules without a group and by removeGroup.
    m_groupQuantity->setText(QStringLiteral("2"));
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(m_groupQuantity);
    groupRow->addWidget(m_groupCost);
    groupRow->addWidget(m_groupPrice);
    layout->addLayout(groupRow);
    layout->addWidget(m_groupProfit);
    auto* groupButtons = new QHBoxLayout;
    groupButtons->addWidget(m_saveGroup);
    groupButtons->addWidget(m_removeGroup);
    groupButtons->addStretch(1);
    layout->addLayout(groupButtons);

    auto* offersHead = new QHBoxLayout;
    offersHead->addWidget(m_offersTitle, 1);
    offersHead->addWidget(m_offersState);
    offersHead->addWidget(m_offersSwitch);
    layout->addLayout(offersHead);
    m_offerRows->setSpacing(Theme::Spacing::xs);
    layout->addLayout(m_offerRows);
    auto* offerRow = new QHBoxLayout;
    offerRow->addWidget(m_offerQuantity);
    offerRow->addWidget(m_offerPrice);
    offerRow->addLayout(levelWithInputBox(m_addOffer));
    layout->addLayout(offerRow);

    layout->addWidget(m_packsTitle);
    m_packRows->setSpacing(Theme::Spacing::xs);
    layout->addLayout(m_packRows);
    auto* packRow = new QHBoxLayout;
    packRow->addWidget(m_packName);
    packRow->addWidget(m_packFactor);
    packRow->addWidget(m_packPrice);
    layout->addLayout(packRow);
    // Under its three fields: beside them, French captions would widen the form past its box.
    layout->addWidget(m_addPack, 0, Qt::AlignLeading);

    layout->addWidget(m_customersTitle);
    // Wrapped: one chip per customer would otherwise widen the whole form.
    new FlowLayout(m_customerChips, Theme::Spacing::xs);
    layout->addWidget(m_customerChips);
    auto* customerRow = new QHBoxLayout;
    customerRow->addWidget(m_customerPrice, 1);
    customerRow->addLayout(levelWithInputBox(m_saveCustomerPrice));
    layout->addLayout(customerRow);

    for (Input* input : { m_groupQuantity, m_groupCost, m_groupPrice }) {
        // textChanged also fires for programmatic text, so setRules and removeGroup emit
        // groupDraftChanged too.
        connect(input->lineEdit(), &QLineEdit::textChanged, this, [this] {
            refreshGroup();
            emit groupDraftChanged();
        });
    }
    connect(m_saveGroup, &QAbstractButton::clicked, this, &PricingEditor::saveGroup);
    connect(m_removeGroup, &QAbstractButton::clicked, this, &PricingEditor::removeGroup);
    connect(m_offersSwitch, &QAbstractButton::toggled, this, [this](bool on) {
        // Toggling the switch is itself a rules change; when apply refuses it, the switch goes
        // back to the committed state under a signal blocker, so that reset does not run this
        // handler again.
        PricingDocument next = m_rules;
        next.enabled = on;
        if (!apply(next)) {
            QSignalBlocker block(m_offersSwitch);
            m_offersSwitch->setChecked(m_rules.enabled);
        }
    });
    connect(m_addOffer, &QAbstractButton::clicked, this, &PricingEditor::addOffer);
    connect(m_addPack, &QAbstractButton::clicked, this, &PricingEditor::addPack);
    connect(m_saveCustomerPrice, &QAbstractButton::clicked, this, &PricingEditor::saveCustomerPrice);
    retranslate();
}

void PricingEditor::setRules(const PricingDocument& rules)
{
    m_rules = rules;
    // Loading resets the group fields, the switch and every draft field to the new rules.
    m_groupQuantity->setText(rules.group ? QString::number(rules.group->quantity) : QStringLiteral("2"));
    m_groupCost->setText(rules.group ? formatEditableAmount(rules.group->cost) : QString());
    m_groupPrice->setText(rules.group ? formatEditableAmount(rules.group->price) : QString());
    {
        // Blocked so loading the state does not go through apply.
        QSignalBlocker block(m_offersSwitch);
        m_offersSwitch->setChecked(rules.enabled);
    }
    for (Input* input : { m_offerQuantity, m_offerPrice, m_packName, m_packFactor, m_packPrice, m_customerPrice })
        input->setText(QString());
    // Forgets the chosen customer; rebuildCustomers then hides the price field.
    m_customer.clear();
    refreshLists();
    rebuildCustomers();
}

void PricingEditor::setCustomers(const QJsonArray& customers)
{
    m_customers = customers;
    rebuildCustomers();
}

bool PricingEditor::hasGroup() const
{
    // Counts a group that is committed or only typed.
    return m_rules.group.has_value() || !m_groupCost->text().trimmed().isEmpty()
        || !m_groupPrice->text().trimmed().isEmpty();
}

std::optional<PricingGroup> PricingEditor::effectiveGroup() const
{
    // Any typed amount makes the typed fields win over the committed group; an empty quantity
    // becomes 0 there.
    if (!m_groupCost->text().trimmed().isEmpty() || !m_groupPrice->text().trimmed().isEmpty())
        return PricingGroup { countOf(m_groupQuantity), decimalAmount(m_groupCost->text()),
            decimalAmount(m_groupPrice->text()) };
    return m_rules.group;
}

ChipButton* PricingEditor::customerChip(const QString& customerId) const
{
    for (auto* chip : m_customerChips->findChildren<ChipButton*>()) {
        if (chip->property("customerId").toString() == customerId)
            return chip;
    }
    return nullptr;
}

void PricingEditor::saveGroup()
{
    // The group comes straight from the fields, with quantity 0 if empty; unlike effectiveGroup,
    // it ignores the committed group.
    const PricingGroup group { countOf(m_groupQuantity), decimalAmount(m_groupCost->text()),
        decimalAmount(m_groupPrice->text()) };
    PricingDocument next;
    try {
        // withGroup throws AppError on refusal; its key and params become the notification text,
        // and the rules stay unchanged.
        next = ProductDraftValidator(ProductDraftValidator::Wording::Form).withGroup(m_rules, group);
    } catch (const AppError& refusal) {
        notify({ t(QStringLiteral("message020")), t(refusal.key(), refusal.params()) }, {});
        return;
    }
    // Emits per-unit figures only after the document committed: quantity 3, cost 6 and price 9
    // give 2 and 3.
    if (apply(next))
        emit groupApplied(group.cost / group.quantity, group.price / group.quantity);
}

void PricingEditor::removeGroup()
{
    PricingDocument next = m_rules;
    // Removal still goes through apply like any other change.
    next.group.reset();
    // The fields are reset only when the removal committed.
    if (!apply(next))
        return;
    m_groupQuantity->setText(QStringLiteral("2"));
    m_groupCost->setText(QString());
    m_groupPrice->setText(QString());
    emit groupRemoved();
}

void PricingEditor::addOffer()
{
    PricingDocument next = m_rules;
    // Empty fields still go in, as quantity 0 or whatever decimalAmount yields; readPricing in
    // apply decides whether the offer stands.
    next.offers.append({ countOf(m_offerQuantity), decimalAmount(m_offerPrice->text()) });
    if (!apply(next))
        return;
    // Fields clear only after a successful apply, so a refused offer stays editable.
    m_offerQuantity->setText(QString());
    m_offerPrice->setText(QString());
}

void PricingEditor::addPack()
{
    // The new factor is derived from the typed one and the last package's factor, or from 1 when
    // there is none.
    const qint64 previous = m_rules.packages.isEmpty() ? 1 : m_rules.packages.constLast().factor;
    const qint64 factor = packagingFactor(countOf(m_packFactor), previous);
    PricingDocument next = m_rules;
    // Beyond the limit the rules refuse it; the cast must not wrap it back into range.
    next.packages.append({ m_packName->text().trimmed(), int(std::min<qint64>(factor, 1000000000)),
        decimalAmount(m_packPrice->text()) });
    if (!apply(next))
        return;
    // Likewise, a refused package keeps its fields.
    m_packName->setText(QString());
    m_packFactor->setText(QString());
    m_packPrice->setText(QString());
}

void PricingEditor::saveCustomerPrice()
{
    // Without a chosen customer there is nothing to save.
    if (m_customer.isEmpty())
        return;
    PricingDocument next = m_rules;
    // An empty price drops that customer's entry; any other text inserts or replaces it.
    if (m_customerPrice->text().trimmed().isEmpty())
        next.customerPrices.remove(m_customer);
    else
        next.customerPrices.insert(m_customer, decimalAmount(m_customerPrice->text()));
    // The field keeps its text whether or not apply accepted it.
    apply(next);
}

void PricingEditor::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

bool PricingEditor::apply(const PricingDocument& next)
{
    try {
        // Round trip: the candidate is serialised and read back, and any std::exception from
        // readPricing counts as a refusal.
        readPricing(next.toText());
    } catch (const std::exception&) {
        notify({ t(QStringLiteral("message020")), t(QStringLiteral("pricing.invalid")) }, {});
        return false;
    }
    // Commit, then rebuild the rows, then emit, so listeners see the new rules in place.
    m_rules = next;
    refreshLists();
    emit rulesChanged();
    return true;
}

void PricingEditor::retranslate()
{
    m_groupTitle->setText(t(QStringLiteral("group.title")));
    m_groupHint->setText(t(QStringLiteral("group.hint")));
    m_groupQuantity->setLabel(t(QStringLiteral("group.quantity")));
    m_groupCost->setLabel(t(QStringLiteral("group.cost")));
    m_groupPrice->setLabel(t(QStringLiteral("group.price")));
    m_saveGroup->setTitle(t(QStringLiteral("group.save")));
    m_removeGroup->setTitle(t(QStringLiteral("group.remove")));
    m_offersTitle->setText(t(QStringLiteral("pricing.offers")));
    m_offersSwitch->setLabel(t(QStringLiteral("pricing.offers")));
    m_offerQuantity->setLabel(t(QStringLiteral("pricing.offerQuantity")));
    m_offerPrice->setLabel(t(QStringLiteral("pricing.offerPrice")));
    m_addOffer->setTitle(t(QStringLiteral("pricing.addOffer")));
    m_packsTitle->setText(t(QStringLiteral("pricing.packages")));
    m_packName->setLabel(t(QStringLiteral("pricing.packName")));
    m_packFactor->setLabel(t(QStringLiteral("pricing.packFactor")));
    m_packPrice->setLabel(t(QStringLiteral("pricing.packPrice")));
    m_addPack->setTitle(t(QStringLiteral("pricing.addPack")));
    m_customersTitle->setText(t(QStringLiteral("pricing.customerPrices")));
    m_customerPrice->setLabel(t(QStringLiteral("pricing.customerPrice")));
    m_saveCustomerPrice->setTitle(t(QStringLiteral("message045")));
    // The rows and the profit line hold translated text, so they are rebuilt too.
    refreshLists();
    refreshGroup();
}

void PricingEditor::refreshLists()
{
    // The state caption follows the committed switch value, not the switch itself.
    m_offersState->setText(t(m_rules.enabled ? QStringLiteral("pricing.enabled") : QStringLiteral("pricing.disabled")));
    // Removing a group is offered only for a committed one, not a typed draft.
    m_removeGroup->setVisible(m_rules.group.has_value());
    // Each row pairs a label with a remove button; drop edits a copy of the rules, never m_rules
    // itself.
    const auto addRow = [this](QVBoxLayout* rows, const QString& text, std::function<void(PricingDocument&)> drop) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* label
            = new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start);
        label->setText(text);
        layout->addWidget(label, 1);
        // The remove caption is translated when the row is built, another reason retranslate
        // rebuilds the rows.
        auto* remove = new Button(t(QStringLiteral("message019")), Button::Variant::Ghost);
        remove->setSize(Button::Size::Small);
        layout->addWidget(remove);
        // drop is captured by value and runs on a fresh copy at click time.
        connect(remove, &QAbstractButton::clicked, this, [this, drop] {
            PricingDocument next = m_rules;
            drop(next);
            // Deferred: the clicked button belongs to the rows the change rebuilds.
            QMetaObject::invokeMethod(
                this, [this, next] { apply(next); }, Qt::QueuedConnection);
        });
        rows->addWidget(row);
    };
    clearLayout(m_offerRows);
    // Each row captures its index by value; every commit rebuilds the rows, so indexes match the
    // rules they were built from.
    for (qsizetype i = 0; i < m_rules.offers.size(); ++i) {
        const PricingOffer& offer = m_rules.offers.at(i);
        addRow(m_offerRows,
            t(QStringLiteral("pricing.offerRow"),
                { { QStringLiteral("quantity"), offer.quantity },
                    { QStringLiteral("price"), formatCurrency(offer.price) } }),
            [i](PricingDocument& next) { next.offers.removeAt(i); });
    }
    clearLayout(m_packRows);
    for (qsizetype i = 0; i < m_rules.packages.size(); ++i) {
        const PricingPackage& pack = m_rules.packages.at(i);
        addRow(m_packRows,
            t(QStringLiteral("pricing.packRow"),
                { { QStringLiteral("name"), pack.name }, { QStringLiteral("factor"), pack.factor },
                    { QStringLiteral("price"), formatCurrency(pack.price) } }),
            [i](PricingDocument& next) { next.packages.removeAt(i); });
    }
}

void PricingEditor::refreshGroup()
{
    // Recomputed from the typed text on every edit, independent of the committed group.
    const double cost = decimalAmount(m_groupCost->text());
    const double price = decimalAmount(m_groupPrice->text());
    // The profit line shows only when both amounts are typed and finite.
    const bool both = std::isfinite(cost) && std::isfinite(price) && !m_groupCost->text().trimmed().isEmpty()
        && !m_groupPrice->text().trimmed().isEmpty();
    m_groupProfit->setVisible(both);
    if (!both)
        return;
    // Rounded to cents: price 9.50 and cost 6.25 give 3.25 × 100 = 325, so 3.25.
    const double profit = jsRound((price - cost) * 100) / 100;
    // Zero or negative profit takes the danger colour.
    m_groupProfit->setColorName(profit > 0 ? &Theme::Colors::success : &Theme::Colors::danger);
    m_groupProfit->setText(t(QStringLiteral("group.profit"), { { QStringLiteral("amount"), formatCurrency(profit) } }));
}

void PricingEditor::rebuildCustomers()
{
    // The FlowLayout the constructor installed on m_customerChips.
    QLayout* row = m_customerChips->layout();
    clearLayout(row);
    // One chip per customer object; a missing id reads as empty.
    for (const QJsonValue& value : m_customers) {
        const QJsonObject customer = value.toObject();
        const QString id = customer.value(QStringLiteral("id")).toString();
        auto* chip = new ChipButton(customer.value(QStringLiteral("name")).toString());
        chip->setProperty("customerId", id);
        // The chosen customer stays checked across rebuilds.
        chip->setChecked(id == m_customer);
        connect(chip, &QAbstractButton::clicked, this, [this, id] { chooseCustomer(id); });
        row->addWidget(chip);
    }
    const bool any = !m_customers.isEmpty();
    // The whole customer section hides when there are no customers.
    m_customersTitle->setVisible(any);
    m_customerChips->setVisible(any);
    // The price field and save button appear only once a customer is chosen.
    m_customerPrice->setVisible(any && !m_customer.isEmpty());
    m_saveCustomerPrice->setVisible(any && !m_customer.isEmpty());
}

void PricingEditor::chooseCustomer(const QString& id)
{
    // Choosing only sets the draft; nothing changes in the rules until saveCustomerPrice.
    m_customer = id;
    const auto price = m_rules.customerPrices.constFind(id);
    // Prefilled with that customer's saved price, or empty when there is none.
    m_customerPrice->setText(price == m_rules.customerPrices.constEnd() ? QString() : formatEditableAmount(*price));
    // Checks the chip of this id and unchecks the others.
    for (auto* chip : m_customerChips->findChildren<ChipButton*>())
        chip->setChecked(chip->property("customerId").toString() == id);
    m_customerPrice->setVisible(true);
    m_saveCustomerPrice->setVisible(true);
}
