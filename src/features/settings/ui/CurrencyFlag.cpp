/*
 * Draws the small flag for a currency code with QPainter primitives, either as a fixed-size widget
 * or through the static paint, which works on any painter and box. paint clips to a rounded
 * rectangle, then picks a branch by exact code match and builds the flag from stripes, rectangles,
 * ellipses, stars and crescents. Their sizes are fractions of the box height, so the same drawing
 * scales to any box. Codes with no branch get a plain grey fill. The helpers in the anonymous
 * namespace only build or fill shapes and leave pen and brush to the caller.
 */
#include "features/settings/ui/CurrencyFlag.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

const QColor red(0xD2, 0x10, 0x34);
const QColor green(0x00, 0x62, 0x33);
const QColor black(0x11, 0x11, 0x11);
const QColor white(Qt::white);
const QColor yellow(0xFF, 0xD7, 0x00);

void horizontalStripes(QPainter& painter, const QRectF& box, std::initializer_list<QColor> colors)
{
    // Each band gets an equal share of the height; with the widget's 20 px height and three
    // colours, each band is about 6.67 px tall.
    const qreal height = box.height() / qreal(colors.size());
    qreal top = box.top();
    for (const QColor& color : colors) {
        // The extra half pixel overlaps the next band so fractional, antialiased edges leave no
        // hairline gap between bands; the last band's overhang falls outside the clip set in
        // paint.
        painter.fillRect(QRectF(box.left(), top, box.width(), height + 0.5), color);
        top += height;
    }
}

QPainterPath star(const QPointF& centre, qreal outer)
{
    QPainterPath path;
    // Inner vertices at 40% of the outer radius set how deep the points are cut.
    const qreal inner = outer * 0.4;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? outer : inner;
        // The ten vertices alternate between outer and inner and are π/5 (36°) apart, starting at
        // -π/2 so the first point is straight up in Qt's downward y axis; for example, i = 2 lies
        // 72° clockwise from the top, on the outer radius.
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + radius * qCos(angle), centre.y() + radius * qSin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// A crescent opening towards +x (or -x when `opensLeft`), made of two circles.
QPainterPath crescent(const QPointF& centre, qreal radius, bool opensLeft = false)
{
    QPainterPath outer;
    outer.addEllipse(centre, radius, radius);
    QPainterPath inner;
    // For radius 6 the shift is 2.1 and the inner radius is 4.8. The inner circle then reaches 6.9
    // on the shifted side, past the outer edge at 6, which cuts the horns. On the other side it
    // stops at -2.7, leaving a band 3.3 thick.
    const qreal shift = radius * 0.35 * (opensLeft ? -1 : 1);
    inner.addEllipse(QPointF(centre.x() + shift, centre.y()), radius * 0.8, radius * 0.8);
    return outer.subtracted(inner);
}

} // namespace

CurrencyFlag::CurrencyFlag(const QString& currencyCode, QWidget* parent)
    : QWidget(parent)
    , m_code(currencyCode)
{
    setFixedSize(flagWidth, flagHeight);
    // Clicks pass through the flag to the widget beneath it, such as the CurrencyRow button that
    // holds it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CurrencyFlag::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The widget draws through the static paint, so the widget and any other painter render
    // identical flags.
    paint(painter, m_code, QRectF(rect()));
}

