/*
 * Values a list of product JSON objects, skipping archived ones. stockValue gives only the cost
 * total. report adds retail value, potential profit, unit totals, and low-stock and out-of-stock
 * counts. It also lists up to ten stocked products ordered by cost value. Finally it gives a
 * product count and quantity for each unit, in the order each unit first appears.
 */
#include "features/reports/services/InventoryValuation.h"

#include "features/products/services/StockRules.h"
#include "features/reports/services/SaleFigures.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <algorithm>

namespace {

constexpr qsizetype kTopStockedCount = 10;

struct StockedProduct
{
    QString name;
    double quantity = 0;
    double costValue = 0;
    double retailValue = 0;
};

double stockQuantityOf(const QJsonObject& product)
{
    return SaleFigures::number(product.value(QStringLiteral("stock_quantity")));
}

QString unitOf(const QJsonObject& product)
{
    const QString unit = product.value(QStringLiteral("unit")).toString();
    // A missing or empty unit is grouped under "piece".
    return unit.isEmpty() ? QStringLiteral("piece") : unit;
}

} // namespace

bool InventoryValuation::isArchived(const QJsonObject& product)
{
    // Only an explicit false archives a product; a missing is_active or any other value counts as
    // active.
    return product.value(QStringLiteral("is_active")) == QJsonValue(false);
}

double InventoryValuation::stockValue(const QJsonArray& products)
{
    double total = 0;
    for (const QJsonValue& value : products) {
        const QJsonObject product = value.toObject();
        if (!isArchived(product))
            total += stockQuantityOf(product) * SaleFigures::number(product.value(QStringLiteral("cost_price")));
    }
    return total;
}

QJsonObject InventoryValuation::report(const QJsonArray& products)
{
    double stockValue = 0;
    double retailValue = 0;
    double units = 0;
    int low = 0;
    int out = 0;
    int count = 0;
    QList<StockedProduct> stocked;
    QStringList unitOrder;
    QHash<QString, QPair<int, double>> byUnit;
    for (const QJsonValue& value : products) {
        const QJsonObject product = value.toObject();
        if (isArchived(product))
            continue;
        ++count;
        const double quantity = stockQuantityOf(product);
        const double cost = quantity * SaleFigures::number(product.value(QStringLiteral("cost_price")));
        const double retail = quantity * SaleFigures::number(product.value(QStringLiteral("selling_price")));
        stockValue += cost;
        retailValue += retail;
        units += quantity;
        // Low and out-of-stock are counted independently, each by its own rule, so one product may
        // add to both counts.
        if (isLowStock(product))
            ++low;
        if (isOutOfStock(product))
            ++out;
        // Only a positive quantity enters the top list. Zero or negative stock still counts in the
        // totals and in the unit groups.
        if (quantity > 0)
            stocked.append({ product.value(QStringLiteral("name")).toString(), quantity, cost, retail });
        const QString unit = unitOf(product);
        // unitOrder records first-seen order, because QHash iteration order is unspecified.
        if (!byUnit.contains(unit))
            unitOrder.append(unit);
        QPair<int, double>& group = byUnit[unit];
        group.first += 1;
        group.second += quantity;
    }
    // stable_sort keeps the input order among equal cost values, so ties follow the product order.
    std::stable_sort(stocked.begin(), stocked.end(),
        [](const StockedProduct& left, const StockedProduct& right) { return left.costValue > right.costValue; });
    QJsonArray top;
    // Takes at most ten entries, and never more than the list holds.
    for (const StockedProduct& product : stocked.first(std::min(kTopStockedCount, stocked.size())))
        top.append(QJsonObject { { QStringLiteral("name"), product.name },
            { QStringLiteral("quantity"), product.quantity }, { QStringLiteral("costValue"), product.costValue },
            { QStringLiteral("retailValue"), product.retailValue } });
    QJsonArray unitGroups;
    for (const QString& unit : unitOrder)
        unitGroups.append(
            QJsonObject { { QStringLiteral("unit"), unit }, { QStringLiteral("count"), byUnit[unit].first },
                { QStringLiteral("totalQuantity"), byUnit[unit].second } });
    // potentialProfit is retail value minus cost value over active stock: retail 800 and cost 500
    // give 300.
    return { { QStringLiteral("totalStockValue"), stockValue }, { QStringLiteral("lowStockProducts"), low },
        { QStringLiteral("outOfStockProducts"), out }, { QStringLiteral("totalProducts"), count },
        { QStringLiteral("totalUnitsInStock"), units }, { QStringLiteral("totalRetailValue"), retailValue },
        { QStringLiteral("potentialProfit"), retailValue - stockValue }, { QStringLiteral("topStockedProducts"), top },
        { QStringLiteral("stockByUnit"), unitGroups } };
}
