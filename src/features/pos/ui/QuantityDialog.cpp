/*
 * Runs the quantity modal for one product. openFor builds a QuantityUnits from the product, lays
 * out one chip per unit choice and fills the field. Each edit of the field clears its error and
 * re-prices the typed amount in the chosen unit. confirm converts the amount to base units, checks
 * it against QuantityUnits::maxQuantity, closes the dialog and emits the priced product.
 * rebuildUnits and refreshTexts read m_units, so they rely on openFor having run first.
 */
#include "features/pos/ui/QuantityDialog.h"

#include "app/CurrencyFormat.h"
#include "app/Translator.h"
#include "features/pos/services/QuantityText.h"
#include "features/products/services/PromotionalPrice.h"
#include "features/products/services/StockRules.h"
#include "features/products/services/Units.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/Input.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

QuantityDialog::QuantityDialog(QWidget* host)
    : Modal(host)
    , m_name(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_unitPrice(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_stock(new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::warning, ThemedLabel::Placement::Start))
    , m_unitRow(new QWidget)
    , m_unitLayout(new QHBoxLayout(m_unitRow))
    , m_quantity(new Input)
    , m_price(new ThemedLabel(Theme::TextStyle::H2, &Theme::Colors::primary, ThemedLabel::Placement::Centre))
    , m_confirm(new Button(QString(), Button::Variant::Primary))
{
    setObjectName(QStringLiteral("posQuantityDialog"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);
    layout->addWidget(m_name);
    layout->addWidget(m_unitPrice);
    layout->addWidget(m_stock);
    m_unitLayout->setContentsMargins(0, Theme::Spacing::xs, 0, Theme::Spacing::xs);
    m_unitLayout->setSpacing(Theme::Spacing::sm);
    layout->addWidget(m_unitRow);
    layout->addWidget(m_quantity);
    layout->addWidget(m_price);
    m_confirm->setSize(Button::Size::Large);
    layout->addWidget(m_confirm);
    setContent(content);

    m_quantity->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Every keystroke resets the error and recomputes the live price, so the price label follows
    // the field.
    connect(m_quantity->lineEdit(), &QLineEdit::textChanged, this, [this] {
        m_quantity->clearError();
        refreshTexts();
    });
    connect(m_quantity->lineEdit(), &QLineEdit::returnPressed, this, &QuantityDialog::confirm);
    connect(m_confirm, &QAbstractButton::clicked, this, &QuantityDialog::confirm);
    // A close request only hides the dialog; the product and units stay until the next openFor.
    connect(this, &Modal::closeRequested, this, &QuantityDialog::close);
    hide();
}

void QuantityDialog::openFor(const QJsonObject& product, const QString& quantity, bool replace)
{
    m_product = product;
    // emplace replaces any units left from an earlier product.
    m_units.emplace(product);
    m_unitKey = m_units->defaultKey();
    m_replace = replace;
    rebuildUnits();
    m_quantity->setText(quantity);
    // Called directly so the labels are set for this product without relying on the field's change
    // signal.
    refreshTexts();
    open();
    m_quantity->lineEdit()->setFocus();
    // Selecting the prefill lets the first keystroke replace it.
    m_quantity->lineEdit()->selectAll();
}

void QuantityDialog::close()
{
    hide();
    m_quantity->clearError();
}

void QuantityDialog::chooseUnit(const QString& key)
{
    // Another unit means another number: the field starts again.
    m_unitKey = key;
    // A new unit starts from an empty field; rebuilding then marks only the new unit's chip as
    // checked.
    m_quantity->setText(QString());
    rebuildUnits();
    refreshTexts();
}

QString QuantityDialog::priceText() const
{
    return m_price->text();
}

void QuantityDialog::confirm()
{
    if (!m_units)
        return;
    const std::optional<double> typed = parseQuantity(m_quantity->text());
    std::optional<double> base;
    // An amount over the maximum is refused before conversion, and the converted base amount must
    // then be above zero and within the maximum too. For example, 0 or text that does not parse
    // ends in the field error and a notification.
    if (typed && *typed <= QuantityUnits::maxQuantity)
        base = m_units->baseQuantity(m_unitKey, *typed);
    if (!base || *base <= 0 || *base > QuantityUnits::maxQuantity) {
        m_quantity->setError(t(QStringLiteral("weight.invalid")));
        notify({ t(QStringLiteral("message020")), t(QStringLiteral("weight.invalid")) }, {});
        return;
    }
    const QJsonObject priced = m_units->productFor(m_unitKey);
    // priced and replace are locals, so a handler that reopens the dialog during the emit cannot
    // change the values it receives.
    const bool replace = m_replace;
    close();
    emit confirmed(priced, *base, replace);
}

void QuantityDialog::changeEvent(QEvent* event)
{
    Modal::changeEvent(event);
    // Unit labels come from QuantityUnits, so the chips are rebuilt on a language change; this is
    // skipped before the first openFor, when there are no units.
    if (event->type() == QEvent::LanguageChange && m_units) {
        rebuildUnits();
        refreshTexts();
    }
}

void QuantityDialog::rebuildUnits()
{
    // Old chips are removed with deferred deletion, so none is destroyed while an event of its own
    // is still being handled.
    clearLayout(m_unitLayout, WidgetDeletion::Deferred);
    for (const QuantityUnitChoice& choice : m_units->choices()) {
        auto* chip = new ChipButton(choice.label, m_unitRow);
        chip->setObjectName(QStringLiteral("unit:") + choice.key);
        chip->setChecked(choice.key == m_unitKey);
        const QString key = choice.key;
        connect(chip, &QAbstractButton::clicked, this, [this, key, chip] {
            // Re-checking keeps a click on the current unit from unchecking its chip.
            chip->setChecked(true);
            // chooseUnit is queued so the rebuild that deletes this chip runs after its click
            // handler returns.
            if (key != m_unitKey)
                QMetaObject::invokeMethod(
                    this, [this, key] { chooseUnit(key); }, Qt::QueuedConnection);
        });
        m_unitLayout->addWidget(chip);
    }
    m_unitLayout->addStretch(1);
    // With one unit or none there is nothing to choose, so the row is hidden.
    m_unitRow->setVisible(m_units->choices().size() > 1);
}

void QuantityDialog::refreshTexts()
{
    const QString unitLabel = m_units->labelFor(m_unitKey);
    m_name->setText(m_product.value(QStringLiteral("name")).toString());
    // The unit price is always shown for the default unit, using getEffectiveProductPrice.
    m_unitPrice->setText(t(QStringLiteral("pos.unitPriceLabel"),
        { { QStringLiteral("unit"), m_units->labelFor(m_units->defaultKey()) },
            { QStringLiteral("price"), formatCurrency(getEffectiveProductPrice(m_product)) } }));
    // The stock line appears only for products whose stock is tracked.
    const bool tracked = tracksStock(m_product);
    m_stock->setVisible(tracked);
    if (tracked)
        m_stock->setText(t(QStringLiteral("message226"),
            { { QStringLiteral("value0"),
                formatQuantity(m_product.value(QStringLiteral("stock_quantity")).toDouble()) } }));
    m_quantity->setLabel(t(QStringLiteral("pos.quantityUnit"), { { QStringLiteral("unit"), unitLabel } }));
    const std::optional<double> typed = parseQuantity(m_quantity->text());
    const std::optional<double> price = typed ? m_units->price(m_unitKey, *typed) : std::nullopt;
    // When the amount does not parse, or the units give no price, the label shows zero.
    m_price->setText(formatCurrency(price.value_or(0)));
    m_confirm->setTitle(t(QStringLiteral("pos.confirmQuantity")));
}
