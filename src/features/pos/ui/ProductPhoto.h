#pragma once

#include <QJsonObject>
#include <QPixmap>

// Product photos are stored as data URIs; decoding one costs milliseconds, so tiles and cart
// lines share decoded pictures, keyed by product, its last change and the size drawn.
class ProductPhoto
{
public:
    // A square picture cropped to fill `size` pixels, or a null pixmap without a usable photo.
    static QPixmap square(const QJsonObject& product, int size);
    // The first letter on the product's colour, for products without a photo.
    static void paintLetter(QPainter& painter, const QRectF& box, const QString& name, qreal radius);
};
