/*
 * Computes the dashboard figures for one range inside a single store transaction. The range is
 * validated, and the sales and expenses in it are read through ReportHistory. Revenue, cost, gross
 * profit and expenses are summed from those records, and the ratios are derived from the sums.
 * Stock value comes from the current product list, so the range does not affect it. Any
 * std::exception is logged and rethrown.
 */
#include "features/reports/services/AnalyticsService.h"

#include "features/reports/services/InventoryValuation.h"
#include "features/reports/services/ReportHistory.h"
#include "features/reports/services/ReportingPeriods.h"
#include "features/reports/services/SaleFigures.h"
#include "store/LocalStore.h"

#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcAnalytics, "tillvane.analytics")

AnalyticsService::AnalyticsService(LocalStore& store)
    : m_store(store)
{
}

QJsonObject AnalyticsService::getDashboardMetrics(const QJsonObject& range)
{
    try {
        // Validation runs before the transaction, so a missing, negative, non-finite or reversed
        // bound throws before any store access.
        const QJsonObject checked = ReportingPeriods::checkedRange(range);
        const qint64 start = ReportingPeriods::startOf(checked);
        const qint64 end = ReportingPeriods::endOf(checked);
        return m_store.transaction([&](StoreTransaction& transaction) {
            ReportHistory history(transaction);
            double revenue = 0;
            double cogs = 0;
            double gross = 0;
            const QList<QJsonObject> sales = history.salesIn(start, end);
            for (const QJsonObject& sale : sales) {
                revenue += SaleFigures::saleAmount(sale);
                cogs += SaleFigures::number(sale.value(QStringLiteral("total_cost")));
                gross += SaleFigures::saleProfit(sale);
            }
            double expenses = 0;
            for (const QJsonObject& expense : history.expensesIn(start, end))
                expenses += SaleFigures::number(expense.value(QStringLiteral("amount")));
            // Net profit is gross profit minus expenses: gross 500 and expenses 120 give 380.
            const double net = gross - expenses;
            const qsizetype count = sales.size();
            // profitMargin is net profit as a percentage of revenue, rounded to two places; 380 on
            // revenue 2000 gives 19. averageBasketValue is revenue per sale; 2000 over 8 sales
            // gives 250. Each is 0 when its divisor is zero, so an empty range never divides by
            // zero.
            return QJsonObject { { QStringLiteral("revenue"), revenue }, { QStringLiteral("cogs"), cogs },
                { QStringLiteral("grossProfit"), gross }, { QStringLiteral("totalExpenses"), expenses },
                { QStringLiteral("netProfit"), net },
                { QStringLiteral("profitMargin"),
                    revenue > 0 ? SaleFigures::roundAwayFromZero2(net / revenue * 100) : 0.0 },
                { QStringLiteral("salesCount"), count },
                { QStringLiteral("averageBasketValue"),
                    count > 0 ? SaleFigures::roundAwayFromZero2(revenue / double(count)) : 0.0 },
                { QStringLiteral("currentStockValue"), InventoryValuation::stockValue(history.products()) } };
        });
    } catch (const std::exception& error) {
        qCWarning(lcAnalytics) << "Error fetching dashboard metrics:" << error.what();
        // A bare throw rethrows the same exception object, so callers still see its original type.
        throw;
    }
}
