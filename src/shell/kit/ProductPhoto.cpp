/*
 * Draws a product's picture for tiles and cards: square forwards to the shared ProductPhotoCache,
 * and paintLetter draws the fallback tile of a coloured rounded square with the name's first
 * letter in white.
 */
#include "shell/kit/ProductPhoto.h"

#include "features/pos/services/TileColor.h"
#include "shell/kit/ProductPhotoCache.h"
#include "shell/theme/Theme.h"

#include <QPainter>

#include <array>

QPixmap ProductPhoto::square(const QJsonObject& product, int size, QWidget* requester)
{
    return ProductPhotoCache::instance().square(product, size, requester);
}

void ProductPhoto::paintLetter(QPainter& painter, const QRectF& box, const QString& name, qreal radius)
{
    // Eight fixed tile colours; tileColorIndex(name) picks one and must return 0 to 7, since at()
    // throws outside that range.
    static const std::array<QColor, 8> colours { QColor(0x25, 0x63, 0xeb), QColor(0x7c, 0x3a, 0xed),
        QColor(0xdb, 0x27, 0x77), QColor(0xea, 0x58, 0x0c), QColor(0x05, 0x96, 0x69), QColor(0x08, 0x91, 0xb2),
        QColor(0xca, 0x8a, 0x04), QColor(0x47, 0x55, 0x69) };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.at(std::size_t(tileColorIndex(name))));
    painter.drawRoundedRect(box, radius, radius);
    const QString trimmed = name.trimmed();
    // An empty or blank name shows "?"; a first character outside the basic plane takes both
    // surrogates so it is not split.
    const QString letter
        = trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(trimmed.at(0).isHighSurrogate() ? 2 : 1).toUpper();
    QFont font = Theme::font(Theme::TextStyle::H1);
    // The letter is 42% of the box height, e.g. about 27 pixels in a 64-pixel tile.
    font.setPixelSize(int(box.height() * 0.42));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, letter);
    painter.restore();
}
