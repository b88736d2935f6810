/*
 * Builds a card for one supplier JSON object: the name, an optional phone line and the balance
 * owed, stacked beside a small ghost delete button. The card keeps its own copy of the object and
 * sends it back through deleteRequested on click, so the owner can act without looking the record
 * up.
 */
#include "features/purchases/ui/SupplierCard.h"

#include "app/CurrencyFormat.h"
#include "app/Translator.h"
#include "shell/kit/Button.h"
#include "shell/kit/ThemedLabel.h"

#include <QHBoxLayout>

SupplierCard::SupplierCard(const QJsonObject& supplier, QWidget* parent)
    : Card(parent)
    , m_supplier(supplier)
    , m_balance(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_delete(new Button(t(QStringLiteral("message019")), Button::Variant::Ghost))
{
    setObjectName(QStringLiteral("supplierCard"));
    m_delete->setObjectName(QStringLiteral("supplierDelete"));
    m_delete->setSize(Button::Size::Small);
    auto* name = new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start);
    name->setWordWrap(true);
    name->setText(supplier.value(QStringLiteral("name")).toString());
    // A supplier received from a paired device has no amount owed: it reads as 0.
    m_balance->setText(t(QStringLiteral("message348")) + u' '
        + formatCurrency(supplier.value(QStringLiteral("balance_due")).toDouble(0)));

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(name);
    const QString phone = supplier.value(QStringLiteral("phone")).toString();
    // The phone label is added only for a non-empty phone; without one the card shows the name and
    // the balance only.
    if (!phone.isEmpty()) {
        auto* phoneLabel
            = new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start);
        phoneLabel->setText(phone);
        text->addWidget(phoneLabel);
    }
    text->addWidget(m_balance);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the text column all spare width, while the button keeps its size and stays
    // vertically centred.
    row->addLayout(text, 1);
    row->addWidget(m_delete, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(row);
    // Emits the stored supplier object, so the receiver gets exactly the record the card was built
    // from.
    connect(m_delete, &QAbstractButton::clicked, this, [this] { emit deleteRequested(m_supplier); });
}

// Returns the displayed text, that is the translated prefix followed by the formatted amount.
QString SupplierCard::balanceText() const
{
    return m_balance->text();
}
