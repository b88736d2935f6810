#include "features/settings/ui/SettingsRow.h"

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

constexpr int chevronSize = 16;

} // namespace

SettingsRow::SettingsRow(QWidget* parent)
    : Card(parent)
    , m_title(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_secondLine(
          new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_chevron(new QWidget(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_title->setObjectName(QStringLiteral("settingsRowTitle"));
    m_secondLine->setObjectName(QStringLiteral("settingsRowSecondLine"));
    // One line each: a wrapping label would ask for room for a second line it never uses.
    m_title->setWordWrap(false);
    m_secondLine->setWordWrap(false);
    m_chevron->setFixedSize(chevronSize, chevronSize);
    for (QWidget* part : { static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_secondLine), m_chevron })
        part->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_secondLine);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::Spacing::md);
    row->addLayout(texts, 1);
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    contentLayout()->setContentsMargins(Theme::Spacing::md, 12, Theme::Spacing::md, 12);
    contentLayout()->addLayout(row);
}

void SettingsRow::setTexts(const QString& title, const QString& secondLine)
{
    m_title->setText(title);
    m_secondLine->setText(secondLine);
    m_secondLine->setVisible(!secondLine.isEmpty());
    setAccessibleName(title);
    setAccessibleDescription(secondLine);
}

QString SettingsRow::title() const
{
    return m_title->text();
}

QString SettingsRow::secondLine() const
{
    return m_secondLine->isHidden() ? QString() : m_secondLine->text();
}

Icons::Glyph SettingsRow::chevron() const
{
    return Icons::chevronForward(layoutDirection());
}

void SettingsRow::paintEvent(QPaintEvent* event)
{
    Card::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Colors& c = Theme::current().colors();
    Icons::paint(painter, chevron(), m_chevron->geometry(), c.textMuted);
    const bool focusRing = hasFocus() && m_keyboardFocus;
    if (underMouse() || focusRing) {
        painter.setPen(QPen(c.primary, focusRing ? 2 : 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), Theme::Radius::md, Theme::Radius::md);
    }
}

void SettingsRow::changeEvent(QEvent* event)
{
    Card::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
}

void SettingsRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    Card::mousePressEvent(event);
}

void SettingsRow::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit activated();
}

void SettingsRow::keyPressEvent(QKeyEvent* event)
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

void SettingsRow::enterEvent(QEnterEvent* event)
{
    Card::enterEvent(event);
    update();
}

void SettingsRow::leaveEvent(QEvent* event)
{
    Card::leaveEvent(event);
    update();
}

void SettingsRow::focusInEvent(QFocusEvent* event)
{
    Card::focusInEvent(event);
    // A click focuses the row too; only keyboard focus needs a ring.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
}

void SettingsRow::focusOutEvent(QFocusEvent* event)
{
    Card::focusOutEvent(event);
    update();
}
