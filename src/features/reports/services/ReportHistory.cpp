/*
 * Reads report inputs from one store transaction. It returns sales and expenses in a time range,
 * the newest sales of a range, and the earliest sale or expense in a range. It also returns the
 * lines and refunded returns of a set of sales, and the whole product and customer collections.
 * Range reads pass end + 1 as the upper bound. linesOf either scans every sale item or looks up
 * items per sale, depending on how many sales are requested.
 */
#include "features/reports/services/ReportHistory.h"

#include "features/reports/services/SaleFigures.h"
#include "store/StoreTransaction.h"
#include "store/WebKeys.h"

#include <QSet>

#include <algorithm>

namespace {

// When the sales asked for are more than this share of all sales, one ordered scan of every line
// beats a look-up per sale.
constexpr qsizetype kLineScanShare = 4;

// Collects only string ids, so a sale with a missing or non-string id adds nothing. Duplicate ids
// collapse into one.
QSet<QString> saleIdsOf(const QList<QJsonObject>& sales)
{
    QSet<QString> ids;
    for (const QJsonObject& sale : sales) {
        const QJsonValue id = sale.value(QStringLiteral("id"));
        if (id.isString())
            ids.insert(id.toString());
    }
    return ids;
}

} // namespace

ReportHistory::ReportHistory(StoreTransaction& transaction)
    : m_transaction(transaction)
{
}

QList<QJsonObject> ReportHistory::bodiesIn(const QString& key, qint64 start, qint64 end)
{
    QList<QJsonObject> bodies;
    // A reversed range returns an empty list without querying the store.
    if (start > end)
        return bodies;
    // Passing end + 1 means that, with whole-millisecond times, a record at exactly end still
    // falls inside the range.
    const QList<StoredRecord> records = m_transaction.range(key, double(start), double(end) + 1);
    bodies.reserve(records.size());
    for (const StoredRecord& record : records)
        bodies.append(record.body);
    return bodies;
}

QList<QJsonObject> ReportHistory::salesIn(qint64 start, qint64 end)
{
    return bodiesIn(WebKeys::sales, start, end);
}

QList<QJsonObject> ReportHistory::expensesIn(qint64 start, qint64 end)
{
    return bodiesIn(WebKeys::expenses, start, end);
}

QList<QJsonObject> ReportHistory::newestSalesIn(qint64 start, qint64 end, int limit)
{
    QList<QJsonObject> bodies;
    if (start > end || limit <= 0)
        return bodies;
    // A reversed range or a non-positive limit has already returned empty, so only a real request
    // reaches the store.
    for (const StoredRecord& record : m_transaction.range(WebKeys::sales, double(start), double(end) + 1, limit, true))
        bodies.append(record.body);
    return bodies;
}

std::optional<qint64> ReportHistory::earliestIn(qint64 start, qint64 end)
{
    std::optional<qint64> earliest;
    if (start > end)
        return earliest;
    for (const QString& key : { WebKeys::sales, WebKeys::expenses }) {
        // Asks each collection for a single record, the first of the range, and keeps the smaller
        // created_at of the two.
        const QList<StoredRecord> first = m_transaction.range(key, double(start), double(end) + 1, 1);
        if (first.isEmpty())
            continue;
        const qint64 at = qint64(first.first().body.value(QStringLiteral("created_at")).toDouble());
        earliest = earliest ? std::min(*earliest, at) : at;
    }
    return earliest;
}

QList<QJsonObject> ReportHistory::linesOf(const QList<QJsonObject>& sales)
{
    QList<QJsonObject> lines;
    const QSet<QString> ids = saleIdsOf(sales);
    if (ids.isEmpty())
        return lines;
    // The choice compares the requested ids with all stored sales. With 1000 sales, 300 ids (1200
    // > 1000) take the full scan, while 200 ids (800) take one look-up per sale.
    if (ids.size() * kLineScanShare > m_transaction.count(WebKeys::sales)) {
        // Reads the sale items in collection order and keeps each one whose sale_id is in the set.
        for (const StoredRecord& record : m_transaction.page(WebKeys::saleItems, 0, -1)) {
            if (ids.contains(record.body.value(QStringLiteral("sale_id")).toString()))
                lines.append(record.body);
        }
        return lines;
    }
    QList<StoredRecord> found;
    for (const QString& id : ids)
        found += m_transaction.where(WebKeys::saleItems, QStringLiteral("sale_id"), id);
    // Per-sale look-ups come back grouped by sale, so sorting by pos restores collection order and
    // matches the scan branch.
    std::stable_sort(found.begin(), found.end(),
        [](const StoredRecord& left, const StoredRecord& right) { return left.pos < right.pos; });
    lines.reserve(found.size());
    for (const StoredRecord& record : found)
        lines.append(record.body);
    return lines;
}

QHash<QString, double> ReportHistory::refundedOf(const QList<QJsonObject>& sales)
{
    QHash<QString, double> refunded;
    for (const QString& id : saleIdsOf(sales)) {
        for (const StoredRecord& record : m_transaction.where(WebKeys::returns, QStringLiteral("sale_id"), id)) {
            const QJsonObject& entry = record.body;
            // Only REFUNDED entries count; every other return type is skipped.
            if (entry.value(QStringLiteral("return_type")).toString() != QLatin1String("REFUNDED"))
                continue;
            // Quantities add up per sale and product: two refunds of 1 and 2 on the same line give
            // 3.
            refunded[lineKey(id, entry.value(QStringLiteral("product_id")).toString())]
                += SaleFigures::number(entry.value(QStringLiteral("quantity")));
        }
    }
    return refunded;
}

QJsonArray ReportHistory::products()
{
    return m_transaction.load(WebKeys::products);
}

QJsonArray ReportHistory::customers()
{
    return m_transaction.load(WebKeys::customers);
}

QString ReportHistory::lineKey(const QString& saleId, const QString& productId)
{
    // Joins the two ids with a U+001F separator, so the pair ("a", "bc") does not produce the same
    // key as ("ab", "c").
    return saleId + QChar(u'\x1f') + productId;
}
