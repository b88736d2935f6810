#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

// The seven answers one load of the reports screen asks for, for one filter.
struct ReportsData
{
    QJsonObject filter;
    QJsonObject sales;
    QJsonObject profit;
    QJsonObject inventory;
    QJsonArray recentSales;
    QJsonObject trend;
    QJsonObject debts;
    QJsonValue previous; // null when the period has none
};
