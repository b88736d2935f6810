/*
 * Builds each glyph as a stroke-only QPainterPath whose points are fractions of the box, so one
 * shape scales to any size. paint strokes it with round caps at a width tied to the box and
 * restores the painter afterwards. The chevron helpers pick a glyph from the layout direction.
 */
#include "shell/kit/Icons.h"

#include <QPainter>

namespace {

// The point at (x, y) given in fractions of the box.
QPointF at(const QRectF& box, qreal x, qreal y)
{
    // Example: box at (10, 10) sized 20 by 20 and fractions (0.5, 0.25) give (20, 15).
    return { box.left() + x * box.width(), box.top() + y * box.height() };
}

} // namespace

QPainterPath Icons::path(Glyph glyph, const QRectF& box)
{
    QPainterPath path;
    switch (glyph) {
    case Glyph::Search: {
        // A lens in the upper start corner and its handle towards the lower end corner.
        const qreal radius = 0.33 * box.width();
        const QPointF centre = at(box, 0.44, 0.44);
        path.addEllipse(centre, radius, radius);
        // 0.7071 is about √2⁄2, so the handle starts on the lens rim at 45 degrees.
        const qreal offset = radius * 0.7071;
        path.moveTo(centre + QPointF(offset, offset));
        path.lineTo(at(box, 0.9, 0.9));
        break;
    }
    case Glyph::Close:
        path.moveTo(at(box, 0.22, 0.22));
        path.lineTo(at(box, 0.78, 0.78));
        path.moveTo(at(box, 0.78, 0.22));
        path.lineTo(at(box, 0.22, 0.78));
        break;
    case Glyph::ChevronLeft:
        path.moveTo(at(box, 0.62, 0.2));
        path.lineTo(at(box, 0.34, 0.5));
        path.lineTo(at(box, 0.62, 0.8));
        break;
    case Glyph::ChevronRight:
        path.moveTo(at(box, 0.38, 0.2));
        path.lineTo(at(box, 0.66, 0.5));
        path.lineTo(at(box, 0.38, 0.8));
        break;
    case Glyph::ChevronUp:
        path.moveTo(at(box, 0.2, 0.62));
        path.lineTo(at(box, 0.5, 0.34));
        path.lineTo(at(box, 0.8, 0.62));
        break;
    case Glyph::ChevronDown:
        path.moveTo(at(box, 0.2, 0.38));
        path.lineTo(at(box, 0.5, 0.66));
        path.lineTo(at(box, 0.8, 0.38));
        break;
    }
    return path;
}

qreal Icons::strokeWidth(const QRectF& box)
{
    // Example: a 24-wide box strokes at 2.4, a 12-wide box at the 1.5 floor.
    return qMax(1.5, box.width() / 10.0);
}

void Icons::paint(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, strokeWidth(box), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path(glyph, box));
    painter.restore();
}

Icons::Glyph Icons::chevronForward(Qt::LayoutDirection direction)
{
    // Forward points along the reading direction: right in left-to-right, left in right-to-left.
    return direction == Qt::RightToLeft ? Glyph::ChevronLeft : Glyph::ChevronRight;
}

Icons::Glyph Icons::chevronBack(Qt::LayoutDirection direction)
{
    return direction == Qt::RightToLeft ? Glyph::ChevronRight : Glyph::ChevronLeft;
}
