/*
 * Builds the report figures from stored records, one store transaction per report. Each period
 * report first turns its filter into a millisecond range through ReportingPeriods. It then reads
 * that range's sales, sale lines, expenses, products or customers through a ReportHistory that
 * read() binds to a transaction. Because the range is resolved before read() runs, an invalid
 * filter throws before the store is touched. Amounts and payment groups come from SaleFigures, and
 * trend buckets come from TrendBuckets. Only some entry points go through logged(), which writes a
 * warning and rethrows.
 */
#include "features/reports/services/ReportsService.h"

#include "app/Translator.h"
#include "features/reports/services/InventoryValuation.h"
#include "features/reports/services/OfferImpact.h"
#include "features/reports/services/ReportHistory.h"
#include "features/reports/services/ReportingPeriods.h"
#include "features/reports/services/SaleFigures.h"
#include "features/reports/services/TrendBuckets.h"
#include "store/LocalStore.h"

#include <QHash>
#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>
#include <exception>

Q_LOGGING_CATEGORY(lcReports, "tillvane.reports")

namespace {

// How many best sellers salesReportOver keeps after sorting by revenue.
constexpr qsizetype kTopProductCount = 10;

// Running sums for one payment group. Groups without sales get no entry, and callers read them
// through QHash::value(), which yields these zero defaults.
struct MethodTotals
{
    double revenue = 0;
    double profit = 0;
    int count = 0;
};

// One product's quantity and line revenue, summed over its sale lines.
struct ProductSales
{
    QString productId;
    double quantity = 0;
    double revenue = 0;
};

// When several products share an id, the first product's name is kept and later ones are ignored.
QHash<QString, QString> productNames(const QJsonArray& products)
{
    QHash<QString, QString> names;
    for (const QJsonValue& value : products) {
        const QJsonObject product = value.toObject();
        const QString id = product.value(QStringLiteral("id")).toString();
        if (!names.contains(id))
            names.insert(id, product.value(QStringLiteral("name")).toString());
    }
    return names;
}

// Groups each sale by SaleFigures::paymentGroup, so any method other than CARD or DEBT is added
// under CASH.
QHash<QString, MethodTotals> totalsByMethod(const QList<QJsonObject>& sales)
{
    QHash<QString, MethodTotals> totals;
    for (const QJsonObject& sale : sales) {
        MethodTotals& entry = totals[SaleFigures::paymentGroup(sale)];
        entry.revenue += SaleFigures::saleAmount(sale);
        entry.profit += SaleFigures::saleProfit(sale);
        entry.count += 1;
    }
    return totals;
}

// Returns fn's result unchanged. On a std::exception it writes text and the message to lcReports
// and rethrows the same exception, so the caller still fails. Other exception types pass through
// without a log line.
template <typename Fn> auto logged(const char* text, Fn&& fn)
{
    try {
        return fn();
    } catch (const std::exception& error) {
        qCWarning(lcReports) << text << error.what();
        throw;
    }
}

} // namespace

ReportsService::ReportsService(LocalStore& store)
    : m_store(store)
{
}

// Gives fn a ReportHistory over one store transaction, so every query fn makes reads the same
// store state. fn's result is handed back through m_store.transaction.
template <typename Fn> auto ReportsService::read(Fn&& fn)
{
    return m_store.transaction([&](StoreTransaction& transaction) {
        ReportHistory history(transaction);
        return fn(history);
    });
}

