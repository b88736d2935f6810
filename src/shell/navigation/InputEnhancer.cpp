#include "shell/navigation/InputEnhancer.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QWheelEvent>

namespace {

bool isTextEntry(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

bool isClickable(const QWidget* widget)
{
    if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QTabBar*>(widget)
        || qobject_cast<const QComboBox*>(widget))
        return true;
    // Focusable custom widgets (cards, rows) are meant to be clicked; text fields keep their beam
    // and scroll areas their arrow.
    return (widget->focusPolicy() & Qt::ClickFocus) && !isTextEntry(widget)
        && !qobject_cast<const QAbstractScrollArea*>(widget) && !qobject_cast<const QAbstractSlider*>(widget);
}

// The area whose viewport is `widget`, if it is one.
QAbstractScrollArea* areaOfViewport(QWidget* widget)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(widget->parentWidget());
    return area && area->viewport() == widget ? area : nullptr;
}

bool isPhysicallyMirrored(const QAbstractScrollArea* area)
{
    return area->layoutDirection() == Qt::RightToLeft;
}

} // namespace

InputEnhancer::InputEnhancer(QObject* parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
    // Widgets shown before the enhancer existed get their cursor too.
    for (QWidget* widget : QApplication::allWidgets())
        polish(widget);
}

InputEnhancer::~InputEnhancer()
{
    qApp->removeEventFilter(this);
}

QAbstractScrollArea* InputEnhancer::horizontalStripAt(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        QAbstractScrollArea* area = areaOfViewport(w);
        if (!area)
            continue;
        // Text editors and two-way areas (tables) keep the wheel for their own vertical scroll.
        if (isTextEntry(area) || area->verticalScrollBar()->maximum() > area->verticalScrollBar()->minimum())
            continue;
        const QScrollBar* bar = area->horizontalScrollBar();
        if (bar->maximum() - bar->minimum() > overflowTolerance)
            return area;
    }
    return nullptr;
}

bool InputEnhancer::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Polish:
        polish(widget);
        break;
    case QEvent::Wheel:
        return wheel(widget, static_cast<QWheelEvent*>(event));
    case QEvent::MouseButtonPress:
        press(widget, static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseMove:
        return move(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return release(static_cast<QMouseEvent*>(event));
    default:
        break;
    }
    return false;
}

void InputEnhancer::polish(QWidget* widget)
{
    if (!widget->testAttribute(Qt::WA_SetCursor) && isClickable(widget))
        widget->setCursor(Qt::PointingHandCursor);
}

bool InputEnhancer::wheel(QWidget* widget, QWheelEvent* event)
{
    const QPoint pixels = event->pixelDelta();
    const QPoint delta = pixels.isNull() ? event->angleDelta() : pixels;
    if (qAbs(delta.y()) <= qAbs(delta.x()))
        return false;
    QAbstractScrollArea* strip = horizontalStripAt(widget);
    if (!strip)
        return false;
    QScrollBar* bar = strip->horizontalScrollBar();
    const int before = bar->value();
    // Turning the wheel towards the user moves on along the reading direction.
    bar->setValue(before - delta.y());
    // At the end of the strip the page under it scrolls as usual.
    return bar->value() != before;
}

void InputEnhancer::press(QWidget* widget, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press travels up to the parents it is offered to; only the first one counts.
    if (m_pressed && event->globalPosition().toPoint() == m_pressPosition)
        return;
    m_dragging = false;
    m_strip = nullptr;
    m_pressed = widget;
    m_pressPosition = event->globalPosition().toPoint();
    if (isTextEntry(widget) || qobject_cast<QAbstractSlider*>(widget))
        return;
    m_strip = horizontalStripAt(widget);
    if (m_strip)
        m_startValue = m_strip->horizontalScrollBar()->value();
}

bool InputEnhancer::move(QMouseEvent* event)
{
    if (!m_strip || !(event->buttons() & Qt::LeftButton))
        return false;
    const int dx = event->globalPosition().toPoint().x() - m_pressPosition.x();
    if (!m_dragging && qAbs(dx) < dragThreshold)
        return false;
    if (!m_dragging) {
        m_dragging = true;
        // The pressed button lets go now, so it neither looks pressed nor clicks.
        if (auto* button = qobject_cast<QAbstractButton*>(m_pressed.data()))
            button->setDown(false);
    }
    // The content follows the pointer; a mirrored strip counts its position from the right.
    const int movement = isPhysicallyMirrored(m_strip) ? -dx : dx;
    m_strip->horizontalScrollBar()->setValue(m_startValue - movement);
    return true;
}

bool InputEnhancer::release(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const bool swallow = m_dragging;
    m_dragging = false;
    m_strip = nullptr;
    m_pressed = nullptr;
    return swallow;
}
