/*
 * Turns a Card into one pressable control. Left-button press and release, or the Enter, Return or
 * Space keys, end in activated(); enter, leave and focus events only schedule a repaint. Each
 * paint draws the card, then the subclass's decorations, then the chevron in its placeholder's
 * geometry, and finally either the focus ring or the hover outline.
 */
#include "shell/kit/ActivatableCard.h"

#include "shell/theme/FocusRing.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

ActivatableCard::ActivatableCard(int chevronSize, QWidget* parent)
    : Card(parent)
    , m_chevron(new QWidget(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // A placeholder: the card paints the chevron where the subclass's layout puts it.
    m_chevron->setFixedSize(chevronSize, chevronSize);
    // Mouse events pass through the placeholder to the card, so a click on the chevron still
    // activates it.
    m_chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
}

Icons::Glyph ActivatableCard::chevron() const
{
    return Icons::chevronForward(layoutDirection());
}

// Empty by default, so subclasses that paint nothing extra need not override it.
void ActivatableCard::paintDecorations(QPainter&) { }

void ActivatableCard::paintEvent(QPaintEvent* event)
{
    Card::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Colors& c = Theme::current().colors();
    paintDecorations(painter);
    Icons::paint(painter, chevron(), m_chevron->geometry(), c.textMuted);
    // When FocusRing::paintFor reports it has drawn, the hover outline is left out, so a focused
    // card shows only one outline.
    if (FocusRing::paintFor(this, painter, QRectF(rect()), Theme::Radius::md))
        return;
    if (underMouse()) {
        // Hover: a primary outline over the card's own border.
        painter.setPen(QPen(c.primary, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), Theme::Radius::md, Theme::Radius::md);
    }
}

void ActivatableCard::changeEvent(QEvent* event)
{
    Card::changeEvent(event);
    // The chevron's direction depends on the layout direction, so the card repaints.
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
}

void ActivatableCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    Card::mousePressEvent(event);
}

void ActivatableCard::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs a left press on the card and a left release inside it; dragging out before the
    // release activates nothing.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit activated();
}

void ActivatableCard::keyPressEvent(QKeyEvent* event)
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

// Enter, leave, focus-in and focus-out only repaint, since paintEvent reads the hover and focus
// state itself.
void ActivatableCard::enterEvent(QEnterEvent* event)
{
    Card::enterEvent(event);
    update();
}

void ActivatableCard::leaveEvent(QEvent* event)
{
    Card::leaveEvent(event);
    update();
}

void ActivatableCard::focusInEvent(QFocusEvent* event)
{
    Card::focusInEvent(event);
    update();
}

void ActivatableCard::focusOutEvent(QFocusEvent* event)
{
    Card::focusOutEvent(event);
    update();
}
