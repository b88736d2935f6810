/*
 * Draws the mark with QPainter shapes in a square of any side. paint does the drawing, the widget
 * centres it in its area, and icon renders it into transparent pixmaps of seven sizes. All
 * coordinates are fractions of the side, so every size shares one layout.
 */
#include "shell/AppLogo.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

AppLogo::AppLogo(int size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

QSize AppLogo::sizeHint() const
{
    return { m_size, m_size };
}

void AppLogo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    // Centres the largest square the widget holds; with the fixed size both offsets are zero.
    painter.translate((width() - side) / 2.0, (height() - side) / 2.0);
    paint(painter, side);
}

QIcon AppLogo::icon()
{
    QIcon icon;
    for (int size : { 16, 24, 32, 48, 64, 128, 256 }) {
        QPixmap pixmap(size, size);
        // Cleared first, so the corners outside the rounded tile stay transparent.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter, size);
        // Painting is finished before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void AppLogo::paint(QPainter& painter, qreal s)
{
    // save and restore leave the caller's pen and brush as they were.
    painter.save();

    // The tile. Brand colours stay the same in light and dark themes.
    QLinearGradient tile(0, 0, s, s);
    tile.setColorAt(0.0, QColor(0x16, 0xa8, 0x74));
    tile.setColorAt(1.0, QColor(0x0a, 0x5f, 0x5c));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(0, 0, s, s), s * 0.24, s * 0.24);

    const QColor mark(0xff, 0xff, 0xff);
    painter.setBrush(mark);
    const qreal bar = s * 0.085; // stroke thickness

    // The vane's arm with its tail fins on one side and the arrow head on the other.
    const qreal armY = s * 0.34;
    // At side 100 the bar is 8.5 thick and spans x 24 to 70 at y 34. It runs under the head, whose
    // base is at 64, and under the tail, which reaches 36, so the three shapes join.
    painter.drawRoundedRect(QRectF(s * 0.24, armY - bar / 2, s * 0.46, bar), bar / 2, bar / 2);
    QPainterPath head;
    head.moveTo(s * 0.80, armY);
    head.lineTo(s * 0.64, armY - s * 0.11);
    head.lineTo(s * 0.64, armY + s * 0.11);
    head.closeSubpath();
    painter.drawPath(head);
    QPainterPath tail;
    tail.moveTo(s * 0.20, armY - s * 0.10);
    tail.lineTo(s * 0.31, armY - s * 0.10);
    tail.lineTo(s * 0.36, armY);
    tail.lineTo(s * 0.31, armY + s * 0.10);
    tail.lineTo(s * 0.20, armY + s * 0.10);
    tail.lineTo(s * 0.25, armY);
    tail.closeSubpath();
    painter.drawPath(tail);

    // The mast, its pivot and the counter it stands on.
    painter.drawRoundedRect(QRectF(s * 0.5 - bar / 2, armY, bar, s * 0.42), bar / 2, bar / 2);
    painter.drawEllipse(QPointF(s * 0.5, armY), bar * 0.95, bar * 0.95);
    painter.drawRoundedRect(QRectF(s * 0.26, s * 0.74, s * 0.48, bar), bar / 2, bar / 2);
    painter.restore();
}
