/*
 * Paints one product card itself in paintEvent rather than through child widgets. setProduct
 * stores the JSON, and refresh works out whether the product can be sold, sets the cursor and
 * builds the accessible name. setCartQuantity and setCompact only repaint, and setCompact also
 * changes the fixed height. paintEvent draws the card and focus ring, the photo or a letter with
 * its stock and cart pills, up to two name lines, and a bottom row of price, struck normal price
 * and code, mirroring x positions for right-to-left. Clicks and Space, Return or Enter emit
 * activated only while m_sellable is set; theme changes repaint, and language or direction changes
 * rerun refresh.
 */
#include "features/pos/ui/PosProductTile.h"

#include "app/CurrencyFormat.h"
#include "app/Translator.h"
#include "features/pos/services/QuantityText.h"
#include "features/products/services/PromotionalPrice.h"
#include "features/products/services/StockRules.h"
#include "features/products/services/Units.h"
#include "shell/kit/ProductPhoto.h"
#include "shell/theme/FocusRing.h"
#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// The fill and text colour of one pill.
struct BadgeColours
{
    QColor background;
    QColor text;
};

// Draws a pill whose corner radius is half its height, so the ends are fully round. The text is
// centred and not elided, so the caller sizes the box from the text.
void paintPill(
    QPainter& painter, const QRectF& box, const QString& text, const BadgeColours& colours, const QFont& font)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.background);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setPen(colours.text);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, text);
}

} // namespace

PosProductTile::PosProductTile(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // The height is fixed from sizeHint (148 wide, 132 compact); only the width is left to the
    // grid.
    setFixedHeight(sizeHint().height());
    setMinimumWidth(minimumWidth);
    // qOverload picks the argument-free update() so a theme change simply repaints.
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
}

void PosProductTile::setProduct(const QJsonObject& product)
{
    m_product = product;
    refresh();
}

void PosProductTile::setCartQuantity(double quantity)
{
    // Skips the repaint when the value is unchanged, which is the common case when the grid pushes
    // quantities to every tile.
    if (quantity == m_cartQuantity)
        return;
    m_cartQuantity = quantity;
    update();
}

void PosProductTile::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    // sizeHint depends on m_compact, so the fixed height is set again after it changes.
    setFixedHeight(sizeHint().height());
    update();
}

