/*
 * Draws a small square product pictogram and turns it into a JPEG data URI. `draw` fills a
 * `size`×`size` RGB32 image with a pale tint of the colour, then fills and outlines a shape built
 * from fractions of the square. If a GUI application is running, it also writes the name's first
 * letter in white. `dataUri` encodes that image as JPEG in memory and wraps the bytes with their
 * MIME type.
 */
#include "features/demo/services/DemoProductPhoto.h"

#include "features/products/services/ProductImage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

// Each point is the box origin plus a fraction of its width or height, so the shape scales with
// the square. With a 96 px box, the Bottle body starts at about x 26.9 and is about 42.2 px wide.
// Some corner radii are fixed pixels and others scale with the width.
QPainterPath shapePath(DemoShape shape, const QRectF& box)
{
    QPainterPath path;
    const qreal w = box.width();
    const qreal h = box.height();
    const qreal x = box.left();
    const qreal y = box.top();
    switch (shape) {
    case DemoShape::Bottle:
        path.addRoundedRect(QRectF(x + w * 0.42, y + h * 0.04, w * 0.16, h * 0.14), 3, 3);
        path.addRoundedRect(QRectF(x + w * 0.28, y + h * 0.16, w * 0.44, h * 0.80), w * 0.14, w * 0.14);
        break;
    case DemoShape::Box:
        path.addRoundedRect(QRectF(x + w * 0.18, y + h * 0.12, w * 0.64, h * 0.80), 6, 6);
        break;
    case DemoShape::Bag:
        path.moveTo(x + w * 0.26, y + h * 0.14);
        path.lineTo(x + w * 0.74, y + h * 0.14);
        path.lineTo(x + w * 0.84, y + h * 0.92);
        path.lineTo(x + w * 0.16, y + h * 0.92);
        path.closeSubpath();
        break;
    case DemoShape::Jar:
        path.addRoundedRect(QRectF(x + w * 0.30, y + h * 0.10, w * 0.40, h * 0.12), 4, 4);
        path.addRoundedRect(QRectF(x + w * 0.22, y + h * 0.22, w * 0.56, h * 0.70), 14, 14);
        break;
    case DemoShape::Round:
        path.addEllipse(QRectF(x + w * 0.14, y + h * 0.18, w * 0.72, h * 0.72));
        path.addRoundedRect(QRectF(x + w * 0.47, y + h * 0.06, w * 0.06, h * 0.16), 2, 2);
        break;
    case DemoShape::Bar:
        path.addRoundedRect(QRectF(x + w * 0.08, y + h * 0.30, w * 0.84, h * 0.42), 10, 10);
        break;
    }
    // The neck or stem pieces overlap the body; for example, the bottle neck ends at 0.18 of the
    // height and the body starts at 0.16. Simplifying merges the pieces into one outline, so the
    // pen strokes no seam between them.
    return path.simplified();
}

} // namespace

QImage DemoProductPhoto::draw(const QString& name, DemoShape shape, const QColor& color)
{
    // RGB32 has no alpha channel, and a new QImage holds undefined pixels until the fill.
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(color.lighter(185));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color.darker(130), 3));
    painter.setBrush(color);
    painter.drawPath(shapePath(shape, QRectF(0, 0, size, size)));

    // Text needs the font database of a GUI application; a console run keeps the bare shape.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QFont font = painter.font();
        // With `size` 96, the letter is 32 px high.
        font.setPixelSize(size / 3);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // The text box runs from size/6 to the bottom, which moves the centred letter size/12 (8
        // px) below the image centre and onto the body of the shape. An empty name gives an empty
        // string, so only the shape shows.
        painter.drawText(QRect(0, size / 6, size, size * 5 / 6), Qt::AlignCenter, name.left(1).toUpper());
    }
    // Ends painting before the image is copied out as the return value; otherwise the painter
    // would still be active on it at that point.
    painter.end();
    return image;
}

QString DemoProductPhoto::dataUri(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 75 keeps the bytes small; if saving fails, `bytes` stays empty.
    image.save(&buffer, "JPEG", 75);
    return imageDataUri(bytes, QStringLiteral("image/jpeg"));
}
