#include "features/pos/ui/CustomerChipStrip.h"

#include "app/CurrencyFormat.h"
#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/pos/ui/LabelValueRow.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/ThemedLabel.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QScrollArea>
#include <QVBoxLayout>

CustomerChipStrip::CustomerChipStrip(QWidget* parent)
    : QWidget(parent)
    , m_label(LabelValueRow::makeLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary))
    , m_box(new QWidget)
    , m_row(new QHBoxLayout(m_box))
    , m_newCustomer(new Button(QString(), Button::Variant::Ghost))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);
    layout->addWidget(m_label);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(Theme::Spacing::xs);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The strip moves with the wheel or a drag; a scroll bar would only eat its height.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_box);
    scroll->setFixedHeight(44);
    scroll->viewport()->setAutoFillBackground(false);
    m_box->setAutoFillBackground(false);
    layout->addWidget(scroll);
    layout->addWidget(m_newCustomer, 0, Qt::AlignLeading);

    connect(m_newCustomer, &QAbstractButton::clicked, this, &CustomerChipStrip::newCustomerRequested);
}

void CustomerChipStrip::setCustomers(const QJsonArray& customers)
{
    m_customers = customers;
    m_chips.clear();
    clearLayout(m_row);
    addChip(t(QStringLiteral("message259")), QString(), false);
    for (const QJsonValue& value : std::as_const(m_customers)) {
        const QJsonObject customer = value.toObject();
        const double debt = customer.value(QStringLiteral("debt_balance")).toDouble();
        QString text = customer.value(QStringLiteral("name")).toString();
        if (debt > 0)
            text += u' ' + t(QStringLiteral("message260"), { { QStringLiteral("value0"), formatCurrency(debt) } });
        addChip(text, customer.value(QStringLiteral("id")).toString(), debt > 0);
    }
    m_row->addStretch();
}

void CustomerChipStrip::addChip(const QString& text, const QString& customerId, bool owes)
{
    auto* chip = new ChipButton(text);
    chip->setProperty("customerId", customerId);
    chip->setProperty("owes", owes);
    connect(chip, &QAbstractButton::clicked, this, [customerId] {
        Cart::instance().setSelectedCustomer(customerId.isEmpty() ? std::nullopt : std::optional<QString>(customerId));
    });
    m_row->addWidget(chip);
    m_chips.append(chip);
}

void CustomerChipStrip::showSelected(const std::optional<QString>& customerId)
{
    for (ChipButton* chip : std::as_const(m_chips)) {
        const QString id = chip->property("customerId").toString();
        const bool selected = id.isEmpty() ? !customerId.has_value() : customerId == id;
        chip->setChecked(selected);
        chip->setAlert(chip->property("owes").toBool() && !selected);
    }
}

void CustomerChipStrip::retranslate()
{
    m_label->setText(t(QStringLiteral("message257")));
    m_newCustomer->setTitle(t(QStringLiteral("message258")));
    setCustomers(m_customers);
}
