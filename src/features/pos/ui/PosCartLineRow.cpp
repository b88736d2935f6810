/*
 * Shows one cart line. setLine stores the line and its product JSON, and refresh rewrites the
 * labels, the quantity title and the picture; theme changes, language changes and photos arriving
 * in ProductPhotoCache also call refresh. resizeEvent hides the picture on narrow rows and uses
 * arrange to switch between a wide grid and a stacked one. The buttons emit signals carrying only
 * the line's product id; the row itself never changes the line.
 */
#include "features/pos/ui/PosCartLineRow.h"

#include "app/CurrencyFormat.h"
#include "app/Money.h"
#include "app/Translator.h"
#include "features/pos/services/QuantityText.h"
#include "features/products/services/Units.h"
#include "shell/kit/Button.h"
#include "shell/kit/ElidedLabel.h"
#include "shell/kit/IconButton.h"
#include "shell/kit/ProductPhoto.h"
#include "shell/kit/ProductPhotoCache.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int pictureSize = 32;

} // namespace

PosCartLineRow::PosCartLineRow(QWidget* parent)
    : QWidget(parent)
    , m_picture(new QLabel(this))
    , m_name(new ElidedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, this))
    , m_unitPrice(new ElidedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, this))
    , m_normalPrice(
          new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted, ThemedLabel::Placement::Start, this))
    , m_total(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::primary, ThemedLabel::Placement::Start, this))
    , m_remove(new IconButton(Icons::Glyph::Close, 16, this))
    , m_decrease(new Button(QStringLiteral("−"), Button::Variant::Secondary, this))
    , m_quantity(new Button(QString(), Button::Variant::Secondary, this))
    , m_increase(new Button(QStringLiteral("+"), Button::Variant::Secondary, this))
{
    m_picture->setFixedSize(pictureSize, pictureSize);
    // The picture is drawn once per change, not per paint: redraw it when a photo arrives.
    connect(&ProductPhotoCache::instance(), &ProductPhotoCache::photoReady, this, [this] { refresh(); });
    m_name->setFont(Theme::font(Theme::TextStyle::Body, QFont::DemiBold));
    QFont struck = m_normalPrice->font();
    struck.setStrikeOut(true);
    m_normalPrice->setFont(struck);
    m_normalPrice->setWordWrap(false);
    m_total->setFont(Theme::font(Theme::TextStyle::Body, QFont::Bold));
    m_total->setWordWrap(false);
    m_total->setAlignment(Qt::AlignVCenter | Qt::AlignTrailing);
    for (Button* button : { m_decrease, m_quantity, m_increase })
        button->setSize(Button::Size::Small);
    // Fixed widths for − and + and a minimum for the quantity keep the stepper from being squeezed
    // by a long name.
    m_decrease->setFixedWidth(32);
    m_increase->setFixedWidth(32);
    m_quantity->setMinimumWidth(40);

    m_prices = new QWidget(this);
    auto* prices = new QHBoxLayout(m_prices);
    prices->setContentsMargins(0, 0, 0, 0);
    prices->setSpacing(Theme::Spacing::xs);
    prices->addWidget(m_unitPrice, 1);
    prices->addWidget(m_normalPrice);

    m_stepper = new QWidget(this);
    auto* stepper = new QHBoxLayout(m_stepper);
    stepper->setContentsMargins(0, 0, 0, 0);
    stepper->setSpacing(2);
    stepper->addWidget(m_decrease);
    stepper->addWidget(m_quantity);
    stepper->addWidget(m_increase);

    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(Theme::Spacing::sm, 4, Theme::Spacing::xs, 4);
    m_grid->setHorizontalSpacing(Theme::Spacing::sm);
    m_grid->setVerticalSpacing(0);
    // Column 1 (name and prices) takes all spare width, so the elided name shrinks before the
    // amounts do.
    m_grid->setColumnStretch(1, 1);
    // m_stacked starts true, so this call passes arrange's early-return check and builds the wide
    // grid at construction.
    arrange(false);

    // Each lambda reads m_line when clicked, so a row refilled by setLine reports the product it
    // shows now.
    connect(m_decrease, &QAbstractButton::clicked, this, [this] { emit decreaseRequested(m_line.productId); });
    connect(m_increase, &QAbstractButton::clicked, this, [this] { emit increaseRequested(m_line.productId); });
    connect(m_quantity, &QAbstractButton::clicked, this, [this] { emit quantityTapped(m_line.productId); });
    connect(m_remove, &QAbstractButton::clicked, this, [this] { emit removeRequested(m_line.productId); });
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, [this] { refresh(); });
}

void PosCartLineRow::setLine(const CartLine& line, const QJsonObject& product)
{
    m_line = line;
    m_product = product;
    refresh();
}

QString PosCartLineRow::quantityText() const
{
    // Weight units are checked before volume units; anything else counts as pieces and goes
    // through a template with a quantity parameter.
    const QString quantity = formatQuantity(m_line.quantity);
    if (isWeightUnit(m_line.unit))
        return quantity + QStringLiteral(" ") + t(QStringLiteral("weight.kg"));
    if (isVolumeUnit(m_line.unit))
        return quantity + QStringLiteral(" ") + t(QStringLiteral("weight.l"));
    return t(QStringLiteral("pos.quantity"), { { QStringLiteral("quantity"), quantity } });
}

