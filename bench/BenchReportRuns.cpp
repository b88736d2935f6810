/*
 * Measures dashboard and report load times, and the cost of purging one calendar month of sales,
 * on a data directory opened through BenchShop. Each run opens its own shop, times each call with
 * a Stopwatch, collects the times into Samples and returns them as JSON. Every check goes through
 * require, so a wrong answer throws instead of giving a figure. reportLoads checks that the
 * dashboard, the seven report calls and the stored sale count agree. monthPurge checks that the
 * purge removed exactly the month's sales and left the cash balance unchanged.
 */
#include "BenchRuns.h"
#include "BenchShop.h"
#include "Samples.h"
#include "Stopwatch.h"
#include "app/Clock.h"
#include "features/cash/services/CashRepository.h"
#include "features/reports/services/AnalyticsService.h"
#include "features/reports/services/ReportingPeriods.h"
#include "features/reports/services/ReportsService.h"
#include "features/sales/services/SalesRepository.h"
#include "store/WebKeys.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {

// Builds a filter that holds only a dateRange key, such as "30days" or "all".
QJsonObject benchFilter(const char* key)
{
    return { { QStringLiteral("dateRange"), QLatin1String(key) } };
}

// What the reports screen asks for on every load: seven reports of one period.
int sevenReportCalls(ServiceSet& set, const QJsonObject& filter)
{
    // Only the sales report's total is kept. The other six results are thrown away, because the
    // caller times the whole set and checks only the sale count.
    const QJsonObject sales = set.reports->getSalesReport(filter);
    set.reports->getProfitReport(filter);
    set.reports->getInventoryReport();
    set.reports->getRecentSales(filter, 20);
    set.reports->getTrendReport(filter);
    set.reports->getOutstandingDebts();
    set.reports->getPreviousPeriodFigures(filter);
    // totalSales serves as the period's sale count, which reportLoads compares with the
    // dashboard's salesCount or with the stored total.
    return sales.value(QStringLiteral("totalSales")).toInt();
}

} // namespace

namespace BenchRuns {

QJsonObject reportLoads(const QString& dataDirectory, int samples)
{
    BenchShop shop(dataDirectory);
    // The stored sale count is read before any timing. Every "all" load must report exactly this
    // many sales.
    const qint64 stored = shop.count(WebKeys::sales);
    const QJsonObject range = ReportingPeriods::range(QStringLiteral("30days"));

    // The first call after opening fills the collection caches: the cold figure.
    Stopwatch firstClock;
    // The dashboard gets the 30-day range object, while the reports get a filter that names the
    // period. Both must count the same sales.
    const QJsonObject first = shop.call([range](ServiceSet& set) { return set.analytics->getDashboardMetrics(range); });
    const double firstMs = firstClock.elapsedMs();
    // With no sale in the last 30 days, every later count check would pass trivially at zero, so
    // the run stops here.
    require(first.value(QStringLiteral("salesCount")).toInt() > 0, "the last 30 days hold no sale");

    Samples dashboard;
    Samples monthLoads;
    Samples allLoads;
    Samples inventory;
    for (int i = 0; i < samples; ++i) {
        Stopwatch clock;
        const QJsonObject metrics
            = shop.call([range](ServiceSet& set) { return set.analytics->getDashboardMetrics(range); });
        dashboard.add(clock.elapsedMs());
        // Each warm call must give exactly the cold call's count, so caching cannot change the
        // answer unnoticed.
        require(metrics.value(QStringLiteral("salesCount")) == first.value(QStringLiteral("salesCount")),
            "the dashboard's count changed between calls");
    }
    for (int i = 0; i < samples; ++i) {
        Stopwatch clock;
        const int count = shop.call([](ServiceSet& set) { return sevenReportCalls(set, benchFilter("30days")); });
        monthLoads.add(clock.elapsedMs());
        // The reports' "30days" filter must count the same sales as the dashboard's range.
        require(count == first.value(QStringLiteral("salesCount")).toInt(), "the reports and the dashboard disagree");
    }
    for (int i = 0; i < samples; ++i) {
        Stopwatch clock;
        const int count = shop.call([](ServiceSet& set) { return sevenReportCalls(set, benchFilter("all")); });
        allLoads.add(clock.elapsedMs());
        require(count == stored, "the \"all\" report missed stored sales");
    }
    for (int i = 0; i < samples; ++i) {
        Stopwatch clock;
        const QJsonObject report = shop.call([](ServiceSet& set) { return set.reports->getInventoryReport(); });
        inventory.add(clock.elapsedMs());
        require(report.value(QStringLiteral("totalProducts")).toInt() > 0, "the inventory report counts no product");
    }
    // sales is the stored count, so the timings can be read against the size of the dataset.
    return { { QStringLiteral("dashboardFirstMs"), firstMs }, { QStringLiteral("dashboard"), dashboard.toJson() },
        { QStringLiteral("seven30days"), monthLoads.toJson() }, { QStringLiteral("sevenAll"), allLoads.toJson() },
        { QStringLiteral("inventory"), inventory.toJson() }, { QStringLiteral("sales"), stored } };
}

QJsonObject monthPurge(const QString& dataDirectory)
{
    BenchShop shop(dataDirectory);
    // The calendar month six months back: well inside the three years of history.
    const QDate today = QDateTime::fromMSecsSinceEpoch(Clock::nowMs()).date();
    // The first day of the current month, moved back six months; addMonths adjusts the year when
    // needed, so month 2 becomes month 8 of the year before.
    const QDate month = QDate(today.year(), today.month(), 1).addMonths(-6);
    const qint64 start = month.startOfDay().toMSecsSinceEpoch();
    // end is the first moment of the next month. The report filter uses end − 1 as its last
    // millisecond, while the purge is given start and end as they are.
    const qint64 end = month.addMonths(1).startOfDay().toMSecsSinceEpoch();
    const QJsonObject filter { { QStringLiteral("dateRange"), QStringLiteral("custom") },
        { QStringLiteral("customStartDate"), start }, { QStringLiteral("customEndDate"), end - 1 } };
    const int inMonth = shop.call([filter](ServiceSet& set) {
        return set.reports->getSalesReport(filter).value(QStringLiteral("totalSales")).toInt();
    });
    // The counts and the balance are read before the stopwatch starts, so ms covers only the
    // purge.
    const qint64 before = shop.count(WebKeys::sales);
    const double balanceBefore = shop.call([](ServiceSet& set) { return set.cash->getBalance(); });

    Stopwatch clock;
    const QJsonObject result
        = shop.call([start, end](ServiceSet& set) { return set.sales->purgeSalesPeriod(start, end); });
    const double ms = clock.elapsedMs();

    // The checks run after the timing, so they add nothing to ms.
    require(inMonth > 0, "the month holds no sale");
    require(result.value(QStringLiteral("sales")).toInt() == inMonth, "the purge did not report the month's sales");
    require(shop.count(WebKeys::sales) == before - inMonth, "the month's sales are not all gone");
    const double balance = shop.call([](ServiceSet& set) { return set.cash->getBalance(); });
    // Balances are compared in hundredths after rounding, so tiny floating errors do not fail the
    // check: 1234.5 and 1234.4999999 both give 123450.
    require(std::llround(balance * 100) == std::llround(balanceBefore * 100), "the month's clean-up moved the drawer");
    return { { QStringLiteral("ms"), ms }, { QStringLiteral("sales"), inMonth } };
}

} // namespace BenchRuns
