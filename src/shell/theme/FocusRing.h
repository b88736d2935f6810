#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

// The one look of keyboard focus: a ring in the primary colour with a thin band of the surface
// colour inside it, so it stands out on a plain card and on a filled primary button alike, in
// both themes. Controls draw it inside their own box.
class FocusRing
{
public:
    static constexpr qreal width = 2;
    static constexpr qreal band = 1.5;
    // Everything the ring covers from the box's edge inwards.
    static constexpr qreal depth = width + band;

    // `widget` has the focus and either takes typed text (its caret shows where typing goes)
    // or the keyboard moved last.
    static bool isShownOn(const QWidget* widget);
    // Draws the ring with its outer edge on `box`, the corners rounded by `radius`; `color`, when
    // given, replaces the primary colour (a field in error keeps its danger colour).
    static void paint(QPainter& painter, const QRectF& box, qreal radius, const QColor& color = {});
    // Paints the ring when `widget` shows it; answers whether it did.
    static bool paintFor(
        const QWidget* widget, QPainter& painter, const QRectF& box, qreal radius, const QColor& color = {});
};
