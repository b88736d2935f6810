#pragma once

#include <QJsonObject>
#include <QPixmap>

class QPainter;
class QRectF;
class QWidget;

// How tiles, cart lines and cards draw a product's picture: its photo, or its first letter on a
// colour of its own while the photo loads or when it has none.
class ProductPhoto
{
public:
    // A square picture cropped to fill `size` pixels, or a null pixmap while it loads or without a
    // usable photo. Decoded once and shared (ProductPhotoCache); `requester` is repainted when a
    // loading photo arrives.
    static QPixmap square(const QJsonObject& product, int size, QWidget* requester = nullptr);
    // The first letter on the product's colour, for products without a photo.
    static void paintLetter(QPainter& painter, const QRectF& box, const QString& name, qreal radius);
};
