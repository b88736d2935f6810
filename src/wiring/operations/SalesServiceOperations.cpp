/*
 * Registers the sales.* operations. Most lambdas forward positional arguments to the sales
 * repository and return its result as JSON, or null where the repository call returns nothing.
 * sales.saleAmounts works differently. It uses no service, builds SaleAmountLine values from a
 * JSON array and runs the free saleAmounts calculation. amountsJson then turns that result into an
 * object.
 */
#include "wiring/operations/SalesServiceOperations.h"

#include "features/sales/services/SalesRepository.h"
#include "services/ServiceSet.h"
#include "wiring/ServiceOperations.h"

#include <QJsonObject>

namespace {
// Flattens a SaleAmountsResult into one key per total, plus a lines array that keeps the per-line
// values in the order the result holds them.
QJsonObject amountsJson(const SaleAmountsResult& result)
{
    QJsonArray lines;
    for (double share : result.lines)
        lines.append(share);
    return { { QStringLiteral("totalAmount"), result.totalAmount },
        { QStringLiteral("discountAmount"), result.discountAmount }, { QStringLiteral("netAmount"), result.netAmount },
        { QStringLiteral("totalCost"), result.totalCost }, { QStringLiteral("grossProfit"), result.grossProfit },
        { QStringLiteral("taxAmount"), result.taxAmount }, { QStringLiteral("taxPercent"), result.taxPercent },
        { QStringLiteral("lines"), lines } };
}
} // namespace

void registerSalesServiceOperations(ServiceOperationRegistry& registry)
{
    using Args = OperationArguments;
    registry.add(QStringLiteral("sales.createSale"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.sales->createSale(a.object(0)); });
    registry.add(QStringLiteral("sales.deleteSale"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        s.sales->deleteSale(a.string(0));
        return QJsonValue::Null;
    });
    registry.add(QStringLiteral("sales.purgeSalesHistory"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.sales->purgeSalesHistory(); });
    registry.add(QStringLiteral("sales.purgeSalesPeriod"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        return s.sales->purgeSalesPeriod(a.integer(0), a.integer(1));
    });
    registry.add(QStringLiteral("sales.getFirstSaleAt"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.sales->getFirstSaleAt(); });
    // The count argument is optional and falls back to 100 when not given.
    registry.add(QStringLiteral("sales.getAllSales"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.sales->getAllSales(a.optionalCount(0, 100)); });
    registry.add(QStringLiteral("sales.getSaleById"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.sales->getSaleById(a.string(0)); });
    registry.add(QStringLiteral("sales.getSaleItems"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.sales->getSaleItems(a.string(0)); });
    registry.add(QStringLiteral("sales.getAllSaleIds"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return QJsonArray::fromStringList(s.sales->getAllSaleIds()); });
    // Uses nothing from the service set; everything comes from the arguments.
    registry.add(QStringLiteral("sales.saleAmounts"), [](ServiceSet&, const Args& a) -> QJsonValue {
        QList<SaleAmountLine> lines;
        for (const QJsonValue& value : a.array(0)) {
            const QJsonObject line = value.toObject();
            // The field order must match the SaleAmountLine aggregate: quantity, unit price, line
            // discount, cost price.
            lines.append({ line.value(QStringLiteral("quantity")).toDouble(),
                line.value(QStringLiteral("unit_price")).toDouble(),
                line.value(QStringLiteral("line_discount")).toDouble(),
                line.value(QStringLiteral("cost_price")).toDouble() });
        }
        // Arguments 1 to 3 are optional numbers that default to 0. They reach saleAmounts in that
        // order.
        return amountsJson(saleAmounts(lines, a.optionalNumber(1, 0), a.optionalNumber(2, 0), a.optionalNumber(3, 0)));
    });
    registry.add(QStringLiteral("sales.correctUnknownCostProfits"), [](ServiceSet& s, const Args&) -> QJsonValue {
        s.sales->correctUnknownCostProfits();
        return QJsonValue::Null;
    });
    registry.add(QStringLiteral("sales.recalculateProductCostHistory"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        s.sales->recalculateProductCostHistory(a.string(0), a.number(1));
        return QJsonValue::Null;
    });
}