void PosProductTile::refresh()
{
    // The dimmed look, the forbidden cursor and the ignored clicks and keys all read this one
    // flag.
    m_sellable = !isOutOfStock(m_product);
    setCursor(m_sellable ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    // For example, the product's name, then its price, then its stock in words, joined by commas.
    setAccessibleName(m_product.value(QStringLiteral("name")).toString() + QStringLiteral(", ") + priceText()
        + QStringLiteral(", ") + stockText());
    update();
}

QString PosProductTile::stockText() const
{
    // Untracked products never show a quantity. Out of stock is checked before low stock, so a
    // product that matches both reads as out of stock.
    if (!tracksStock(m_product))
        return t(QStringLiteral("stock.untracked"));
    const QString stock = formatQuantity(m_product.value(QStringLiteral("stock_quantity")).toDouble());
    if (isOutOfStock(m_product))
        return t(QStringLiteral("message153"));
    if (isLowStock(m_product))
        return t(QStringLiteral("message176"), { { QStringLiteral("value0"), stock } });
    return t(QStringLiteral("message177"), { { QStringLiteral("value0"), stock } });
}

QString PosProductTile::stockBadgeText() const
{
    // Follows the same order as stockText, so the badge and the words always describe the same
    // state.
    if (!tracksStock(m_product))
        return t(QStringLiteral("stock.badgeUntracked"));
    if (isOutOfStock(m_product))
        return t(QStringLiteral("message153"));
    const QString stock = formatQuantity(m_product.value(QStringLiteral("stock_quantity")).toDouble());
    return t(isLowStock(m_product) ? QStringLiteral("stock.badgeLow") : QStringLiteral("stock.badgeAvailable"),
        { { QStringLiteral("count"), stock } });
}

QString PosProductTile::priceText() const
{
    // Uses the effective price, which getEffectiveProductPrice may take from a promotion.
    return formatCurrency(getEffectiveProductPrice(m_product));
}

QSize PosProductTile::sizeHint() const
{
    return { minimumWidth, m_compact ? compactHeight : wideHeight };
}

void PosProductTile::paintPhoto(QPainter& painter, const QRectF& box) const
{
    const QString name = m_product.value(QStringLiteral("name")).toString();
    // The photo is requested in device pixels so it stays sharp at high DPI: a 108-px-wide box at
    // ratio 2 asks for a 216-px square.
    const qreal ratio = devicePixelRatioF();
    // The square photo scaled to the box's width, its middle band filling the box.
    const QPixmap photo = ProductPhoto::square(m_product, int(box.width() * ratio), const_cast<PosProductTile*>(this));
    // Without a photo, a letter drawn from the name fills the box instead.
    if (photo.isNull()) {
        ProductPhoto::paintLetter(painter, box, name, Theme::Radius::sm);
        return;
    }
    QPainterPath clip;
    clip.addRoundedRect(box, Theme::Radius::sm, Theme::Radius::sm);
    painter.save();
    painter.setClipPath(clip);
    const qreal side = photo.width();
    // With a 216-px square and a 108 × 72 box, band = 216 * 72 / 108 = 144, so the source rows
    // from 36 to 180 are drawn.
    const qreal band = side * box.height() / box.width();
    painter.drawPixmap(box, photo, QRectF(0, (side - band) / 2, side, band));
    painter.restore();
}

void PosProductTile::paintEvent(QPaintEvent*)
{
    const Theme::Colors& c = Theme::current().colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The half opacity applies to everything painted after this point, badges and text included.
    if (!m_sellable)
        painter.setOpacity(0.5);

    // The half-pixel inset puts the 1-px outline on pixel centres, so it draws sharp.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The hover outline is shown only on tiles that can be sold.
    painter.setPen(QPen(m_hovered && m_sellable ? c.primary : c.border, 1));
    painter.setBrush(c.surface);
    painter.drawRoundedRect(card, Theme::Radius::md, Theme::Radius::md);
    // A sold-out tile can take the focus too (the keyboard walks past it), so it shows the ring.
    FocusRing::paintFor(this, painter, QRectF(rect()), Theme::Radius::md);

    const qreal pad = 6;
    const qreal textWidth = width() - 2 * pad;
    // The photo spans the text width at 58 px high when compact, or 72 px otherwise.
    const QRectF photoBox(pad, pad, textWidth, m_compact ? 58 : 72);
    paintPhoto(painter, photoBox);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Absolute: the positions below are already worked out for the reading direction.
    const Qt::Alignment start = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::AlignAbsolute;
    const Qt::Alignment end = (rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter | Qt::AlignAbsolute;
    QFont caption = Theme::font(Theme::TextStyle::Caption);
    const QFontMetricsF captionMetrics(caption);

    // The stock badge sits on the photo's bottom start corner, in a short form that always fits
    // its number.
    QFont badgeFont = caption;
    badgeFont.setWeight(QFont::DemiBold);
    const QFontMetricsF badgeMetrics(badgeFont);
    const QString stock = stockBadgeText();
    // The pill is the text width plus 12 px of padding, capped at the photo width minus 4 px on
    // each side.
    const qreal badgeHeight = badgeMetrics.height() + 4;
    const qreal badgeWidth = std::min<qreal>(photoBox.width() - 8, badgeMetrics.horizontalAdvance(stock) + 12);
    // Defaults to the success colours; untracked, out of stock and low stock override them in that
    // order.
    BadgeColours colours { c.successBackground, c.success };
    if (!tracksStock(m_product))
        colours = { c.surfaceSecondary, c.textSecondary };
    else if (isOutOfStock(m_product))
        colours = { c.dangerBackground, c.danger };
    else if (isLowStock(m_product))
        colours = { c.warningBackground, c.warning };
    // In right-to-left mode the badge moves to the right corner, still 4 px inside the photo.
    const qreal badgeX = rtl ? photoBox.right() - 4 - badgeWidth : photoBox.left() + 4;
    paintPill(painter, QRectF(badgeX, photoBox.bottom() - 4 - badgeHeight, badgeWidth, badgeHeight), stock, colours,
        badgeFont);

    // What the cart already holds, on the photo's top end corner.
    if (m_cartQuantity > 0) {
        const QString quantity
            = t(QStringLiteral("pos.quantity"), { { QStringLiteral("quantity"), formatQuantity(m_cartQuantity) } });
        QFont quantityFont = Theme::font(Theme::TextStyle::Caption, QFont::Bold);
        const QFontMetricsF quantityMetrics(quantityFont);
        const qreal w = quantityMetrics.horizontalAdvance(quantity) + 12;
        const qreal h = quantityMetrics.height() + 4;
        // The cart pill takes the corner opposite the stock badge in either direction.
        const qreal x = rtl ? photoBox.left() + 4 : photoBox.right() - 4 - w;
        paintPill(painter, QRectF(x, photoBox.top() + 4, w, h), quantity, { c.primarySolid, c.primaryForeground },
            quantityFont);
    }

    // Name: two lines at most, the second one cut with an ellipsis.
    QFont nameFont = Theme::font(Theme::TextStyle::Body, QFont::DemiBold);
    // A fixed pixel size overrides the theme's body size so two lines fit under the photo.
    nameFont.setPixelSize(13);
    const QFontMetricsF nameMetrics(nameFont);
    // The font's own line height leaves room for scripts the name may not use.
    const qreal lineHeight = std::ceil(nameFont.pixelSize() * 1.35);
    painter.setFont(nameFont);
    painter.setPen(c.textPrimary);
    const QStringList lines = nameLines(m_product.value(QStringLiteral("name")).toString(), nameMetrics, textWidth);
    // Each name line is ceil(13 * 1.35) = 18 px tall, the first starting 4 px below the photo.
    qreal y = photoBox.bottom() + 4;
    for (const QString& line : lines) {
        // The start alignment's top flag is swapped for vertical centring within each line box.
        painter.drawText(QRectF(pad, y, textWidth, lineHeight), int(start & ~Qt::AlignTop) | Qt::AlignVCenter, line);
        y += lineHeight;
    }

    // Along the bottom: the price with the weight mark, the normal price struck through during a
    // promotion, then the code in what room is left.
    QFont priceFont = Theme::font(Theme::TextStyle::Body, QFont::Bold);
    priceFont.setPixelSize(14);
    const QFontMetricsF priceMetrics(priceFont);
    QString price = priceText();
    const QString unit = m_product.value(QStringLiteral("unit")).toString();
    // Weight and volume units get a per-kilogram or per-litre mark after the price.
    if (isWeightUnit(unit))
        price += QStringLiteral(" ") + t(QStringLiteral("weight.perKg"));
    else if (isVolumeUnit(unit))
        price += QStringLiteral(" ") + t(QStringLiteral("weight.perL"));
    const qreal rowHeight = priceMetrics.height() + 2;
    const qreal rowTop = height() - pad - rowHeight;
    qreal used = 0;
    // Each call returns the next box along the row from the reading start and advances by its
    // width plus a 6-px gap. A 50-px price lands at pad to pad + 50 and leaves used at 56; in
    // right-to-left mode the boxes run leftward from the right padding.
    const auto place = [&](qreal w) {
        const QRectF box(rtl ? width() - pad - used - w : pad + used, rowTop, w, rowHeight);
        used += w + 6;
        return box;
    };
    const Qt::Alignment middle = Qt::AlignHCenter | Qt::AlignVCenter;
    painter.setFont(priceFont);
    painter.setPen(c.primary);
    painter.drawText(place(priceMetrics.horizontalAdvance(price)), int(middle), price);
    if (productHasDiscount(m_product)) {
        const QString normal = formatCurrency(m_product.value(QStringLiteral("selling_price")).toDouble());
        QFont struck = caption;
        struck.setStrikeOut(true);
        const qreal w = QFontMetricsF(struck).horizontalAdvance(normal);
        // The struck normal price is drawn only if it fits in the remaining width; the current
        // price is always drawn.
        if (used + w <= textWidth) {
            painter.setFont(struck);
            painter.setPen(c.textMuted);
            painter.drawText(place(w), int(middle), normal);
        }
    }
    // Shows the SKU, or the barcode when the SKU is empty.
    const QString code = m_product.value(QStringLiteral("sku")).toString().isEmpty()
        ? m_product.value(QStringLiteral("barcode")).toString()
        : m_product.value(QStringLiteral("sku")).toString();
    const qreal room = textWidth - used;
    // The code needs room for more than three average characters, or it is left out; otherwise it
    // is cut at its end and aligned to the row's end side.
    if (!code.isEmpty() && room > captionMetrics.averageCharWidth() * 3) {
        painter.setFont(caption);
        painter.setPen(c.textMuted);
        const QRectF box(rtl ? pad : width() - pad - room, rowTop, room, rowHeight);
        painter.drawText(box, int(end), captionMetrics.elidedText(code, Qt::ElideRight, room));
    }
}

// Fills the first line word by word while it fits the width; the remaining words form a second
// line, cut with an ellipsis. With "Green Tea Large Pack" where only "Green Tea" fits, the lines
// are "Green Tea" and "Large Pack" (elided if too wide). If even the first word does not fit, the
// whole name becomes one elided line.
QStringList PosProductTile::nameLines(const QString& name, const QFontMetricsF& metrics, qreal width)
{
    // The words that fit on the first line; the rest goes on the second, cut when too long.
    const QStringList words = name.simplified().split(u' ', Qt::SkipEmptyParts);
    QString first;
    qsizetype taken = 0;
    for (; taken < words.size(); ++taken) {
        const QString candidate = first.isEmpty() ? words.at(taken) : first + u' ' + words.at(taken);
        if (metrics.horizontalAdvance(candidate) > width)
            break;
        first = candidate;
    }
    if (first.isEmpty())
        return { metrics.elidedText(name.simplified(), Qt::ElideRight, width) };
    const QString rest = words.mid(taken).join(u' ');
    if (rest.isEmpty())
        return { first };
    return { first, metrics.elidedText(rest, Qt::ElideRight, width) };
}

void PosProductTile::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a release inside the tile counts, so dragging off before letting go does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_sellable)
        emit activated(m_product);
    QWidget::mouseReleaseEvent(event);
}

void PosProductTile::keyPressEvent(QKeyEvent* event)
{
    // Keys on a tile that cannot be sold go to the base class unhandled.
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && m_sellable) {
        emit activated(m_product);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PosProductTile::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void PosProductTile::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void PosProductTile::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Rebuilds the translated accessible name and repaints, since the painted texts also depend on
    // language and direction.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange)
        refresh();
}
