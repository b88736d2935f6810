/*
 * Builds one spreadsheet table per dataset name. Each builder sets the column headers and the
 * subset that holds numbers. It then reads every record from one repository of the service set and
 * turns each field into cell text with cellOf, in header order. Columns the records do not store,
 * such as a sale's date or a stock value, are computed and placed at their header position. The
 * reports dataset instead flattens three aggregate reports into metric and value rows.
 */
#include "exchange/ExportService.h"

#include "app/Clock.h"
#include "app/CodeError.h"
#include "app/DateFormat.h"
#include "exchange/JsText.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/expenses/services/ExpensesRepository.h"
#include "features/products/services/ProductsRepository.h"
#include "features/reports/services/ReportsService.h"
#include "features/sales/services/SalesRepository.h"
#include "services/ServiceSet.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The newest sales a sales export holds at most.
constexpr int kExportedSales = 1'000'000;

// A stored value as a cell: numbers in their shortest form, texts as they are, anything else empty.
QString cellOf(const QJsonValue& value)
{
    // Booleans get the words true and false instead of an empty cell; null, missing values, arrays
    // and objects give an empty cell.
    if (value.isDouble())
        return JsText::numberText(value.toDouble());
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

QString cellOr(const QJsonValue& value, double fallback)
{
    // Only a missing or null value takes the fallback; any present value, even a string or zero,
    // goes through cellOf unchanged.
    return value.isUndefined() || value.isNull() ? JsText::numberText(fallback) : cellOf(value);
}

// The date as a spreadsheet cell: the locale's long form, without the marks that keep it in
// order inside Arabic text (a cell is shown on its own).
QString dateCell(const QJsonValue& createdAt)
{
    // A timestamp that is not a number gives an empty cell, and any fraction is dropped before
    // formatting.
    if (!createdAt.isDouble())
        return {};
    QString text = formatDateTime(qint64(createdAt.toDouble()));
    text.removeIf([](QChar c) {
        // Removes the Arabic letter mark, the left-to-right and right-to-left marks, the
        // embeddings and overrides from U+202A to U+202E, and the isolates from U+2066 to U+2069.
        const char16_t u = c.unicode();
        return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E)
            || (u >= 0x2066 && u <= 0x2069);
    });
    return text;
}

SpreadsheetTable tableOf(const QStringList& headers, const QStringList& numeric)
{
    SpreadsheetTable table;
    table.headers = headers;
    // numeric names which of the headers hold numbers; tableOf does not check that they are among
    // the headers.
    table.numericHeaders = numeric;
    return table;
}

QStringList fieldsOf(const QJsonObject& record, const QStringList& fields)
{
    // One cell per field in the given order; a field the record lacks gives an empty cell.
    QStringList cells;
    cells.reserve(fields.size());
    for (const QString& field : fields)
        cells.append(cellOf(record.value(field)));
    return cells;
}

} // namespace

ExportService::ExportService(const ServiceSet& services)
    : m_services(services)
{
}

const QStringList& ExportService::datasets()
{
    // Built once and returned by reference; each name has a matching branch in build.
    static const QStringList names { QStringLiteral("products"), QStringLiteral("inventory"), QStringLiteral("prices"),
        QStringLiteral("customers"), QStringLiteral("sales"), QStringLiteral("expenses"), QStringLiteral("reports") };
    return names;
}

SpreadsheetTable ExportService::build(const QString& dataset)
{
    // Names are matched exactly and in order, and the first match returns its table.
    if (dataset == QLatin1String("products"))
        return products();
    if (dataset == QLatin1String("inventory"))
        return inventory();
    if (dataset == QLatin1String("prices"))
        return prices();
    if (dataset == QLatin1String("customers"))
        return customers();
    if (dataset == QLatin1String("sales"))
        return sales();
    if (dataset == QLatin1String("expenses"))
        return expenses();
    if (dataset == QLatin1String("reports"))
        return reports();
    throw CodeError(QStringLiteral("unknown:") + dataset);
}

