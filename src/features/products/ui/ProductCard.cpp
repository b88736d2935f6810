/*
 * Builds one catalogue row from a product object. The constructor lays out the widgets once.
 * retranslate fills every text from the stored product; it runs at construction, on a language
 * change and each time "view more" toggles. updateActions chooses which controls show, from two
 * flags: selection mode and expanded. A left click released inside the card either toggles the
 * check box, in selection mode, or emits pressed.
 */
#include "features/products/ui/ProductCard.h"

#include "app/CurrencyFormat.h"
#include "app/Money.h"
#include "app/Translator.h"
#include "features/pos/services/QuantityText.h"
#include "features/products/services/PromotionalPrice.h"
#include "features/products/services/StockRules.h"
#include "features/products/ui/ProductThumbnail.h"
#include "features/settings/services/PrivacyPin.h"
#include "shell/kit/Badge.h"
#include "shell/kit/Button.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// Every label on the card is start-placed, so text begins at the reading edge in either writing
// direction.
ThemedLabel* label(Theme::TextStyle style, Theme::ColorName color)
{
    return new ThemedLabel(style, color, ThemedLabel::Placement::Start);
}

} // namespace

// The card reads only its own copy of the product and the privacy flag it was built with, so
// showing changed data or a new privacy setting needs a new card.
ProductCard::ProductCard(const QJsonObject& product, bool privacyHidden, QWidget* parent)
    : Card(parent)
    , m_product(product)
    , m_hidden(privacyHidden)
    , m_name(label(Theme::TextStyle::Body, &Theme::Colors::textPrimary))
    , m_sku(label(Theme::TextStyle::Caption, &Theme::Colors::textSecondary))
    , m_stock(new Badge)
    , m_threshold(label(Theme::TextStyle::Caption, &Theme::Colors::textMuted))
    , m_price(label(Theme::TextStyle::Body, &Theme::Colors::textPrimary))
    , m_regularPrice(label(Theme::TextStyle::Caption, &Theme::Colors::textMuted))
    , m_cost(label(Theme::TextStyle::Caption, &Theme::Colors::textSecondary))
    , m_profit(label(Theme::TextStyle::Caption, &Theme::Colors::success))
    , m_more(new Button(QString(), Button::Variant::Ghost))
    , m_edit(new Button(QString(), Button::Variant::Secondary))
    , m_delete(new Button(QString(), Button::Variant::Ghost))
    , m_check(new QCheckBox)
{
    // The whole card is clickable through mouseReleaseEvent, so the pointer shows a hand anywhere
    // on it.
    setCursor(Qt::PointingHandCursor);
    // One dense row: identity on the reading side, then stock, price and margin in columns of a
    // fixed width, so a screen shows a dozen products and the figures line up from row to row.
    contentLayout()->setContentsMargins(Theme::Spacing::sm, Theme::Spacing::xs, Theme::Spacing::sm, Theme::Spacing::xs);
    contentLayout()->setSpacing(Theme::Spacing::xs);
    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::Spacing::sm);
    row->addWidget(m_check);
    row->addWidget(new ProductThumbnail(product));
    auto* identity = new QVBoxLayout;
    identity->setSpacing(0);
    identity->addWidget(m_name);
    identity->addWidget(m_sku);
    // Only the identity column stretches, so a long name takes the spare width while the stock,
    // price and margin columns stay at their minimum widths.
    row->addLayout(identity, 1);
    auto* stock = new QVBoxLayout;
    stock->setSpacing(0);
    stock->addWidget(m_stock, 0, Qt::AlignLeading);
    stock->addWidget(m_threshold);
    row->addLayout(stock);
    auto* prices = new QVBoxLayout;
    prices->setSpacing(0);
    prices->addWidget(m_price);
    prices->addWidget(m_regularPrice);
    row->addLayout(prices);
    auto* margin = new QVBoxLayout;
    margin->setSpacing(0);
    margin->addWidget(m_cost);
    margin->addWidget(m_profit);
    row->addLayout(margin);
    // Figures never wrap, so each stays on one line inside its fixed-width column.
    for (ThemedLabel* figure : { m_price, m_regularPrice, m_cost, m_profit, m_threshold })
        figure->setWordWrap(false);
    // Fixed column widths keep every row's figures under one another.
    m_threshold->setMinimumWidth(110);
    m_price->setMinimumWidth(150);
    m_cost->setMinimumWidth(150);
    for (Button* button : { m_more, m_edit, m_delete })
        button->setSize(Button::Size::Small);
    // The "view more" button sits at the trailing end of the row.
    row->addWidget(m_more);
    contentLayout()->addLayout(row);
    // Only while expanded (never in selection mode): edit, and a quiet delete that still asks first.
    auto* actions = new QHBoxLayout;
    // The stretch pushes edit and delete to the trailing edge, under the "view more" button.
    actions->addStretch(1);
    actions->addWidget(m_edit);
    actions->addWidget(m_delete);
    contentLayout()->addLayout(actions);

    // The regular price is struck through because it only shows next to a lower effective price.
    QFont struck = m_regularPrice->font();
    struck.setStrikeOut(true);
    m_regularPrice->setFont(struck);

    // Flipping the expanded state needs both calls: retranslate swaps the button's "more" or
    // "less" title, and updateActions shows or hides edit and delete.
    connect(m_more, &QAbstractButton::clicked, this, [this] {
        m_expanded = !m_expanded;
        retranslate();
        updateActions();
    });
    connect(m_edit, &QAbstractButton::clicked, this, &ProductCard::editRequested);
    connect(m_delete, &QAbstractButton::clicked, this, &ProductCard::deleteRequested);
    connect(m_check, &QCheckBox::toggled, this, &ProductCard::selectionToggled);
    // Both flags start false, so the first pass hides the check box, edit and delete and shows
    // only "view more".
    retranslate();
    updateActions();
}