void CurrencyFlag::paint(QPainter& painter, const QString& code, const QRectF& box)
{
    // save and restore keep the clip, render hint, pen and brush changes from leaking into a
    // painter that the caller owns.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    // The corners are rounded by 3 px. Every branch fills the whole box and relies on this clip
    // for the rounded outline.
    clip.addRoundedRect(box, 3, 3);
    painter.setClipPath(clip);
    // With no pen, drawPath, drawRect and drawEllipse fill with the brush and draw no outline;
    // only the MAD branch sets a pen of its own.
    painter.setPen(Qt::NoPen);
    const QPointF centre = box.center();
    // Sizes below are fractions of the height; with the 20 px widget, h * 0.3 gives a 6 px
    // crescent radius.
    const qreal h = box.height();

    if (code == QLatin1String("DZD")) {
        painter.fillRect(QRectF(box.left(), box.top(), box.width() / 2, h), green);
        painter.fillRect(QRectF(centre.x(), box.top(), box.width() / 2, h), white);
        painter.setBrush(red);
        painter.drawPath(crescent(centre, h * 0.3, true));
        painter.drawPath(star(QPointF(centre.x() + h * 0.08, centre.y()), h * 0.14));
    } else if (code == QLatin1String("EGP")) {
        horizontalStripes(painter, box, { red, white, black });
        painter.setBrush(QColor(0xC0, 0x93, 0x00));
        painter.drawEllipse(centre, h * 0.1, h * 0.1);
    } else if (code == QLatin1String("SAR")) {
        painter.fillRect(box, QColor(0x00, 0x6C, 0x35));
        painter.setBrush(white);
        painter.drawRect(QRectF(box.left() + box.width() * 0.22, centre.y() - h * 0.16, box.width() * 0.56, h * 0.1));
        painter.drawRect(QRectF(box.left() + box.width() * 0.25, centre.y() + h * 0.12, box.width() * 0.5, h * 0.06));
    } else if (code == QLatin1String("SDG")) {
        horizontalStripes(painter, box, { red, white, black });
        QPainterPath triangle;
        triangle.moveTo(box.topLeft());
        triangle.lineTo(box.left() + box.width() * 0.38, centre.y());
        triangle.lineTo(box.bottomLeft());
        triangle.closeSubpath();
        painter.setBrush(QColor(0x00, 0x72, 0x29));
        painter.drawPath(triangle);
    } else if (code == QLatin1String("TND")) {
        painter.fillRect(box, red);
        painter.setBrush(white);
        painter.drawEllipse(centre, h * 0.32, h * 0.32);
        painter.setBrush(red);
        painter.drawPath(crescent(QPointF(centre.x() - h * 0.03, centre.y()), h * 0.24));
        painter.drawPath(star(QPointF(centre.x() + h * 0.08, centre.y()), h * 0.12));
    } else if (code == QLatin1String("MAD")) {
        painter.fillRect(box, QColor(0xC1, 0x27, 0x2D));
        // MAD draws only the star's outline: there is no brush, and the pen is 7% of the height
        // wide (1.4 px at 20 px).
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0x00, 0x62, 0x33), h * 0.07));
        painter.drawPath(star(centre, h * 0.3));
    } else if (code == QLatin1String("LYD")) {
        // These bands are unequal (a quarter, a half and a quarter of the height), so they are
        // filled one by one instead of through horizontalStripes.
        painter.fillRect(QRectF(box.left(), box.top(), box.width(), h / 4), QColor(0xE7, 0x00, 0x13));
        painter.fillRect(QRectF(box.left(), box.top() + h / 4, box.width(), h / 2), black);
        painter.fillRect(QRectF(box.left(), box.top() + 3 * h / 4, box.width(), h / 4), QColor(0x23, 0x9E, 0x46));
        painter.setBrush(white);
        painter.drawPath(crescent(QPointF(centre.x() - h * 0.04, centre.y()), h * 0.17));
        painter.drawPath(star(QPointF(centre.x() + h * 0.12, centre.y()), h * 0.08));
    } else if (code == QLatin1String("MRU")) {
        // There are five equal stripes of 20% each, with the middle three the same colour. The
        // next fill repaints exactly 20% to 80% as one block, which covers the half-pixel seams
        // between them.
        horizontalStripes(painter, box, { QColor(0xD0, 0x1C, 0x1F), green, green, green, QColor(0xD0, 0x1C, 0x1F) });
        painter.fillRect(QRectF(box.left(), box.top() + h * 0.2, box.width(), h * 0.6), green);
        QPainterPath bowl;
        // A circle minus a slightly flatter circle raised by 0.1 h leaves a lower arc: the bowl's
        // bottom sits at +0.22 h and the cut's bottom at +0.10 h, so the arc is 0.12 h thick,
        // while the cut covers the bowl's whole top.
        bowl.addEllipse(QPointF(centre.x(), centre.y() - h * 0.05), h * 0.27, h * 0.27);
        QPainterPath cut;
        cut.addEllipse(QPointF(centre.x(), centre.y() - h * 0.15), h * 0.27, h * 0.25);
        painter.setBrush(yellow);
        painter.drawPath(bowl.subtracted(cut));
        painter.drawPath(star(QPointF(centre.x(), centre.y() - h * 0.1), h * 0.1));
    } else {
        // Any code without a branch gets a neutral grey box, so the row still shows a flag-sized
        // shape.
        painter.fillRect(box, QColor(0x94, 0xA3, 0xB8));
    }
    painter.restore();
}
