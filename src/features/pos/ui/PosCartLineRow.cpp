#include "features/pos/ui/PosCartLineRow.h"

#include "app/CurrencyFormat.h"
#include "app/Money.h"
#include "app/Translator.h"
#include "features/pos/services/QuantityText.h"
#include "features/products/services/Units.h"
#include "shell/kit/Button.h"
#include "shell/kit/IconButton.h"
#include "shell/kit/ProductPhoto.h"
#include "shell/kit/ProductPhotoCache.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int pictureSize = 44;

} // namespace

PosCartLineRow::PosCartLineRow(QWidget* parent)
    : QWidget(parent)
    , m_picture(new QLabel(this))
    , m_name(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start, this))
    , m_unitPrice(new ThemedLabel(
          Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start, this))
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
    m_total->setFont(Theme::font(Theme::TextStyle::Body, QFont::Bold));
    m_total->setWordWrap(false);
    m_unitPrice->setWordWrap(true);
    for (Button* button : { m_decrease, m_quantity, m_increase })
        button->setSize(Button::Size::Small);
    m_decrease->setFixedWidth(36);
    m_increase->setFixedWidth(36);
    m_quantity->setMinimumWidth(56);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->addWidget(m_name, 1);
    top->addWidget(m_remove, 0, Qt::AlignTop);
    texts->addLayout(top);
    auto* prices = new QHBoxLayout;
    prices->setSpacing(Theme::Spacing::sm);
    prices->addWidget(m_unitPrice);
    prices->addWidget(m_normalPrice);
    prices->addStretch(1);
    prices->addWidget(m_total);
    texts->addLayout(prices);
    // The steps get a row of their own, so a narrow invoice still shows all of them.
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(Theme::Spacing::xs);
    bottom->addStretch(1);
    bottom->addWidget(m_decrease);
    bottom->addWidget(m_quantity);
    bottom->addWidget(m_increase);
    texts->addLayout(bottom);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(Theme::Spacing::sm, Theme::Spacing::sm, Theme::Spacing::sm, Theme::Spacing::sm);
    layout->setSpacing(Theme::Spacing::sm);
    layout->addWidget(m_picture, 0, Qt::AlignTop);
    layout->addLayout(texts, 1);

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
    const QString quantity = formatQuantity(m_line.quantity);
    if (isWeightUnit(m_line.unit))
        return quantity + QStringLiteral(" ") + t(QStringLiteral("weight.kg"));
    if (isVolumeUnit(m_line.unit))
        return quantity + QStringLiteral(" ") + t(QStringLiteral("weight.l"));
    return t(QStringLiteral("pos.quantity"), { { QStringLiteral("quantity"), quantity } });
}

QString PosCartLineRow::totalText() const
{
    const double total = fromMinor(toMinor(m_line.sellingPrice * m_line.quantity) - toMinor(m_line.itemDiscount));
    return t(QStringLiteral("pos.lineTotal"), { { QStringLiteral("total"), formatCurrency(total) } });
}

void PosCartLineRow::refresh()
{
    m_name->setText(m_line.productName);
    QString per = t(QStringLiteral("message175"));
    if (isWeightUnit(m_line.unit))
        per = t(QStringLiteral("weight.perKg"));
    else if (isVolumeUnit(m_line.unit))
        per = t(QStringLiteral("weight.perL"));
    m_unitPrice->setText(formatCurrency(m_line.sellingPrice) + QStringLiteral(" ") + per);
    const bool reduced = m_line.originalPrice && *m_line.originalPrice > m_line.sellingPrice;
    m_normalPrice->setVisible(reduced);
    if (reduced)
        m_normalPrice->setText(formatCurrency(*m_line.originalPrice));
    m_total->setText(totalText());
    m_quantity->setTitle(quantityText());
    m_remove->setAccessibleName(t(QStringLiteral("pos.remove")));
    m_remove->setToolTip(t(QStringLiteral("pos.remove")));
    m_decrease->setAccessibleName(QStringLiteral("−1"));
    m_increase->setAccessibleName(QStringLiteral("+1"));

    const qreal ratio = devicePixelRatioF();
    QPixmap picture(QSize(pictureSize, pictureSize) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPixmap photo = ProductPhoto::square(m_product, int(pictureSize * ratio), this);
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

void PosCartLineRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}