SpreadsheetTable ExportService::products()
{
    SpreadsheetTable table = tableOf(
        { QStringLiteral("name"), QStringLiteral("barcode"), QStringLiteral("sku"), QStringLiteral("category_id"),
            QStringLiteral("cost_price"), QStringLiteral("selling_price"), QStringLiteral("discount_price"),
            QStringLiteral("stock_quantity"), QStringLiteral("min_stock_alert"), QStringLiteral("unit") },
        { QStringLiteral("cost_price"), QStringLiteral("selling_price"), QStringLiteral("discount_price"),
            QStringLiteral("stock_quantity"), QStringLiteral("min_stock_alert") });
    // The headers double as the record keys, so renaming a column also changes which stored field
    // fills it.
    for (const QJsonValue& value : m_services.products->getAllProducts())
        table.rows.append(fieldsOf(value.toObject(), table.headers));
    return table;
}

SpreadsheetTable ExportService::inventory()
{
    SpreadsheetTable table
        = tableOf({ QStringLiteral("name"), QStringLiteral("barcode"), QStringLiteral("sku"),
                      QStringLiteral("stock_quantity"), QStringLiteral("min_stock_alert"), QStringLiteral("unit"),
                      QStringLiteral("cost_price"), QStringLiteral("stock_value") },
            { QStringLiteral("stock_quantity"), QStringLiteral("min_stock_alert"), QStringLiteral("cost_price"),
                QStringLiteral("stock_value") });
    // The first seven headers are stored fields, while stock_value is computed: a cost of 2.5 with
    // 4 in stock gives 10. A missing or non-number cost or quantity counts as 0.
    const QStringList stored = table.headers.mid(0, 7);
    for (const QJsonValue& value : m_services.products->getAllProducts()) {
        const QJsonObject product = value.toObject();
        QStringList row = fieldsOf(product, stored);
        row.append(JsText::numberText(product.value(QStringLiteral("cost_price")).toDouble(0)
            * product.value(QStringLiteral("stock_quantity")).toDouble(0)));
        table.rows.append(row);
    }
    return table;
}

SpreadsheetTable ExportService::prices()
{
    SpreadsheetTable table = tableOf(
        { QStringLiteral("name"), QStringLiteral("barcode"), QStringLiteral("sku"), QStringLiteral("cost_price"),
            QStringLiteral("selling_price"), QStringLiteral("discount_price"), QStringLiteral("price_revision") },
        { QStringLiteral("cost_price"), QStringLiteral("selling_price"), QStringLiteral("discount_price"),
            QStringLiteral("price_revision") });
    // The first six columns are stored fields; price_revision falls back to 1 for products that
    // lack it.
    const QStringList stored = table.headers.mid(0, 6);
    for (const QJsonValue& value : m_services.products->getAllProducts()) {
        const QJsonObject product = value.toObject();
        QStringList row = fieldsOf(product, stored);
        row.append(cellOr(product.value(QStringLiteral("price_revision")), 1));
        table.rows.append(row);
    }
    return table;
}

SpreadsheetTable ExportService::customers()
{
    SpreadsheetTable table = tableOf({ QStringLiteral("name"), QStringLiteral("phone"), QStringLiteral("total_spent"),
                                         QStringLiteral("debt_balance") },
        { QStringLiteral("total_spent"), QStringLiteral("debt_balance") });
    for (const QJsonValue& value : m_services.customers->getAllCustomers()) {
        const QJsonObject customer = value.toObject();
        // A missing debt balance shows as 0, while a missing total spent shows as an empty cell.
        table.rows.append({ cellOf(customer.value(QStringLiteral("name"))),
            cellOf(customer.value(QStringLiteral("phone"))), cellOf(customer.value(QStringLiteral("total_spent"))),
            cellOr(customer.value(QStringLiteral("debt_balance")), 0) });
    }
    return table;
}

