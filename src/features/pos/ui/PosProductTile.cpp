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

namespace {

struct BadgeColours
{
    QColor background;
    QColor text;
};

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
    setFixedSize(sizeHint());
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
}

void PosProductTile::setProduct(const QJsonObject& product)
{
    m_product = product;
    refresh();
}

void PosProductTile::setCartQuantity(double quantity)
{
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
    setFixedSize(sizeHint());
    update();
}

void PosProductTile::refresh()
{
    m_sellable = !isOutOfStock(m_product);
    setCursor(m_sellable ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    setAccessibleName(m_product.value(QStringLiteral("name")).toString() + QStringLiteral(", ") + priceText()
        + QStringLiteral(", ") + stockText());
    update();
}

QString PosProductTile::stockText() const
{
    if (!tracksStock(m_product))
        return t(QStringLiteral("stock.untracked"));
    const QString stock = formatQuantity(m_product.value(QStringLiteral("stock_quantity")).toDouble());
    if (isOutOfStock(m_product))
        return t(QStringLiteral("message153"));
    if (isLowStock(m_product))
        return t(QStringLiteral("message176"), { { QStringLiteral("value0"), stock } });
    return t(QStringLiteral("message177"), { { QStringLiteral("value0"), stock } });
}

QString PosProductTile::priceText() const
{
    return formatCurrency(getEffectiveProductPrice(m_product));
}

QSize PosProductTile::sizeHint() const
{
    return m_compact ? QSize(compactWidth, compactHeight) : QSize(wideWidth, wideHeight);
}

void PosProductTile::paintEvent(QPaintEvent*)
{
    const Theme::Colors& c = Theme::current().colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!m_sellable)
        painter.setOpacity(0.5);

    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(m_hovered && m_sellable ? c.primary : c.border, 1));
    painter.setBrush(c.surface);
    painter.drawRoundedRect(card, Theme::Radius::md, Theme::Radius::md);
    // A sold-out tile can take the focus too (the keyboard walks past it), so it shows the ring.
    FocusRing::paintFor(this, painter, QRectF(rect()), Theme::Radius::md);

    const int pad = Theme::Spacing::sm;
    const int photoHeight = m_compact ? 78 : 100;
    const QRectF photoBox(pad, pad, width() - 2 * pad, photoHeight);
    const QString name = m_product.value(QStringLiteral("name")).toString();
    const QPixmap photo = ProductPhoto::square(m_product, photoHeight * devicePixelRatio(), this);
    if (!photo.isNull()) {
        QPainterPath clip;
        clip.addRoundedRect(photoBox, Theme::Radius::sm, Theme::Radius::sm);
        painter.save();
        painter.setClipPath(clip);
        painter.fillRect(photoBox, c.surfaceSecondary);
        const QRectF picture(photoBox.center().x() - photoHeight / 2.0, photoBox.top(), photoHeight, photoHeight);
        painter.drawPixmap(picture, photo, QRectF(photo.rect()));
        painter.restore();
    } else {
        ProductPhoto::paintLetter(painter, photoBox, name, Theme::Radius::sm);
    }

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Absolute: the positions below are already worked out for the reading direction.
    const Qt::Alignment start = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::AlignAbsolute;
    qreal y = photoBox.bottom() + 6;
    const qreal textWidth = width() - 2 * pad;

    // Name: two lines at most.
    QFont nameFont = Theme::font(Theme::TextStyle::Body, QFont::DemiBold);
    nameFont.setPixelSize(m_compact ? 13 : 14);
    painter.setFont(nameFont);
    painter.setPen(c.textPrimary);
    const QFontMetricsF nameMetrics(nameFont);
    const qreal nameHeight = nameMetrics.lineSpacing() * 2;
    QString shown = name;
    const QRectF nameBox(pad, y, textWidth, nameHeight);
    if (nameMetrics.boundingRect(nameBox, int(start) | Qt::TextWordWrap, shown).height() > nameHeight + 1) {
        // Elide the second line by trimming words until it fits.
        while (shown.size() > 1
            && nameMetrics.boundingRect(nameBox, int(start) | Qt::TextWordWrap, shown + QStringLiteral("…")).height()
                > nameHeight + 1)
            shown.chop(1);
        shown = shown.trimmed() + QStringLiteral("…");
    }
    painter.drawText(nameBox, int(start) | Qt::TextWordWrap, shown);
    y += nameHeight + 2;

    QFont caption = Theme::font(Theme::TextStyle::Caption);
    const QFontMetricsF captionMetrics(caption);
    const QString code = m_product.value(QStringLiteral("sku")).toString().isEmpty()
        ? m_product.value(QStringLiteral("barcode")).toString()
        : m_product.value(QStringLiteral("sku")).toString();
    if (!m_compact || !code.isEmpty()) {
        painter.setFont(caption);
        painter.setPen(c.textMuted);
        painter.drawText(QRectF(pad, y, textWidth, captionMetrics.height()), int(start),
            captionMetrics.elidedText(code, Qt::ElideRight, textWidth));
        y += captionMetrics.height() + 2;
    }

    // The price sits on the badge's row, at the other end, so a long name never pushes them together.
    QFont badgeFont = caption;
    badgeFont.setWeight(QFont::DemiBold);
    const QFontMetricsF badgeMetrics(badgeFont);
    const qreal badgeHeight = badgeMetrics.height() + 6;
    const qreal bottomRow = height() - pad - badgeHeight;

    // Price, with the normal one struck through during a promotion and the weight mark.
    QFont priceFont = Theme::font(Theme::TextStyle::Body, QFont::Bold);
    priceFont.setPixelSize(m_compact ? 14 : 15);
    const QFontMetricsF priceMetrics(priceFont);
    QString price = priceText();
    const QString unit = m_product.value(QStringLiteral("unit")).toString();
    if (isWeightUnit(unit))
        price += QStringLiteral(" ") + t(QStringLiteral("weight.perKg"));
    else if (isVolumeUnit(unit))
        price += QStringLiteral(" ") + t(QStringLiteral("weight.perL"));
    painter.setFont(priceFont);
    painter.setPen(c.primary);
    const QRectF priceBox(pad, bottomRow, textWidth, badgeHeight);
    const Qt::Alignment end = (rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter | Qt::AlignAbsolute;
    painter.drawText(priceBox, int(end), priceMetrics.elidedText(price, Qt::ElideRight, textWidth / 2));
    if (productHasDiscount(m_product)) {
        QFont struck = caption;
        struck.setStrikeOut(true);
        painter.setFont(struck);
        painter.setPen(c.textMuted);
        painter.drawText(QRectF(pad, bottomRow - captionMetrics.height() - 2, textWidth, captionMetrics.height()),
            int(end), formatCurrency(m_product.value(QStringLiteral("selling_price")).toDouble()));
    }

    // Stock badge along the bottom.
    const QString stock = stockText();
    const qreal priceWidth = std::min<qreal>(textWidth / 2, priceMetrics.horizontalAdvance(price));
    const qreal badgeWidth
        = std::min<qreal>(textWidth - priceWidth - Theme::Spacing::sm, badgeMetrics.horizontalAdvance(stock) + 16);
    const qreal badgeX = rtl ? width() - pad - badgeWidth : pad;
    BadgeColours colours { c.successBackground, c.success };
    if (!tracksStock(m_product))
        colours = { c.surfaceSecondary, c.textSecondary };
    else if (isOutOfStock(m_product))
        colours = { c.dangerBackground, c.danger };
    else if (isLowStock(m_product))
        colours = { c.warningBackground, c.warning };
    paintPill(painter, QRectF(badgeX, height() - pad - badgeHeight, badgeWidth, badgeHeight),
        badgeMetrics.elidedText(stock, Qt::ElideRight, badgeWidth - 8), colours, badgeFont);

    // What the cart already holds, on the photo's top end corner.
    if (m_cartQuantity > 0) {
        const QString quantity
            = t(QStringLiteral("pos.quantity"), { { QStringLiteral("quantity"), formatQuantity(m_cartQuantity) } });
        QFont quantityFont = Theme::font(Theme::TextStyle::Caption, QFont::Bold);
        const QFontMetricsF quantityMetrics(quantityFont);
        const qreal w = quantityMetrics.horizontalAdvance(quantity) + 14;
        const qreal h = quantityMetrics.height() + 6;
        const qreal x = rtl ? photoBox.left() + 4 : photoBox.right() - 4 - w;
        paintPill(painter, QRectF(x, photoBox.top() + 4, w, h), quantity, { c.primarySolid, c.primaryForeground },
            quantityFont);
    }
}

void PosProductTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_sellable)
        emit activated(m_product);
    QWidget::mouseReleaseEvent(event);
}

void PosProductTile::keyPressEvent(QKeyEvent* event)
{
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
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange)
        refresh();
}