QJsonObject ReportsService::salesReportOver(ReportHistory& history, qint64 start, qint64 end)
{
    const QList<QJsonObject> sales = history.salesIn(start, end);
    double revenue = 0;
    for (const QJsonObject& sale : sales)
        revenue += SaleFigures::saleAmount(sale);

    // productIndex maps a product id to its position in products, so the list keeps first-seen
    // order. For example, lines for A, B, A give [A, B], with both A lines summed into A's entry.
    QList<ProductSales> products;
    QHash<QString, qsizetype> productIndex;
    for (const QJsonObject& line : history.linesOf(sales)) {
        const QString productId = line.value(QStringLiteral("product_id")).toString();
        auto found = productIndex.constFind(productId);
        if (found == productIndex.constEnd()) {
            found = productIndex.insert(productId, products.size());
            products.append({ productId });
        }
        ProductSales& entry = products[*found];
        const double quantity = SaleFigures::number(line.value(QStringLiteral("quantity")));
        entry.quantity += quantity;
        // Line revenue is quantity × selling_price, not the sale's net amount, so the product
        // revenues need not add up to totalRevenue.
        entry.revenue += quantity * SaleFigures::number(line.value(QStringLiteral("selling_price")));
    }
    // Sorts by revenue, highest first. Because the sort is stable, products with equal revenue
    // keep their first-seen order.
    std::stable_sort(products.begin(), products.end(),
        [](const ProductSales& left, const ProductSales& right) { return left.revenue > right.revenue; });
    const QHash<QString, QString> names = productNames(history.products());
    QJsonArray top;
    // Keeps at most kTopProductCount entries, or all of them when there are fewer. A product id
    // missing from the product list gets the translated fallback name.
    for (const ProductSales& entry : products.first(std::min(kTopProductCount, products.size())))
        top.append(
            QJsonObject { { QStringLiteral("name"), names.value(entry.productId, t(QStringLiteral("message271"))) },
                { QStringLiteral("quantity"), entry.quantity }, { QStringLiteral("revenue"), entry.revenue } });

    const QHash<QString, MethodTotals> totals = totalsByMethod(sales);
    QJsonArray byMethod;
    // Walks the fixed group list rather than the hash, so byMethod always lists CASH, CARD and
    // DEBT in that order, with zeros for groups without sales.
    for (const QString& method : SaleFigures::paymentGroups())
        byMethod.append(QJsonObject { { QStringLiteral("method"), method },
            { QStringLiteral("revenue"), totals.value(method).revenue },
            { QStringLiteral("count"), totals.value(method).count } });
    const qsizetype count = sales.size();
    // averageOrderValue is 0 when there are no sales, which avoids a division by zero. For
    // example, 3 sales totalling 90 give 30.
    return { { QStringLiteral("totalRevenue"), revenue }, { QStringLiteral("totalSales"), count },
        { QStringLiteral("averageOrderValue"), count > 0 ? revenue / double(count) : 0.0 },
        { QStringLiteral("topProducts"), top }, { QStringLiteral("byMethod"), byMethod } };
}

QJsonObject ReportsService::profitReportOver(ReportHistory& history, qint64 start, qint64 end)
{
    const QList<QJsonObject> sales = history.salesIn(start, end);
    double revenue = 0;
    double cogs = 0;
    double gross = 0;
    for (const QJsonObject& sale : sales) {
        revenue += SaleFigures::saleAmount(sale);
        // cogs sums total_cost directly, while gross uses saleProfit. A sale that stores
        // gross_profit therefore contributes that value to gross, even if it disagrees with amount
        // − cost.
        cogs += SaleFigures::number(sale.value(QStringLiteral("total_cost")));
        gross += SaleFigures::saleProfit(sale);
    }
    // Expenses are taken over the same range as the sales, and net is gross minus those expenses.
    double expenses = 0;
    for (const QJsonObject& expense : history.expensesIn(start, end))
        expenses += SaleFigures::number(expense.value(QStringLiteral("amount")));
    const double net = gross - expenses;
    const QHash<QString, MethodTotals> totals = totalsByMethod(sales);
    QJsonArray byMethod;
    for (const QString& method : SaleFigures::paymentGroups())
        byMethod.append(QJsonObject { { QStringLiteral("method"), method },
            { QStringLiteral("profit"), totals.value(method).profit },
            { QStringLiteral("revenue"), totals.value(method).revenue },
            { QStringLiteral("count"), totals.value(method).count } });
    // profitMargin is net over revenue as a percentage, rounded to two decimals, and 0 unless
    // revenue is positive. For example, revenue 200 and net 50 give 25.
    return { { QStringLiteral("grossProfit"), gross }, { QStringLiteral("netProfit"), net },
        { QStringLiteral("profitMargin"), revenue > 0 ? SaleFigures::roundAwayFromZero2(net / revenue * 100) : 0.0 },
        { QStringLiteral("cogs"), cogs }, { QStringLiteral("expenses"), expenses },
        { QStringLiteral("profitByMethod"), byMethod } };
}

