/*
 * Paints a fixed 40-pixel square: the product's photo clipped to rounded corners, or a letter tile
 * drawn from its name when no photo is available.
 */
#include "features/products/ui/ProductThumbnail.h"

#include "shell/kit/ProductPhoto.h"
#include "shell/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

ProductThumbnail::ProductThumbnail(const QJsonObject& product, QWidget* parent)
    : QWidget(parent)
    , m_product(product)
{
    setFixedSize(side, side);
}

void ProductThumbnail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // The photo is asked for in device pixels so it stays sharp on scaled screens, then drawn into
    // the logical box.
    const QPixmap photo = ProductPhoto::square(m_product, int(side * devicePixelRatioF()), this);
    // A null pixmap, meaning no photo or one not yet available, falls back to the letter tile with
    // the same corner radius.
    if (photo.isNull()) {
        ProductPhoto::paintLetter(painter, box, m_product.value(QStringLiteral("name")).toString(), Theme::Radius::sm);
        return;
    }
    QPainterPath clip;
    clip.addRoundedRect(box, Theme::Radius::sm, Theme::Radius::sm);
    painter.setClipPath(clip);
    painter.drawPixmap(box, photo, QRectF(photo.rect()));
}
