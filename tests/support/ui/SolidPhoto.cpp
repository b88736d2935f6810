/*
 * Fills a 40×30 RGB32 image with one colour and returns it PNG-encoded as a base64 data URI.
 */
#include "SolidPhoto.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

QString solidPhoto(const QColor& colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}