QJsonObject ReportsService::getSalesReport(const QJsonObject& filter)
{
    return logged("Error generating sales report:", [&] {
        // Resolving the range inside logged() means an invalid filter is logged as well as thrown.
        const QJsonObject range = ReportingPeriods::rangeOfFilter(filter);
        return read([&](ReportHistory& history) {
            return salesReportOver(history, ReportingPeriods::startOf(range), ReportingPeriods::endOf(range));
        });
    });
}

QJsonObject ReportsService::getProfitReport(const QJsonObject& filter)
{
    return logged("Error generating profit report:", [&] {
        const QJsonObject range = ReportingPeriods::rangeOfFilter(filter);
        return read([&](ReportHistory& history) {
            return profitReportOver(history, ReportingPeriods::startOf(range), ReportingPeriods::endOf(range));
        });
    });
}

QJsonObject ReportsService::getTrendReport(const QJsonObject& filter)
{
    // Kept non-const because an "all" period replaces it with the narrowed range, and that range
    // is what the result reports.
    QJsonObject range = ReportingPeriods::rangeOfFilter(filter);
    const bool all = filter.value(QStringLiteral("dateRange")).toString() == QLatin1String("all");
    return read([&](ReportHistory& history) {
        qint64 start = ReportingPeriods::startOf(range);
        const qint64 end = ReportingPeriods::endOf(range);
        // "all" starts at the first record it holds; only records inside the range count, so a
        // stray date before 1970 cannot ask for millions of buckets.
        if (all) {
            // With no record inside the range, start becomes end, which leaves a single bucket at
            // the very end.
            start = history.earliestIn(start, end).value_or(end);
            range = ReportingPeriods::makeRange(start, end);
        }
        TrendBuckets buckets(start, end);
        for (const QJsonObject& sale : history.salesIn(start, end)) {
            // Sales whose created_at falls outside every bucket get no bucket and are skipped.
            TrendBuckets::Bucket* bucket = buckets.bucketAt(sale.value(QStringLiteral("created_at")).toDouble());
            if (!bucket)
                continue;
            const double amount = SaleFigures::saleAmount(sale);
            bucket->sales += amount;
            bucket->profit += SaleFigures::saleProfit(sale);
            // debt compares the raw payment_method with "DEBT", which is the same test
            // paymentGroup uses for its DEBT group.
            if (sale.value(QStringLiteral("payment_method")).toString() == QLatin1String("DEBT"))
                bucket->debt += amount;
        }
        for (const QJsonObject& expense : history.expensesIn(start, end)) {
            // Each expense is subtracted from the profit of the bucket it falls in, so a bucket's
            // profit can be negative.
            if (TrendBuckets::Bucket* bucket = buckets.bucketAt(expense.value(QStringLiteral("created_at")).toDouble()))
                bucket->profit -= SaleFigures::number(expense.value(QStringLiteral("amount")));
        }
        QJsonArray points;
        for (const TrendBuckets::Bucket& bucket : buckets.buckets())
            points.append(QJsonObject { { QStringLiteral("start"), bucket.start },
                { QStringLiteral("end"), bucket.end }, { QStringLiteral("sales"), bucket.sales },
                { QStringLiteral("profit"), bucket.profit }, { QStringLiteral("debt"), bucket.debt } });
        return QJsonObject { { QStringLiteral("points"), points },
            { QStringLiteral("granularity"), buckets.granularity() }, { QStringLiteral("range"), range } };
    });
}

QJsonValue ReportsService::getPreviousPeriodFigures(const QJsonObject& filter)
{
    const QJsonValue previous = ReportingPeriods::previousRangeOfFilter(filter);
    // When there is no previous period, Null is returned without opening a transaction.
    if (!previous.isObject())
        return QJsonValue::Null;
    const qint64 start = ReportingPeriods::startOf(previous.toObject());
    const qint64 end = ReportingPeriods::endOf(previous.toObject());
    // The totals of the sales and profit reports over that range, from one reading of its sales:
    // the best sellers would read every line for nothing.
    return logged("Error generating profit report:", [&] {
        return read([&](ReportHistory& history) {
            const QList<QJsonObject> sales = history.salesIn(start, end);
            double revenue = 0;
            double gross = 0;
            for (const QJsonObject& sale : sales) {
                revenue += SaleFigures::saleAmount(sale);
                gross += SaleFigures::saleProfit(sale);
            }
            double expenses = 0;
            for (const QJsonObject& expense : history.expensesIn(start, end))
                expenses += SaleFigures::number(expense.value(QStringLiteral("amount")));
            // revenue and salesCount match totalRevenue and totalSales of salesReportOver, and
            // netProfit matches profitReportOver's netProfit, all over the previous range.
            return QJsonValue(QJsonObject { { QStringLiteral("revenue"), revenue },
                { QStringLiteral("salesCount"), sales.size() }, { QStringLiteral("netProfit"), gross - expenses } });
        });
    });
}

