#include "shell/navigation/MoreCard.h"

#include "app/Translator.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int iconTile = 44;
constexpr int iconSize = 24;
constexpr int chevronSize = 18;

} // namespace

MoreCard::MoreCard(
    NavigationIcons::Glyph glyph, const QString& titleKey, const QString& descriptionKey, QWidget* parent)
    : Card(parent)
    , m_glyph(glyph)
    , m_titleKey(titleKey)
    , m_descriptionKey(descriptionKey)
    , m_title(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_description(
          new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    m_title->setObjectName(QStringLiteral("moreCardTitle"));
    m_description->setObjectName(QStringLiteral("moreCardDescription"));
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_description->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Two lines at most: longer descriptions are cut rather than making one card taller.
    const int lineHeight = Theme::metrics(Theme::TextStyle::Body).lineHeight;
    m_description->setMaximumHeight(2 * lineHeight + 2);

    // Placeholders: the card paints the icon tile and the chevron where the layout puts them.
    m_icon = new QWidget(this);
    m_icon->setFixedSize(iconTile, iconTile);
    m_chevron = new QWidget(this);
    m_chevron->setFixedSize(chevronSize, chevronSize);
    for (QWidget* box : { m_icon, m_chevron })
        box->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_description);
    texts->addStretch(1);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::Spacing::md);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(row);

    retranslate();
}

Icons::Glyph MoreCard::chevron() const
{
    return Icons::chevronForward(layoutDirection());
}

QString MoreCard::title() const
{
    return m_title->text();
}

QString MoreCard::description() const
{
    return m_description->text();
}

void MoreCard::paintEvent(QPaintEvent* event)
{
    Card::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Colors& c = Theme::current().colors();

    const QRectF tile = m_icon->geometry();
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.primaryBackground);
    painter.drawRoundedRect(tile, Theme::Radius::md, Theme::Radius::md);
    const qreal inset = (tile.width() - iconSize) / 2;
    NavigationIcons::paint(painter, m_glyph, tile.adjusted(inset, inset, -inset, -inset), c.primary);
    Icons::paint(painter, chevron(), m_chevron->geometry(), c.textMuted);

    const bool focusRing = hasFocus() && m_keyboardFocus;
    if (underMouse() || focusRing) {
        // Hover and keyboard focus: a primary outline over the card's own border.
        painter.setPen(QPen(c.primary, focusRing ? 2 : 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), Theme::Radius::md, Theme::Radius::md);
    }
}

void MoreCard::changeEvent(QEvent* event)
{
    Card::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::LayoutDirectionChange)
        update();
}

void MoreCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    Card::mousePressEvent(event);
}

void MoreCard::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit activated();
}

void MoreCard::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit activated();
        return;
    default:
        Card::keyPressEvent(event);
    }
}

void MoreCard::enterEvent(QEnterEvent* event)
{
    Card::enterEvent(event);
    update();
}

void MoreCard::leaveEvent(QEvent* event)
{
    Card::leaveEvent(event);
    update();
}

void MoreCard::focusInEvent(QFocusEvent* event)
{
    Card::focusInEvent(event);
    // A click focuses the card too; only keyboard focus needs showing.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
}

void MoreCard::focusOutEvent(QFocusEvent* event)
{
    Card::focusOutEvent(event);
    update();
}

void MoreCard::retranslate()
{
    m_title->setText(t(m_titleKey));
    m_description->setText(t(m_descriptionKey));
    setAccessibleName(m_title->text());
    setAccessibleDescription(m_description->text());
}
