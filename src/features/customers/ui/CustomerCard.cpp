/*
 * Draws one customer as a single card row from a JSON object held as a member: identity text,
 * spent and owed figures, a badge, and the action buttons. The result of isInDebt() decides which
 * figures, badge variant and buttons appear, and whether paintEvent draws a danger-coloured
 * border. The settle and delete clicks each emit the held customer object. All texts are
 * translated once, when the card is built.
 */
#include "features/customers/ui/CustomerCard.h"

#include "app/CurrencyFormat.h"
#include "app/DirectionalText.h"
#include "app/Translator.h"
#include "shell/kit/Badge.h"
#include "shell/kit/Button.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

CustomerCard::CustomerCard(const QJsonObject& customer, QWidget* parent)
    : Card(parent)
    , m_customer(customer)
    , m_badge(new Badge)
    , m_delete(new Button(t(QStringLiteral("message019")), Button::Variant::Ghost))
{
    setObjectName(QStringLiteral("customerCard"));
    // The helper returns a start-aligned label that already holds its text, and the card's layout
    // takes ownership of it once it is added.
    const auto text = [](Theme::TextStyle style, Theme::ColorName color, const QString& value) {
        auto* label = new ThemedLabel(style, color, ThemedLabel::Placement::Start);
        label->setText(value);
        return label;
    };
    // One dense row: who, what they spent and owe in a column of a fixed width, then the actions.
    contentLayout()->setContentsMargins(Theme::Spacing::sm, Theme::Spacing::xs, Theme::Spacing::sm, Theme::Spacing::xs);
    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::Spacing::sm);
    auto* identity = new QVBoxLayout;
    identity->setSpacing(0);
    identity->addWidget(
        text(Theme::TextStyle::Body, &Theme::Colors::textPrimary, customer.value(QStringLiteral("name")).toString()));
    const QString phone = customer.value(QStringLiteral("phone")).toString();
    if (!phone.isEmpty())
        identity->addWidget(text(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, formatPhone(phone)));
    const QString note = customer.value(QStringLiteral("note")).toString();
    if (!note.isEmpty())
        identity->addWidget(text(Theme::TextStyle::Caption, &Theme::Colors::textMuted, note));
    row->addLayout(identity, 1);

    auto* figures = new QVBoxLayout;
    figures->setSpacing(0);
    // The caption is a translated prefix, a space, then the formatted total_spent, which is 0 when
    // absent.
    auto* spent = text(Theme::TextStyle::Caption, &Theme::Colors::textSecondary,
        t(QStringLiteral("message015")) + QLatin1Char(' ')
            + formatCurrency(customer.value(QStringLiteral("total_spent")).toDouble()));
    spent->setWordWrap(false);
    // With no wrapping and at least 180 pixels, the figures column keeps to one line per figure.
    spent->setMinimumWidth(180);
    figures->addWidget(spent);
    // isInDebt() is checked again for each part that depends on it, so the owed line, the danger
    // badge and the settle button appear together.
    if (isInDebt()) {
        auto* owed = text(Theme::TextStyle::Caption, &Theme::Colors::danger,
            t(QStringLiteral("message016")) + QLatin1Char(' ') + formatCurrency(debt()));
        owed->setWordWrap(false);
        figures->addWidget(owed);
    }
    row->addLayout(figures);

    m_badge->setObjectName(QStringLiteral("customerDebtBadge"));
    if (isInDebt()) {
        m_badge->setVariant(Badge::Variant::Danger);
        m_badge->setText(t(QStringLiteral("message013")) + QLatin1Char(' ') + formatCurrency(debt()));
    } else {
        m_badge->setVariant(Badge::Variant::Success);
        m_badge->setText(t(QStringLiteral("message014")));
    }
    row->addWidget(m_badge);

    if (isInDebt()) {
        m_settle = new Button(t(QStringLiteral("message017")), Button::Variant::Primary);
        m_settle->setObjectName(QStringLiteral("customerSettle"));
        m_settle->setSize(Button::Size::Small);
        // This emits the customer object as it was when the card was built, not a refreshed one.
        connect(m_settle, &QAbstractButton::clicked, this, [this] { emit settleRequested(m_customer); });
        row->addWidget(m_settle);
    }
    // Quiet on every row; the screen still asks before deleting.
    m_delete->setObjectName(QStringLiteral("customerDelete"));
    m_delete->setSize(Button::Size::Small);
    connect(m_delete, &QAbstractButton::clicked, this, [this] { emit deleteRequested(m_customer); });
    row->addWidget(m_delete);
    contentLayout()->addLayout(row);
}

double CustomerCard::debt() const
{
    // An absent or non-numeric balance reads as 0.
    return m_customer.value(QStringLiteral("debt_balance")).toDouble();
}

void CustomerCard::paintEvent(QPaintEvent* event)
{
    Card::paintEvent(event);
    // A customer who is not in debt gets only the card's normal painting.
    if (!isInDebt())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The one-pixel inset keeps the 2-pixel pen, which is centred on the path, inside the widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(Theme::current().colors().danger, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, Theme::Radius::md, Theme::Radius::md);
}
