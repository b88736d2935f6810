/*
 * Turns a product's data-URI photo into a square pixmap, keeping results in a function-static
 * cache, and draws a coloured rounded tile with an initial for products that have no photo.
 */
#include "features/pos/ui/ProductPhoto.h"

#include "features/pos/services/TileColor.h"
#include "shell/theme/Theme.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

QImage decodeDataUri(const QString& uri)
{
    const qsizetype comma = uri.indexOf(QLatin1Char(','));
    // Only image data URIs with a comma are decoded; the base64 after the comma is the image, and
    // undecodable data gives a null image.
    if (!uri.startsWith(QLatin1String("data:image/")) || comma < 0)
        return {};
    const QByteArray payload = QByteArray::fromBase64(uri.mid(comma + 1).toLatin1());
    QImage image;
    image.loadFromData(payload);
    return image;
}

} // namespace

QPixmap ProductPhoto::square(const QJsonObject& product, int size)
{
    const QString uri = product.value(QStringLiteral("image_path")).toString();
    if (uri.isEmpty() || size <= 0)
        return {};
    // Maximum cost 400 with the default cost of one per entry, so up to 400 pixmaps are held
    // before the least recently used are dropped.
    static QCache<QString, QPixmap> cache(400);
    // Example key: id p1, updated_at 42, size 64 and a 5000-character URI give p1|42|64|5000. A
    // new update time, size or URI length makes a new entry.
    const QString key = product.value(QStringLiteral("id")).toString() + QLatin1Char('|')
        + QString::number(product.value(QStringLiteral("updated_at")).toDouble(), 'f', 0) + QLatin1Char('|')
        + QString::number(size) + QLatin1Char('|') + QString::number(uri.size());
    if (QPixmap* cached = cache.object(key))
        return *cached;
    const QImage image = decodeDataUri(uri);
    if (image.isNull()) {
        // A failed decode is cached as a null pixmap, so the same photo is not decoded again.
        cache.insert(key, new QPixmap());
        return {};
    }
    const QImage filled = image.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QImage cropped
        = filled.copy((filled.width() - size) / 2, (filled.height() - size) / 2, size, size);
    auto* pixmap = new QPixmap(QPixmap::fromImage(cropped));
    const QPixmap result = *pixmap;
    cache.insert(key, pixmap);
    return result;
}

void ProductPhoto::paintLetter(QPainter& painter, const QRectF& box, const QString& name, qreal radius)
{
    static const std::array<QColor, 8> colours { QColor(0x25, 0x63, 0xeb), QColor(0x7c, 0x3a, 0xed),
        QColor(0xdb, 0x27, 0x77), QColor(0xea, 0x58, 0x0c), QColor(0x05, 0x96, 0x69), QColor(0x08, 0x91, 0xb2),
        QColor(0xca, 0x8a, 0x04), QColor(0x47, 0x55, 0x69) };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.at(std::size_t(tileColorIndex(name))));
    painter.drawRoundedRect(box, radius, radius);
    const QString trimmed = name.trimmed();
    // A high surrogate takes two UTF-16 units, so a character outside the basic plane stays whole;
    // a blank name shows a question mark.
    const QString letter = trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(trimmed.at(0).isHighSurrogate() ? 2 : 1).toUpper();
    QFont font = Theme::font(Theme::TextStyle::H1);
    // The letter is 42 percent of the box height: 42 px in a 100 px box.
    font.setPixelSize(int(box.height() * 0.42));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, letter);
    painter.restore();
}
