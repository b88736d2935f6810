/*
 * Builds one alert card from a product's JSON. Both the stock line and the sold-out badge are
 * always created, and the kind decides which one shows. Every text is set in retranslate, which
 * the constructor calls once and each language change calls again. The card therefore follows the
 * current language without being rebuilt.
 */
#include "features/inventory/ui/StockAlertCard.h"

#include "app/DirectionalText.h"
#include "app/Translator.h"
#include "features/pos/services/QuantityText.h"
#include "features/products/services/StockRules.h"
#include "shell/kit/Badge.h"
#include "shell/kit/ThemedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

StockAlertCard::StockAlertCard(const QJsonObject& product, Kind kind, QWidget* parent)
    : Card(parent)
    , m_product(product)
    , m_kind(kind)
    , m_name(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_stock(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::warning, ThemedLabel::Placement::Start))
    , m_badge(new Badge(QString(), Badge::Variant::Danger))
{
    setObjectName(QStringLiteral("stockAlertCard"));
    m_name->setObjectName(QStringLiteral("alertProductName"));
    m_stock->setObjectName(QStringLiteral("alertStock"));
    m_badge->setObjectName(QStringLiteral("alertOutBadge"));

    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::Spacing::sm);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(Theme::Spacing::xs);
    texts->addWidget(m_name);
    texts->addWidget(m_stock);
    row->addLayout(texts, 1);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(row);
    // Only one of the two is visible, and statusText reads the visible one by the same kind test.
    m_stock->setVisible(kind == Kind::Low);
    m_badge->setVisible(kind == Kind::Out);
    retranslate();
}

QString StockAlertCard::productId() const
{
    return m_product.value(QStringLiteral("id")).toString();
}

QString StockAlertCard::nameText() const
{
    return m_name->text();
}

QString StockAlertCard::statusText() const
{
    return m_kind == Kind::Low ? m_stock->text() : m_badge->text();
}

void StockAlertCard::changeEvent(QEvent* event)
{
    Card::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// Reads straight from the stored product JSON, so the card shows the figures it was built with
// until the screen rebuilds it.
void StockAlertCard::retranslate()
{
    m_name->setText(m_product.value(QStringLiteral("name")).toString());
    // Both quantities are isolated left to right so they keep their order inside a right-to-left
    // line; stock 3 against a threshold of 5 gives "3", a space, the translated text, a space,
    // then "5".
    m_stock->setText(leftToRightIsolated(formatQuantity(m_product.value(QStringLiteral("stock_quantity")).toDouble()))
        + QLatin1Char(' ') + t(QStringLiteral("message150")) + QLatin1Char(' ')
        + leftToRightIsolated(formatQuantity(lowStockThreshold(m_product))));
    m_badge->setText(t(QStringLiteral("message153")));
}
