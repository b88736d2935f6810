#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <functional>

class LocalStore;
class ReportHistory;

// The business figures of a period, computed on demand from the stored records: sales,
// profit, trend, previous period, recent sales, offers, product profits; and the period-free
// debts and stock. Every period report takes a filter {dateRange, customStartDate,
// customEndDate} and fails with "Invalid reporting range" when it names no valid period.
class ReportsService
{
public:
    explicit ReportsService(LocalStore& store);

    QJsonObject getSalesReport(const QJsonObject& filter);
    QJsonObject getProfitReport(const QJsonObject& filter);
    QJsonObject getTrendReport(const QJsonObject& filter);
    QJsonValue getPreviousPeriodFigures(const QJsonObject& filter);
    QJsonArray getRecentSales(const QJsonObject& filter, int limit = 20);
    QJsonObject getOutstandingDebts();
    QJsonArray getOfferImpact(const QJsonObject& filter);
    QJsonObject getProductProfits(const QJsonObject& filter);
    QJsonObject getInventoryReport();

private:
    QJsonObject salesReportOver(ReportHistory& history, qint64 start, qint64 end);
    QJsonObject profitReportOver(ReportHistory& history, qint64 start, qint64 end);
    template <typename Fn> auto read(Fn&& fn);

    LocalStore& m_store;
};