QString ProductCard::productId() const
{
    // Empty when the product has no id or the id is not a string.
    return m_product.value(QStringLiteral("id")).toString();
}

void ProductCard::setSelectionMode(bool selecting)
{
    m_selecting = selecting;
    updateActions();
}

void ProductCard::setSelected(bool selected)
{
    // Blocking the box's signals keeps a selection set from code from emitting selectionToggled;
    // only user toggles are relayed.
    QSignalBlocker block(m_check);
    m_check->setChecked(selected);
}

bool ProductCard::isSelected() const
{
    return m_check->isChecked();
}

void ProductCard::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handler runs first. Only left-button releases that end inside the card count, so
    // pressing and then dragging off the card does nothing.
    Card::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // In selection mode a click anywhere toggles the box, which emits selectionToggled through the
    // connection in the constructor.
    if (m_selecting)
        m_check->toggle();
    else
        emit pressed();
}

void ProductCard::changeEvent(QEvent* event)
{
    Card::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ProductCard::retranslate()
{
    // Every money figure goes through here, so privacy mode masks all amounts on the card.
    const auto money = [this](double amount) { return maskMoney(m_hidden, formatCurrency(amount)); };
    m_name->setText(m_product.value(QStringLiteral("name")).toString());
    const QString sku = m_product.value(QStringLiteral("sku")).toString();
    // A product without an SKU shows a fallback text instead of a blank line.
    m_sku->setText(sku.isEmpty() ? t(QStringLiteral("message303")) : sku);

    // A missing count reads as 0.
    const double stock = m_product.value(QStringLiteral("stock_quantity")).toDouble();
    // The order of cases matters. An untracked product is neutral whatever its count. A count of
    // exactly 0 is danger. Any other count shows as a number: warning when low, danger when
    // isOutOfStock reports it, success otherwise.
    if (!tracksStock(m_product)) {
        m_stock->setText(t(QStringLiteral("stock.untracked")));
        m_stock->setVariant(Badge::Variant::Neutral);
    } else if (stock == 0) {
        m_stock->setText(t(QStringLiteral("message153")));
        m_stock->setVariant(Badge::Variant::Danger);
    } else {
        m_stock->setText(formatQuantity(stock));
        m_stock->setVariant(isLowStock(m_product) ? Badge::Variant::Warning
                : isOutOfStock(m_product)         ? Badge::Variant::Danger
                                                  : Badge::Variant::Success);
    }
    // The threshold line only shows for products that track stock.
    m_threshold->setVisible(tracksStock(m_product));
    m_threshold->setText(t(QStringLiteral("stock.threshold"),
        { { QStringLiteral("count"), formatQuantity(lowStockThreshold(m_product)) } }));

    const double price = m_product.value(QStringLiteral("selling_price")).toDouble();
    const double cost = m_product.value(QStringLiteral("cost_price")).toDouble();
    const bool promoted = productHasDiscount(m_product);
    // The main price is the effective price, which may be promotional. The struck regular price
    // shows only when productHasDiscount is true.
    m_price->setText(t(QStringLiteral("message304")) + QLatin1Char(' ') + money(getEffectiveProductPrice(m_product)));
    m_regularPrice->setText(money(price));
    m_regularPrice->setVisible(promoted);
    m_cost->setText(t(QStringLiteral("message305")) + QLatin1Char(' ') + money(cost));
    // A cost of 0 means the margin is unknown, not a full profit. Otherwise profit is the regular
    // selling price less cost, rounded to money. For example, price 12.5 and cost 10 give 2.5 in
    // success colour, while cost 14 gives -1.5 in danger colour. A profit of exactly 0 also shows
    // as danger.
    if (cost == 0) {
        m_profit->setText(t(QStringLiteral("product.profitUnknown")));
        m_profit->setColorName(&Theme::Colors::textMuted);
    } else {
        const double profit = roundMoney(price - cost);
        m_profit->setText(t(QStringLiteral("message306")) + QLatin1Char(' ') + money(profit));
        m_profit->setColorName(profit > 0 ? &Theme::Colors::success : &Theme::Colors::danger);
    }
    // This title is why the expand toggle calls retranslate.
    m_more->setTitle(t(m_expanded ? QStringLiteral("product.viewLess") : QStringLiteral("product.viewMore")));
    m_edit->setTitle(t(QStringLiteral("message018")));
    m_delete->setTitle(t(QStringLiteral("message019")));
}

void ProductCard::updateActions()
{
    // Selection mode hides all three action buttons but keeps the expanded flag, so leaving
    // selection mode brings edit and delete back if the card was expanded.
    m_check->setVisible(m_selecting);
    m_more->setVisible(!m_selecting);
    m_edit->setVisible(!m_selecting && m_expanded);
    m_delete->setVisible(!m_selecting && m_expanded);
}
