#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// How the reports read the figures of stored records: a missing or non-numeric field counts as 0.
namespace SaleFigures {

double number(const QJsonValue& value);
// net_amount, else total_amount, else 0.
double saleAmount(const QJsonObject& sale);
// gross_profit, else sale amount − total_cost.
double saleProfit(const QJsonObject& sale);
// "CARD" or "DEBT" as paid, "CASH" for anything else.
QString paymentGroup(const QJsonObject& sale);
// The three payment groups in the order the reports list them.
const QStringList& paymentGroups();

// Two decimals, halves away from zero (margins, baskets).
double roundAwayFromZero2(double value);
// Two decimals, halves toward +infinity.
double roundUp2(double value);

} // namespace SaleFigures
