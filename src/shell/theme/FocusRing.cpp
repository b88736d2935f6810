/*
 * Decides whether a focused widget shows the focus ring, and draws the ring. isShownOn combines
 * the widget's focus with FocusVisibility's keyboard flag. paint strokes the ring and its inner
 * band. paintFor chains the two for a control's paint code.
 */
#include "shell/theme/FocusRing.h"

#include "shell/theme/FocusVisibility.h"
#include "shell/theme/Theme.h"

#include <QPainter>
#include <QWidget>

bool FocusRing::isShownOn(const QWidget* widget)
{
    if (!widget || !widget->hasFocus())
        return false;
    return widget->testAttribute(Qt::WA_InputMethodEnabled) || FocusVisibility::instance().isKeyboardDriven();
}

void FocusRing::paint(QPainter& painter, const QRectF& box, qreal radius, const QColor& color)
{
    const Theme::Colors& c = Theme::current().colors();
    // The painter state is saved and restored, so the caller's pen, brush, hints and opacity are
    // back afterwards; opacity is forced to 1 so a dimmed control still gets a solid ring.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(1.0);
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so insetting by half the width puts its outer edge on
    // `box`: with radius 8 the path lies 1 inside, at radius 7.
    const qreal half = width / 2;
    painter.setPen(QPen(color.isValid() ? color : c.primary, width));
    painter.drawRoundedRect(
        box.adjusted(half, half, -half, -half), qMax<qreal>(0, radius - half), qMax<qreal>(0, radius - half));
    // The band is centred 2 + 0.75 = 2.75 in, so it covers 2 to 3.5, exactly `depth`.
    const qreal inner = width + band / 2;
    painter.setPen(QPen(c.surface, band));
    painter.drawRoundedRect(
        box.adjusted(inner, inner, -inner, -inner), qMax<qreal>(0, radius - inner), qMax<qreal>(0, radius - inner));
    painter.restore();
}

bool FocusRing::paintFor(const QWidget* widget, QPainter& painter, const QRectF& box, qreal radius, const QColor& color)
{
    if (!isShownOn(widget))
        return false;
    paint(painter, box, radius, color);
    return true;
}