SpreadsheetTable ExportService::sales()
{
    SpreadsheetTable table
        = tableOf({ QStringLiteral("date"), QStringLiteral("id"), QStringLiteral("payment_method"),
                      QStringLiteral("total_amount"), QStringLiteral("discount_amount"), QStringLiteral("net_amount"),
                      QStringLiteral("total_cost"), QStringLiteral("gross_profit"), QStringLiteral("notes") },
            { QStringLiteral("total_amount"), QStringLiteral("discount_amount"), QStringLiteral("net_amount"),
                QStringLiteral("total_cost"), QStringLiteral("gross_profit") });
    // Every header after date is a stored field, and the date cell is formatted from created_at
    // instead; the repository is asked for at most kExportedSales sales.
    const QStringList stored = table.headers.mid(1);
    for (const QJsonValue& value : m_services.sales->getAllSales(kExportedSales)) {
        const QJsonObject sale = value.toObject();
        table.rows.append(QStringList { dateCell(sale.value(QStringLiteral("created_at"))) } + fieldsOf(sale, stored));
    }
    return table;
}

SpreadsheetTable ExportService::expenses()
{
    SpreadsheetTable table = tableOf({ QStringLiteral("date"), QStringLiteral("title"), QStringLiteral("category"),
                                         QStringLiteral("amount"), QStringLiteral("note") },
        { QStringLiteral("amount") });
    // As in sales, the date column comes from created_at and the remaining columns are stored
    // fields.
    const QStringList stored = table.headers.mid(1);
    for (const QJsonValue& value : m_services.expenses->getAllExpenses()) {
        const QJsonObject expense = value.toObject();
        table.rows.append(
            QStringList { dateCell(expense.value(QStringLiteral("created_at"))) } + fieldsOf(expense, stored));
    }
    return table;
}

SpreadsheetTable ExportService::reports()
{
    SpreadsheetTable table
        = tableOf({ QStringLiteral("metric"), QStringLiteral("value") }, { QStringLiteral("value") });
    // A custom range from 0 to now makes the sales and profit reports cover every record up to the
    // present moment.
    const QJsonObject filter { { QStringLiteral("dateRange"), QStringLiteral("custom") },
        { QStringLiteral("customStartDate"), 0 }, { QStringLiteral("customEndDate"), double(Clock::nowMs()) } };
    const QJsonObject sales = m_services.reports->getSalesReport(filter);
    const QJsonObject profit = m_services.reports->getProfitReport(filter);
    const QJsonObject inventory = m_services.reports->getInventoryReport();
    const auto add = [&table](const QString& metric, const QJsonValue& value) {
        table.rows.append({ metric, cellOf(value) });
    };
    // Each metric is named by its report and field, such as "sales.totalRevenue"; a field the
    // report lacks gives an empty value.
    for (const char* field : { "totalRevenue", "totalSales", "averageOrderValue" })
        add(QStringLiteral("sales.") + QLatin1String(field), sales.value(QLatin1String(field)));
    for (const char* field : { "grossProfit", "netProfit", "profitMargin", "cogs", "expenses" })
        add(QStringLiteral("profit.") + QLatin1String(field), profit.value(QLatin1String(field)));
    for (const char* field : { "totalStockValue", "lowStockProducts", "outOfStockProducts", "totalProducts" })
        add(QStringLiteral("inventory.") + QLatin1String(field), inventory.value(QLatin1String(field)));
    // Each top product adds a row named after it, whose value joins quantity and revenue: 3 and 45
    // give "3 / 45".
    for (const QJsonValue& value : sales.value(QStringLiteral("topProducts")).toArray()) {
        const QJsonObject product = value.toObject();
        table.rows.append({ QStringLiteral("topProduct.") + product.value(QStringLiteral("name")).toString(),
            cellOf(product.value(QStringLiteral("quantity"))) + QStringLiteral(" / ")
                + cellOf(product.value(QStringLiteral("revenue"))) });
    }
    return table;
}