double PosCartLineRow::lineTotal() const
{
    // Both terms are converted to minor units before subtracting: a price of 3.50 × 2 with a 0.50
    // discount becomes 700 − 50 = 650 minor units if hundredths are the minor unit, and 6.50 after
    // conversion back.
    return fromMinor(toMinor(m_line.sellingPrice * m_line.quantity) - toMinor(m_line.itemDiscount));
}

QString PosCartLineRow::totalText() const
{
    return t(QStringLiteral("pos.lineTotal"), { { QStringLiteral("total"), formatCurrency(lineTotal()) } });
}

void PosCartLineRow::refresh()
{
    m_name->setFullText(m_line.productName);
    // The per-piece text is the default; weight and volume units replace it.
    QString per = t(QStringLiteral("message175"));
    if (isWeightUnit(m_line.unit))
        per = t(QStringLiteral("weight.perKg"));
    else if (isVolumeUnit(m_line.unit))
        per = t(QStringLiteral("weight.perL"));
    m_unitPrice->setFullText(formatCurrency(m_line.sellingPrice) + QStringLiteral(" ") + per);
    // The struck-through price shows only when an original price exists and is above the selling
    // price; an equal or lower one stays hidden.
    const bool reduced = m_line.originalPrice && *m_line.originalPrice > m_line.sellingPrice;
    m_normalPrice->setVisible(reduced);
    if (reduced)
        m_normalPrice->setText(formatCurrency(*m_line.originalPrice));
    // The row shows the amount alone; the labelled total is for the tooltip and screen readers.
    m_total->setText(formatCurrency(lineTotal()));
    m_total->setToolTip(totalText());
    m_total->setAccessibleName(totalText());
    m_quantity->setTitle(quantityText());
    m_remove->setAccessibleName(t(QStringLiteral("pos.remove")));
    m_remove->setToolTip(t(QStringLiteral("pos.remove")));
    m_decrease->setAccessibleName(QStringLiteral("−1"));
    m_increase->setAccessibleName(QStringLiteral("+1"));

    // The pixmap is sized in device pixels and tagged with the ratio, so it stays sharp on
    // high-density screens; the photo is also requested at that physical size.
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(QSize(pictureSize, pictureSize) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPixmap photo = ProductPhoto::square(m_product, int(pictureSize * ratio), this);
    // A null photo falls back to a letter tile drawn from the product name.
    if (!photo.isNull())
        painter.drawPixmap(QRectF(0, 0, pictureSize, pictureSize), photo, QRectF(photo.rect()));
    else
        ProductPhoto::paintLetter(
            painter, QRectF(0, 0, pictureSize, pictureSize), m_line.productName, Theme::Radius::sm);
    painter.end();
    m_picture->setPixmap(picture);
}

void PosCartLineRow::paintEvent(QPaintEvent*)
{
    const Theme::Colors& c = Theme::current().colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(c.border, 1));
    painter.setBrush(c.surface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::Radius::md, Theme::Radius::md);
}

void PosCartLineRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // At 380 pixels and above the picture shows; below 300 the layout stacks. A 340-pixel row
    // hides the picture but keeps the wide layout.
    m_picture->setVisible(width() >= pictureMinimumRowWidth);
    arrange(width() < besideMinimumRowWidth);
}

void PosCartLineRow::arrange(bool stacked)
{
    // Resizes that do not cross the threshold skip the relayout.
    if (stacked == m_stacked)
        return;
    m_stacked = stacked;
    // All six widgets are taken out before re-adding because their cells differ between layouts;
    // picture, name and prices go back to the same cells in both.
    for (QWidget* widget : { static_cast<QWidget*>(m_picture), static_cast<QWidget*>(m_name), m_prices, m_stepper,
             static_cast<QWidget*>(m_total), static_cast<QWidget*>(m_remove) })
        m_grid->removeWidget(widget);
    m_grid->addWidget(m_picture, 0, 0, 2, 1, Qt::AlignVCenter);
    m_grid->addWidget(m_name, 0, 1);
    m_grid->addWidget(m_prices, 1, 1);
    if (stacked) {
        // name ........ total ×
        // unit price   − 1 +
        m_grid->addWidget(m_total, 0, 2);
        m_grid->addWidget(m_remove, 0, 3);
        m_grid->addWidget(m_stepper, 1, 2, 1, 2, Qt::AlignTrailing);
    } else {
        // In the wide layout, stepper, total and remove each span both rows, in columns 2 to 4.
        m_grid->addWidget(m_stepper, 0, 2, 2, 1, Qt::AlignVCenter);
        m_grid->addWidget(m_total, 0, 3, 2, 1);
        m_grid->addWidget(m_remove, 0, 4, 2, 1);
    }
}

void PosCartLineRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A language change calls refresh rather than just setting labels, because the unit words,
    // quantity title, tooltips and accessible names are all translated there.
    if (event->type() == QEvent::LanguageChange)
        refresh();
}
