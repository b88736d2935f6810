#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// Line icons drawn as strokes inside a square box, so they stay sharp at any size and take
// any colour without icon files.
class Icons
{
public:
    enum class Glyph
    {
        Search,
        Close,
        ChevronLeft,
        ChevronRight,
        ChevronUp,
        ChevronDown
    };

    static QPainterPath path(Glyph glyph, const QRectF& box);
    static qreal strokeWidth(const QRectF& box);
    static void paint(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color);

    // The chevron pointing along the reading direction ("go on"), or against it ("back").
    static Glyph chevronForward(Qt::LayoutDirection direction);
    static Glyph chevronBack(Qt::LayoutDirection direction);
};
