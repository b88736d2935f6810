/*
 * Builds the stock report: a hint, seven stat cards in a two-column grid, a card holding a bar
 * chart and rows of the most stocked products, and a card listing stock by unit. The constructor
 * lays this out once, and display refills every part from the inventory object of the reports
 * data, re-applying translated titles first. Money figures go through maskMoney with the hidden
 * flag, while counts are shown as they are. The row accessors read the row texts back from the two
 * list layouts.
 */
#include "features/reports/ui/StockReportPanel.h"

#include "app/CurrencyFormat.h"
#include "app/Translator.h"
#include "features/reports/ui/BarChart.h"
#include "features/reports/ui/ReportRows.h"
#include "features/reports/ui/ReportsData.h"
#include "features/settings/services/PrivacyPin.h"
#include "shell/kit/Card.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/StatCard.h"
#include "shell/kit/ThemedLabel.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QVBoxLayout>

namespace {

// Only the first eight products of topStockedProducts become bars, but every product still gets a
// row.
constexpr int kChartedProducts = 8;

} // namespace

StockReportPanel::StockReportPanel(QWidget* parent)
    : QWidget(parent)
    , m_hint(ThemedLabel::hint())
    , m_value(new StatCard)
    , m_products(new StatCard)
    , m_low(new StatCard)
    , m_out(new StatCard)
    , m_units(new StatCard)
    , m_retail(new StatCard)
    , m_potential(new StatCard)
    , m_topTitle(ReportRows::title())
    , m_chart(new BarChart)
    , m_top(new QVBoxLayout)
    , m_unitTitle(ReportRows::title())
    , m_unitsList(new QVBoxLayout)
{
    setObjectName(QStringLiteral("stockReport"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::Spacing::md);
    column->addWidget(m_hint);
    auto* figures = new QGridLayout;
    figures->setSpacing(Theme::Spacing::md);
    const QList<StatCard*> cards { m_value, m_products, m_low, m_out, m_units, m_retail, m_potential };
    // Cards fill two columns row by row: card i goes to row i / 2, column i % 2, so the seventh
    // card (index 6) sits alone at row 3, column 0.
    for (int i = 0; i < cards.size(); ++i)
        figures->addWidget(cards.at(i), i / 2, i % 2);
    column->addLayout(figures);
    m_topCard = ReportRows::listCard(m_topTitle, m_top);
    // The chart is inserted at position 1 of the card's content layout rather than appended after
    // the rows.
    m_topCard->contentLayout()->insertWidget(1, m_chart);
    column->addWidget(m_topCard);
    m_unitCard = ReportRows::listCard(m_unitTitle, m_unitsList);
    column->addWidget(m_unitCard);
    column->addStretch(1);
    // Titles are set here too, so the panel has text before the first display call.
    retranslate();
}

void StockReportPanel::display(const ReportsData& data, bool hidden)
{
    // Titles are re-read on every display, so a language change shows on the next refresh.
    retranslate();
    const QJsonObject& stock = data.inventory;
    const auto money = [&stock, hidden](const char* field) {
        return maskMoney(hidden, formatCurrency(stock.value(QLatin1String(field)).toDouble()));
    };
    const auto count
        = [&stock](const char* field) { return ReportRows::countText(stock.value(QLatin1String(field)).toDouble()); };
    m_value->setValue(money("totalStockValue"));
    m_products->setValue(count("totalProducts"));
    m_low->setValue(count("lowStockProducts"));
    // The out-of-stock card turns Danger only when the count is above zero; zero or a missing
    // field stays Neutral.
    const bool anyOut = stock.value(QStringLiteral("outOfStockProducts")).toDouble() > 0;
    m_out->setValue(count("outOfStockProducts"), anyOut ? StatCard::Kind::Danger : StatCard::Kind::Neutral);
    m_units->setValue(count("totalUnitsInStock"));
    m_retail->setValue(money("totalRetailValue"));
    // Potential profit is always shown with the Success kind, whatever its sign.
    m_potential->setValue(money("potentialProfit"), StatCard::Kind::Success);

    // Old rows are removed before refilling, so repeated display calls do not stack rows.
    clearLayout(m_top);
    const QJsonArray top = stock.value(QStringLiteral("topStockedProducts")).toArray();
    QList<BarChart::Item> bars;
    for (const QJsonValue& value : top) {
        const QJsonObject product = value.toObject();
        const QString name = product.value(QStringLiteral("name")).toString();
        const double costValue = product.value(QStringLiteral("costValue")).toDouble();
        if (bars.size() < kChartedProducts)
            bars.append({ name, costValue });
        // Each row shows the quantity as a count, then " × ", then the cost value; only the cost
        // value is masked.
        ReportRows::add(m_top, name,
            ReportRows::countText(product.value(QStringLiteral("quantity")).toDouble()) + QStringLiteral(" × ")
                + maskMoney(hidden, formatCurrency(costValue)));
    }
    m_chart->setItems(bars);
    // An empty list hides the whole card, chart included.
    m_topCard->setVisible(!top.isEmpty());

    clearLayout(m_unitsList);
    const QJsonArray units = stock.value(QStringLiteral("stockByUnit")).toArray();
    for (const QJsonValue& value : units) {
        const QJsonObject unit = value.toObject();
        // The right-hand text is the translated sale-count phrase filled with the unit's count,
        // then " · ", then the total quantity of that unit.
        ReportRows::add(m_unitsList, unit.value(QStringLiteral("unit")).toString(),
            t(QStringLiteral("reports.saleCount"),
                { { QStringLiteral("count"), unit.value(QStringLiteral("count")).toDouble() } })
                + QStringLiteral(" · ")
                + ReportRows::countText(unit.value(QStringLiteral("totalQuantity")).toDouble()));
    }
    // As with the top card, no units means the card is hidden.
    m_unitCard->setVisible(!units.isEmpty());
}

bool StockReportPanel::showsTopStocked() const
{
    // isHidden reads the card's own flag, so the answer holds even while the panel itself is not
    // on screen.
    return !m_topCard->isHidden();
}

QStringList StockReportPanel::topRows() const
{
    return ReportRows::texts(m_top);
}

QStringList StockReportPanel::unitRows() const
{
    return ReportRows::texts(m_unitsList);
}

void StockReportPanel::retranslate()
{
    m_hint->setText(t(QStringLiteral("reports.stockHint")));
    m_value->setTitle(t(QStringLiteral("message415")));
    m_products->setTitle(t(QStringLiteral("message416")));
    m_low->setTitle(t(QStringLiteral("message417")));
    m_out->setTitle(t(QStringLiteral("message418")));
    m_units->setTitle(t(QStringLiteral("reports.unitsInStock")));
    m_retail->setTitle(t(QStringLiteral("reports.stockRetailValue")));
    m_potential->setTitle(t(QStringLiteral("reports.potentialProfit")));
    m_topTitle->setText(t(QStringLiteral("reports.topStocked")));
    m_unitTitle->setText(t(QStringLiteral("reports.stockByUnit")));
}
