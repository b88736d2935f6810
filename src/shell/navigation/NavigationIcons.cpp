/*
 * Draws the navigation glyphs as stroked outlines. Every shape is given in fractions of a box,
 * from 0 to 1 on each axis. at, part, polyline and circle map those fractions into the real box,
 * so one set of numbers scales to any size and follows the box's aspect ratio. path builds a glyph
 * as subpaths of one QPainterPath. paint strokes it antialiased with no fill, round caps and joins
 * and the kit's stroke width for the box, then restores the painter's state.
 */
#include "shell/navigation/NavigationIcons.h"

#include "shell/kit/Icons.h"

#include <QPainter>
#include <QtMath>

namespace {

// Maps fractions to a point: in a 24×24 box at (10, 10), (0.5, 0.25) gives (22, 16).
QPointF at(const QRectF& box, qreal x, qreal y)
{
    return { box.left() + x * box.width(), box.top() + y * box.height() };
}

// A sub-rectangle whose corner and size are both fractions of the box.
QRectF part(const QRectF& box, qreal x, qreal y, qreal w, qreal h)
{
    return { at(box, x, y), QSizeF(w * box.width(), h * box.height()) };
}

// Each call starts a new subpath at its first point, so separate polylines never join each other;
// an empty list adds nothing.
void polyline(QPainterPath& path, const QRectF& box, std::initializer_list<QPointF> points)
{
    bool first = true;
    for (const QPointF& p : points) {
        if (first)
            path.moveTo(at(box, p.x(), p.y()));
        else
            path.lineTo(at(box, p.x(), p.y()));
        first = false;
    }
}

// The radius is taken as a fraction of each side separately, so a box that is not square gives an
// ellipse.
void circle(QPainterPath& path, const QRectF& box, qreal x, qreal y, qreal r)
{
    path.addEllipse(at(box, x, y), r * box.width(), r * box.height());
}

} // namespace

