/*
 * Maps a collection key to the record fields kept in the records table's columns, and answers
 * which collections are stored as rows or count as history. The collection name is cut from the
 * key and looked up in a fixed table built on first use. Unknown names fall back to keeping only
 * "id" as rid. valueOf reads a field's value from a record body, and columnOf says which column
 * that field fills.
 */
#include "store/RecordFields.h"

#include "store/BusinessKeys.h"

#include <QHash>
#include <QSet>

namespace {

// Positional: rid, ref, ref2, at, num; an empty string means that column is not kept for the
// collection.
RecordFields fields(
    const char* rid, const char* ref = "", const char* ref2 = "", const char* at = "", const char* num = "")
{
    return { QString::fromLatin1(rid), QString::fromLatin1(ref), QString::fromLatin1(ref2), QString::fromLatin1(at),
        QString::fromLatin1(num) };
}

// Only fields something looks up: every indexed value costs a page write per sale.
const QHash<QString, RecordFields>& table()
{
    static const QHash<QString, RecordFields> known {
        { QStringLiteral("products"), fields("id", "barcode", "", "created_at") },
        { QStringLiteral("sales"), fields("id", "customer_id", "", "created_at") },
        { QStringLiteral("sale_items"), fields("", "sale_id", "unknown_cost_product_id") },
        { QStringLiteral("returns"), fields("id", "sale_id", "product_id", "created_at") },
        { QStringLiteral("inventory_logs"), fields("", "product_id", "", "created_at") },
        { QStringLiteral("outbox_operations"), fields("operation_id", "status", "", "device_sequence") },
        { QStringLiteral("inbox_receipts"), fields("operation_id", "", "", "received_at") },
        { QStringLiteral("debt_payments"), fields("id", "sale_id", "", "created_at") },
        { QStringLiteral("debt_receipts"), fields("id", "customer_id", "", "created_at") },
        { QStringLiteral("cash-ledger"), fields("", "source_id", "kind", "created_at", "amount_minor") },
        { QStringLiteral("expenses"), fields("id", "", "", "created_at") },
        { QStringLiteral("purchases"), fields("id", "supplier_id", "", "created_at") },
        { QStringLiteral("purchase_items"), fields("id", "purchase_id", "product_id") },
        { QStringLiteral("sale_sessions"), fields("id", "state", "", "created_at") },
        { QStringLiteral("sale_session_items"), fields("id", "session_id", "product_id") },
        { QStringLiteral("peer_cursors"), fields("peer_device_id") },
    };
    return known;
}

} // namespace

const QString RecordFields::unknownCostProductId = QStringLiteral("unknown_cost_product_id");

QJsonValue RecordFields::valueOf(const QJsonObject& record, const QString& field) const
{
    if (field.isEmpty())
        return QJsonValue::Undefined;
    if (field == unknownCostProductId) {
        const QJsonValue cost = record.value(QStringLiteral("cost_price_at_sale"));
        // Example: cost_price_at_sale 12.5 gives Undefined, so no value is kept; a cost of 0, a
        // negative number, a string or no cost at all keeps product_id.
        return cost.isDouble() && cost.toDouble() > 0 ? QJsonValue(QJsonValue::Undefined)
                                                      : record.value(QStringLiteral("product_id"));
    }
    return record.value(field);
}

RecordFields::Column RecordFields::columnOf(const QString& field) const
{
    // Checked first so that an unset slot, which holds an empty string, never matches.
    if (field.isEmpty())
        return Column::None;
    // Slots are tried in this order, so a field named in two slots maps to the first of them.
    if (field == rid)
        return Column::Rid;
    if (field == ref)
        return Column::Ref;
    if (field == ref2)
        return Column::Ref2;
    if (field == at)
        return Column::At;
    if (field == num)
        return Column::Num;
    return Column::None;
}

QString RecordFields::collectionName(const QString& key)
{
    // "@tillvane:" + name + ":v" + version
    const qsizetype start = key.indexOf(u':') + 1;
    // Example: "@app:sales:v1" has its first colon at 4 and its last ":v" at 10, giving mid(5, 5)
    // = "sales". A key without a colon gives start 0, and an empty name gives end == start; both
    // answer an empty string.
    const qsizetype end = key.lastIndexOf(QLatin1String(":v"));
    return start > 0 && end > start ? key.mid(start, end - start) : QString();
}

const RecordFields& RecordFields::forKey(const QString& key)
{
    static const RecordFields byId = fields("id");
    const auto& known = table();
    const auto found = known.constFind(collectionName(key));
    // An unknown name, the empty one included, gets the shared default that keeps only "id".
    return found == known.constEnd() ? byId : found.value();
}

bool RecordFields::isRowCollection(const QString& key)
{
    if (!isBusinessKey(key))
        return false;
    const QString name = collectionName(key);
    // Every business key except these four collections keeps its records as rows.
    return name != QLatin1String("digital_state") && name != QLatin1String("cash-journal")
        && name != QLatin1String("storage-batch") && name != QLatin1String("full-restore-journal");
}

bool RecordFields::isHistoryCollection(const QString& key)
{
    static const QSet<QString> history { QStringLiteral("sales"), QStringLiteral("sale_items"),
        QStringLiteral("returns"), QStringLiteral("inventory_logs"), QStringLiteral("outbox_operations"),
        QStringLiteral("inbox_receipts"), QStringLiteral("debt_payments"), QStringLiteral("debt_receipts"),
        QStringLiteral("cash-ledger"), QStringLiteral("expenses"), QStringLiteral("purchases"),
        QStringLiteral("purchase_items"), QStringLiteral("sale_sessions"), QStringLiteral("sale_session_items") };
    // A history name must also pass isRowCollection, so a non-business key with the same name is
    // never history.
    return isRowCollection(key) && history.contains(collectionName(key));
}