QJsonArray ReportsService::getRecentSales(const QJsonObject& filter, int limit)
{
    const QJsonObject range = ReportingPeriods::rangeOfFilter(filter);
    // limit is passed straight to newestSalesIn, and the sales are copied in the order it returns
    // them.
    return read([&](ReportHistory& history) {
        QJsonArray sales;
        for (const QJsonObject& sale :
            history.newestSalesIn(ReportingPeriods::startOf(range), ReportingPeriods::endOf(range), limit))
            sales.append(sale);
        return sales;
    });
}

QJsonObject ReportsService::getOutstandingDebts()
{
    // Customers are read inside the transaction; the filtering, sorting and totalling happen after
    // it has closed.
    const QJsonArray customers = read([](ReportHistory& history) { return history.customers(); });
    QList<QJsonObject> debtors;
    double total = 0;
    for (const QJsonValue& value : customers) {
        const QJsonObject customer = value.toObject();
        const double debt = SaleFigures::number(customer.value(QStringLiteral("debt_balance")));
        // Only positive balances count. Zero, negative and non-numeric debt_balance values are
        // left out of both the list and the total.
        if (debt > 0) {
            debtors.append(customer);
            total += debt;
        }
    }
    // Largest balance first. The stable sort keeps the stored order among customers with equal
    // balances.
    std::stable_sort(debtors.begin(), debtors.end(), [](const QJsonObject& left, const QJsonObject& right) {
        return SaleFigures::number(left.value(QStringLiteral("debt_balance")))
            > SaleFigures::number(right.value(QStringLiteral("debt_balance")));
    });
    QJsonArray list;
    for (const QJsonObject& customer : debtors)
        list.append(customer);
    return { { QStringLiteral("total"), total }, { QStringLiteral("customers"), list } };
}

QJsonArray ReportsService::getOfferImpact(const QJsonObject& filter)
{
    const QJsonObject range = ReportingPeriods::rangeOfFilter(filter);
    return read([&](ReportHistory& history) {
        const QList<QJsonObject> sales
            = history.salesIn(ReportingPeriods::startOf(range), ReportingPeriods::endOf(range));
        QHash<QString, QJsonObject> salesById;
        // QHash::insert replaces an existing entry, so when two sales share an id the later one is
        // kept.
        for (const QJsonObject& sale : sales)
            salesById.insert(sale.value(QStringLiteral("id")).toString(), sale);
        return OfferImpact::of(
            history.linesOf(sales), salesById, history.refundedOf(sales), productNames(history.products()));
    });
}

QJsonObject ReportsService::getProductProfits(const QJsonObject& filter)
{
    const QJsonObject range = ReportingPeriods::rangeOfFilter(filter);
    return read([&](ReportHistory& history) {
        QHash<QString, double> profits;
        for (const QJsonObject& line :
            history.linesOf(history.salesIn(ReportingPeriods::startOf(range), ReportingPeriods::endOf(range))))
            profits[line.value(QStringLiteral("product_id")).toString()]
                += SaleFigures::number(line.value(QStringLiteral("total_item_profit")));
        QJsonObject result;
        for (auto it = profits.constBegin(); it != profits.constEnd(); ++it)
            result.insert(it.key(), it.value());
        return result;
    });
}

QJsonObject ReportsService::getInventoryReport()
{
    // Products are read inside a transaction, and the valuation runs after it closes; a failure in
    // either step is logged.
    return logged("Error generating inventory report:",
        [&] { return InventoryValuation::report(read([](ReportHistory& history) { return history.products(); })); });
}