QPainterPath NavigationIcons::path(Glyph glyph, const QRectF& box)
{
    QPainterPath path;
    // The corner radius is 8% of the box width, about 1.9 px in a 24 px box.
    const qreal corner = box.width() * 0.08;
    switch (glyph) {
    case Glyph::Home:
        polyline(path, box, { { 0.12, 0.48 }, { 0.5, 0.14 }, { 0.88, 0.48 } });
        polyline(path, box, { { 0.24, 0.38 }, { 0.24, 0.86 }, { 0.76, 0.86 }, { 0.76, 0.38 } });
        polyline(path, box, { { 0.42, 0.86 }, { 0.42, 0.62 }, { 0.58, 0.62 }, { 0.58, 0.86 } });
        break;
    case Glyph::CashRegister:
        path.addRoundedRect(part(box, 0.12, 0.5, 0.76, 0.36), corner, corner);
        path.addRoundedRect(part(box, 0.2, 0.14, 0.42, 0.2), corner / 2, corner / 2);
        polyline(path, box, { { 0.41, 0.34 }, { 0.41, 0.5 } });
        polyline(path, box, { { 0.12, 0.74 }, { 0.88, 0.74 } });
        // Three short dashes centred at 0.3, 0.5 and 0.7 of the width, each 0.06 of it long.
        for (qreal x : { 0.3, 0.5, 0.7 })
            polyline(path, box, { { x - 0.03, 0.62 }, { x + 0.03, 0.62 } });
        break;
    case Glyph::PriceTag:
        polyline(path, box, { { 0.14, 0.14 }, { 0.5, 0.14 }, { 0.88, 0.52 }, { 0.52, 0.88 }, { 0.14, 0.5 } });
        // Joins the last point back to the first, so the tag outline is closed.
        path.closeSubpath();
        circle(path, box, 0.33, 0.33, 0.06);
        break;
    case Glyph::Grid:
        for (qreal x : { 0.14, 0.56 })
            for (qreal y : { 0.14, 0.56 })
                path.addRoundedRect(part(box, x, y, 0.3, 0.3), corner, corner);
        break;
    case Glyph::Cart:
        polyline(
            path, box, { { 0.08, 0.16 }, { 0.2, 0.16 }, { 0.32, 0.64 }, { 0.8, 0.64 }, { 0.88, 0.3 }, { 0.25, 0.3 } });
        circle(path, box, 0.38, 0.8, 0.06);
        circle(path, box, 0.74, 0.8, 0.06);
        break;
    case Glyph::Wallet:
        path.addRoundedRect(part(box, 0.12, 0.24, 0.76, 0.58), corner, corner);
        path.addRoundedRect(part(box, 0.6, 0.44, 0.28, 0.18), corner / 2, corner / 2);
        polyline(path, box, { { 0.12, 0.36 }, { 0.7, 0.36 } });
        break;
    case Glyph::People:
        circle(path, box, 0.38, 0.32, 0.13);
        // The moveTo lands exactly where the arc begins, at the left edge and vertical middle of
        // its rectangle (0.56 + 0.3 = 0.86). arcTo therefore adds no visible line from the head
        // circle; the sweep from 180 to 0 draws the top half only.
        path.moveTo(at(box, 0.12, 0.86));
        path.arcTo(part(box, 0.12, 0.56, 0.52, 0.6), 180, -180);
        circle(path, box, 0.7, 0.36, 0.1);
        path.moveTo(at(box, 0.66, 0.6));
        path.arcTo(part(box, 0.5, 0.6, 0.4, 0.52), 110, -110);
        break;
    case Glyph::Box:
        polyline(
            path, box, { { 0.5, 0.12 }, { 0.86, 0.3 }, { 0.86, 0.7 }, { 0.5, 0.88 }, { 0.14, 0.7 }, { 0.14, 0.3 } });
        path.closeSubpath();
        polyline(path, box, { { 0.14, 0.3 }, { 0.5, 0.48 }, { 0.86, 0.3 } });
        polyline(path, box, { { 0.5, 0.48 }, { 0.5, 0.88 } });
        break;
    case Glyph::Chart:
        polyline(path, box, { { 0.14, 0.12 }, { 0.14, 0.86 }, { 0.88, 0.86 } });
        polyline(path, box, { { 0.36, 0.86 }, { 0.36, 0.56 } });
        polyline(path, box, { { 0.56, 0.86 }, { 0.56, 0.32 } });
        polyline(path, box, { { 0.76, 0.86 }, { 0.76, 0.46 } });
        break;
    case Glyph::Clock:
        circle(path, box, 0.5, 0.5, 0.37);
        polyline(path, box, { { 0.5, 0.28 }, { 0.5, 0.5 }, { 0.66, 0.6 } });
        break;
    case Glyph::Return:
        polyline(path, box, { { 0.32, 0.18 }, { 0.16, 0.34 }, { 0.32, 0.5 } });
        polyline(path, box, { { 0.16, 0.34 }, { 0.62, 0.34 } });
        // The arc begins at the top of its rectangle, (0.62, 0.34), exactly where the shaft ends.
        // It sweeps clockwise on screen down the right side to its bottom at (0.62, 0.82), and
        // from there lineTo draws the lower stroke back to the left.
        path.arcTo(part(box, 0.38, 0.34, 0.48, 0.48), 90, -180);
        path.lineTo(at(box, 0.3, 0.82));
        break;
    case Glyph::Gear: {
        circle(path, box, 0.5, 0.5, 0.13);
        circle(path, box, 0.5, 0.5, 0.3);
        const QPointF centre = at(box, 0.5, 0.5);
        // Eight spokes 45° apart. Each starts at the outer circle's radius (0.3) and runs out to
        // 0.42, scaled by width and height like the circles.
        for (int i = 0; i < 8; ++i) {
            const qreal angle = i * M_PI / 4;
            const QPointF direction(qCos(angle) * box.width(), qSin(angle) * box.height());
            path.moveTo(centre + direction * 0.3);
            path.lineTo(centre + direction * 0.42);
        }
        break;
    }
    }
    return path;
}

void NavigationIcons::paint(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, Icons::strokeWidth(box), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path(glyph, box));
    painter.restore();
}
