#pragma once

#include <QJsonObject>

class LocalStore;

// The dashboard's key figures for a range {startDate, endDate}.
class AnalyticsService
{
public:
    explicit AnalyticsService(LocalStore& store);

    // revenue, cogs, grossProfit, totalExpenses, netProfit, profitMargin, salesCount,
    // averageBasketValue, and currentStockValue, which is today's whatever the range.
    QJsonObject getDashboardMetrics(const QJsonObject& range);

private:
    LocalStore& m_store;
};
