/*
 * One invoice line on the detail step: a picture, the product name, a detail line with the sold
 * quantity, price and what remains, and a decrease, field and increase stepper. The row keeps no
 * chosen quantity of its own. It emits quantityTyped with the parsed text and stepRequested with
 * -1 or +1. The owner writes the kept value back through showQuantity. Texts follow the language
 * through changeEvent, and the picture is redrawn each time the photo cache reports a photo.
 */
#include "features/returns/ui/ReturnLineRow.h"

#include "app/CurrencyFormat.h"
#include "app/Translator.h"
#include "features/returns/ui/ReturnDraft.h"
#include "shell/kit/AmountText.h"
#include "shell/kit/Button.h"
#include "shell/kit/Input.h"
#include "shell/kit/ProductPhoto.h"
#include "shell/kit/ProductPhotoCache.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

// The id comes from the line rather than the product object, so a row whose product was deleted
// still names its product in its signals.
ReturnLineRow::ReturnLineRow(const QJsonObject& line, const QJsonObject& product, double remaining, QWidget* parent)
    : QWidget(parent)
    , m_line(line)
    , m_product(product)
    , m_productId(line.value(QStringLiteral("product_id")).toString())
    , m_remaining(remaining)
    , m_picture(new QLabel)
    , m_name(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_detail(new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_caption(
          new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_decrease(new Button(QStringLiteral("−"), Button::Variant::Secondary))
    , m_quantity(new Input)
    , m_increase(new Button(QStringLiteral("+"), Button::Variant::Secondary))
{
    setObjectName(QStringLiteral("returnLine"));
    m_picture->setFixedSize(pictureSide, pictureSide);
    m_decrease->setObjectName(QStringLiteral("returnDecrease"));
    m_increase->setObjectName(QStringLiteral("returnIncrease"));
    m_quantity->setObjectName(QStringLiteral("returnQuantity"));
    // Starts at "0", the quantity each product has in a freshly built draft.
    m_quantity->setText(QStringLiteral("0"));
    restrictToAmountCharacters(m_quantity->lineEdit());
    // The picture is drawn once per change, not per paint: redraw it when a photo arrives.
    connect(&ProductPhotoCache::instance(), &ProductPhotoCache::photoReady, this, &ReturnLineRow::drawPicture);

    auto* head = new QHBoxLayout;
    head->setSpacing(Theme::Spacing::sm);
    head->addWidget(m_picture, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_name);
    texts->addWidget(m_detail);
    head->addLayout(texts, 1);

    // The steps are as tall as the field's box, and the caption beside them names it.
    const int fieldHeight = m_quantity->fieldGeometry().height();
    m_decrease->setFixedSize(fieldHeight, fieldHeight);
    m_increase->setFixedSize(fieldHeight, fieldHeight);
    m_quantity->setFixedWidth(quantityWidth);
    m_caption->setFixedHeight(fieldHeight);
    m_caption->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    auto* stepper = new QHBoxLayout;
    stepper->setSpacing(Theme::Spacing::xs);
    stepper->addWidget(m_caption, 1, Qt::AlignTop);
    stepper->addWidget(m_decrease, 0, Qt::AlignTop);
    stepper->addWidget(m_quantity, 0, Qt::AlignTop);
    stepper->addWidget(m_increase, 0, Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, Theme::Spacing::xs, 0, 0);
    layout->setSpacing(Theme::Spacing::xs);
    layout->addLayout(head);
    layout->addLayout(stepper);

    connect(m_quantity->lineEdit(), &QLineEdit::textEdited, this,
        [this](const QString& text) { emit quantityTyped(m_productId, amountFromText(text).value_or(0)); });
    // Enter is forwarded without a quantity; the typed value has already gone out with textEdited.
    connect(m_quantity->lineEdit(), &QLineEdit::returnPressed, this, &ReturnLineRow::submitted);
    connect(m_decrease, &QAbstractButton::clicked, this, [this] { emit stepRequested(m_productId, -1); });
    connect(m_increase, &QAbstractButton::clicked, this, [this] { emit stepRequested(m_productId, 1); });
    retranslate();
    drawPicture();
}

QString ReturnLineRow::name() const
{
    return m_name->text();
}

QString ReturnLineRow::detailText() const
{
    return m_detail->text();
}

void ReturnLineRow::showQuantity(double quantity)
{
    // The field is rewritten only when its parsed text differs from the kept quantity, so text
    // that already means that quantity stays as typed. A clamped value replaces it: typing 5 where
    // 2 remain shows "2".
    const double shown = amountFromText(m_quantity->text()).value_or(0);
    if (shown != quantity)
        m_quantity->setText(ReturnDraft::quantityText(quantity));
}

void ReturnLineRow::setEditable(bool editable)
{
    // Only the stepper is toggled; the name, detail and caption labels stay enabled.
    for (QWidget* part : std::initializer_list<QWidget*> { m_decrease, m_quantity, m_increase })
        part->setEnabled(editable);
}

void ReturnLineRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ReturnLineRow::retranslate()
{
    // A deleted product shows a translated placeholder, which the accessible names below and the
    // letter picture then use as well.
    const QString name
        = m_product.isEmpty() ? t(QStringLiteral("message422")) : m_product.value(QStringLiteral("name")).toString();
    m_name->setText(name);
    // Example: sold 3 and 1.5 left shows "×3 · " then the formatted price, then the remaining
    // label, then ": 1.5", written with the language's decimal mark.
    m_detail->setText(u'×' + ReturnDraft::quantityText(m_line.value(QStringLiteral("quantity")).toDouble())
        + QStringLiteral(" · ") + formatCurrency(m_line.value(QStringLiteral("selling_price")).toDouble())
        + QStringLiteral(" · ") + t(QStringLiteral("ret.remaining")) + QStringLiteral(": ")
        + ReturnDraft::quantityText(m_remaining));
    m_caption->setText(t(QStringLiteral("ret.returnQty")));
    // The field has no visible label of its own, so it takes the caption's text as its accessible
    // name.
    m_quantity->lineEdit()->setAccessibleName(m_caption->text());
    m_decrease->setAccessibleName(t(QStringLiteral("pos.decrease")) + u' ' + name);
    m_increase->setAccessibleName(t(QStringLiteral("pos.increase")) + u' ' + name);
    // The tooltips repeat the accessible names, so they also carry the product name.
    m_decrease->setToolTip(m_decrease->accessibleName());
    m_increase->setToolTip(m_increase->accessibleName());
}

void ReturnLineRow::drawPicture()
{
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels and tagged with the ratio so it stays sharp on
    // high-density screens; the photo is requested at that same pixel size.
    QPixmap picture(QSize(pictureSide, pictureSide) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, pictureSide, pictureSide);
    const QPixmap photo
        = m_product.isEmpty() ? QPixmap() : ProductPhoto::square(m_product, int(pictureSide * ratio), this);
    if (!photo.isNull())
        painter.drawPixmap(box, photo, QRectF(photo.rect()));
    else
        ProductPhoto::paintLetter(painter, box, m_name->text(), Theme::Radius::sm);
    painter.end();
    m_picture->setPixmap(picture);
}
