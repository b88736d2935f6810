/*
 * Reads sale and expense figures leniently and sorts payment methods into three groups, so a
 * malformed record yields 0 instead of failing a report.
 */
#include "features/reports/services/SaleFigures.h"

#include "app/Money.h"

#include <cmath>

namespace SaleFigures {

double number(const QJsonValue& value)
{
    // Strings, booleans, null, missing fields, NaN and infinities all become 0, so one such field
    // cannot turn a total into NaN.
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    return std::isfinite(number) ? number : 0;
}

double saleAmount(const QJsonObject& sale)
{
    const QJsonValue net = sale.value(QStringLiteral("net_amount"));
    // net_amount wins only when it is numeric. A non-numeric net_amount falls back to
    // total_amount.
    if (net.isDouble())
        return number(net);
    return number(sale.value(QStringLiteral("total_amount")));
}

double saleProfit(const QJsonObject& sale)
{
    const QJsonValue profit = sale.value(QStringLiteral("gross_profit"));
    // A non-numeric gross_profit falls back to the sale amount minus total_cost.
    if (profit.isDouble())
        return number(profit);
    return saleAmount(sale) - number(sale.value(QStringLiteral("total_cost")));
}

QString paymentGroup(const QJsonObject& sale)
{
    const QString method = sale.value(QStringLiteral("payment_method")).toString();
    if (method == QLatin1String("CARD") || method == QLatin1String("DEBT"))
        return method;
    return QStringLiteral("CASH");
}

const QStringList& paymentGroups()
{
    static const QStringList groups { QStringLiteral("CASH"), QStringLiteral("CARD"), QStringLiteral("DEBT") };
    return groups;
}

double roundAwayFromZero2(double value)
{
    // std::round rounds halves away from zero. For example, 0.125 becomes 12.5, then 13, then
    // 0.13, while -0.125 becomes -0.13.
    return std::round(value * 100) / 100;
}

double roundUp2(double value)
{
    return jsRound(value * 100) / 100;
}

} // namespace SaleFigures
