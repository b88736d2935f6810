/*
 * Builds the till's row of customer chips from a JSON array of customers. setCustomers rebuilds
 * every chip: first a walk-in chip with an empty id, then one chip per customer. Clicking a chip
 * sets the cart's selected customer. showSelected works the other way: it checks the chip that
 * matches the cart's choice and flags customers who owe but are not chosen. The array and the chip
 * list are kept so that retranslate can rebuild from the same data and resizeEvent can refit the
 * chip widths.
 */
#include "features/pos/ui/CustomerChipStrip.h"

#include "app/CurrencyFormat.h"
#include "app/DirectionalText.h"
#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/pos/ui/LabelValueRow.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/FlowLayout.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/ThemedLabel.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QVBoxLayout>

CustomerChipStrip::CustomerChipStrip(QWidget* parent)
    : QWidget(parent)
    , m_label(LabelValueRow::makeLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary))
    , m_box(new QWidget)
    , m_row(new FlowLayout(m_box, Theme::Spacing::xs))
    , m_newCustomer(new Button(QString(), Button::Variant::Ghost))
{
    m_newCustomer->setSize(Button::Size::Small);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::xs);
    // The label and the registration share a row: the chips are what needs the height.
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_label, 1);
    top->addWidget(m_newCustomer);
    layout->addLayout(top);
    // The chips wrap rather than scroll sideways: a strip's edge would cut a name or a debt in two.
    m_row->setContentsMargins(0, 0, 0, 0);
    m_box->setAutoFillBackground(false);
    layout->addWidget(m_box);

    connect(m_newCustomer, &QAbstractButton::clicked, this, &CustomerChipStrip::newCustomerRequested);
}

void CustomerChipStrip::setCustomers(const QJsonArray& customers)
{
    // Stored first so retranslate can rebuild the chips in the new language from the same data.
    m_customers = customers;
    // Emptied together with the layout, so m_chips only ever holds the chips currently in the row.
    m_chips.clear();
    clearLayout(m_row);
    // Walk-in chip: its empty id becomes nullopt when clicked, and showSelected checks it when no
    // customer is chosen.
    addChip(t(QStringLiteral("message259")), QString(), QString());
    for (const QJsonValue& value : std::as_const(m_customers)) {
        const QJsonObject customer = value.toObject();
        // Only a positive balance gets a debt text. A zero or negative balance leaves it empty, so
        // the chip is not marked as owing. For example, 0 gives an empty string and 12.5 gives the
        // formatted amount inside the translated message.
        const double debt = customer.value(QStringLiteral("debt_balance")).toDouble();
        addChip(customer.value(QStringLiteral("name")).toString(), customer.value(QStringLiteral("id")).toString(),
            debt > 0 ? ownDirectionIsolated(t(QStringLiteral("message260"),
                { { QStringLiteral("value0"), leftToRightIsolated(formatCurrency(debt)) } }))
                     : QString());
    }
}

void CustomerChipStrip::addChip(const QString& name, const QString& customerId, const QString& debt)
{
    auto* chip = new ChipButton(name);
    // A long name is shortened; what the customer owes is always shown whole.
    chip->setKeptText(debt);
    fitChip(chip);
    // The id and the owing flag are stored on the chip itself, so showSelected can work from
    // m_chips alone without the JSON.
    chip->setProperty("customerId", customerId);
    chip->setProperty("owes", !debt.isEmpty());
    connect(chip, &QAbstractButton::clicked, this, [customerId] {
        // An empty id clears the selection rather than choosing a customer whose id is empty.
        Cart::instance().setSelectedCustomer(customerId.isEmpty() ? std::nullopt : std::optional<QString>(customerId));
    });
    m_row->addWidget(chip);
    m_chips.append(chip);
}

void CustomerChipStrip::showSelected(const std::optional<QString>& customerId)
{
    for (ChipButton* chip : std::as_const(m_chips)) {
        const QString id = chip->property("customerId").toString();
        // The walk-in chip is selected exactly when no customer is chosen; every other chip
        // compares its id with the chosen one.
        const bool selected = id.isEmpty() ? !customerId.has_value() : customerId == id;
        chip->setChecked(selected);
        // The alert is shown only for a customer who owes and is not the one selected.
        chip->setAlert(chip->property("owes").toBool() && !selected);
    }
}

void CustomerChipStrip::retranslate()
{
    m_label->setText(t(QStringLiteral("message257")));
    m_newCustomer->setTitle(t(QStringLiteral("message258")));
    setCustomers(m_customers);
}

void CustomerChipStrip::fitChip(ChipButton* chip) const
{
    // Before the first layout width() is 0, so the 240 cap is used. On a strip 180 px wide the cap
    // becomes 180.
    const int room = width() > 0 ? std::min(width(), chipMaximumWidth) : chipMaximumWidth;
    // Never narrower than the chip's minimum size hint, so on a narrow strip a chip may exceed the
    // strip rather than lose its kept debt text.
    chip->setMaximumWidth(std::max(room, chip->minimumSizeHint().width()));
}

void CustomerChipStrip::resizeEvent(QResizeEvent* event)
{
    // Every chip is refitted on each resize, because the cap depends on the strip's current width.
    QWidget::resizeEvent(event);
    for (ChipButton* chip : std::as_const(m_chips))
        fitChip(chip);
}
