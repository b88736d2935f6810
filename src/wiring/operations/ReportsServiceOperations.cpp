/*
 * Maps reports.* names onto the static reporting periods, the reports service and, last, the
 * analytics service. The range calculations use no service set. Each report takes a filter object,
 * and the recent-sales report also takes a count. When no reading time is given, ReportingPeriods
 * chooses it rather than this code.
 */
#include "wiring/operations/ReportsServiceOperations.h"

#include "features/reports/services/AnalyticsService.h"
#include "features/reports/services/ReportingPeriods.h"
#include "features/reports/services/ReportsService.h"
#include "services/ServiceSet.h"
#include "wiring/ServiceOperations.h"

#include <optional>

namespace {

// Null or absent: the clock's time.
std::optional<qint64> nowArgument(const OperationArguments& args, int index)
{
    // Unlike optionalInteger, this returns an empty optional instead of reading the clock here. A
    // present value must still be a whole number within ±2^53.
    const QJsonValue value = args.value(index);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return args.integer(index);
}

} // namespace

void registerReportsServiceOperations(ServiceOperationRegistry& registry)
{
    using Args = OperationArguments;
    registry.add(QStringLiteral("reports.getReportingRange"), [](ServiceSet&, const Args& a) -> QJsonValue {
        // The third and fourth arguments are passed raw, as undefined when absent, for
        // ReportingPeriods to interpret.
        return ReportingPeriods::range(a.string(0), nowArgument(a, 1), a.value(2), a.value(3));
    });
    registry.add(QStringLiteral("reports.getPreviousReportingRange"), [](ServiceSet&, const Args& a) -> QJsonValue {
        // Takes the same arguments as the current range.
        return ReportingPeriods::previousRange(a.string(0), nowArgument(a, 1), a.value(2), a.value(3));
    });
    registry.add(QStringLiteral("reports.getSalesReport"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.reports->getSalesReport(a.object(0)); });
    registry.add(QStringLiteral("reports.getProfitReport"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.reports->getProfitReport(a.object(0)); });
    registry.add(QStringLiteral("reports.getTrendReport"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.reports->getTrendReport(a.object(0)); });
    registry.add(QStringLiteral("reports.getPreviousPeriodFigures"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.reports->getPreviousPeriodFigures(a.object(0)); });
    registry.add(QStringLiteral("reports.getRecentSales"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        // The count defaults to 20. A very large count is clamped into int range rather than
        // refused.
        return s.reports->getRecentSales(a.object(0), a.optionalCount(1, 20));
    });
    registry.add(QStringLiteral("reports.getOutstandingDebts"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.reports->getOutstandingDebts(); });
    registry.add(QStringLiteral("reports.getOfferImpact"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.reports->getOfferImpact(a.object(0)); });
    registry.add(QStringLiteral("reports.getProductProfits"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.reports->getProductProfits(a.object(0)); });
    // Takes no arguments.
    registry.add(QStringLiteral("reports.getInventoryReport"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.reports->getInventoryReport(); });
    // Registered here under the analytics prefix, and it calls the analytics service with one
    // filter object.
    registry.add(QStringLiteral("analytics.getDashboardMetrics"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.analytics->getDashboardMetrics(a.object(0)); });
}
