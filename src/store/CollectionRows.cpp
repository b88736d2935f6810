/*
 * Stores each JSON collection as one row per record in `records`, grouped under a collection id
 * taken from `collections`. Each row holds the compact record body plus look-up columns (rid, ref,
 * ref2, at, num) filled through RecordFields for the key. A key-to-id cache serves lookups, and
 * otherWriterCommitted clears it when another connection has committed. Read paths go through
 * readableCid, which converts an older whole-text entry or key-value copy into rows on first use.
 * replace diffs old and new bodies to rewrite only the changed middle. Product records have photos
 * externalized on write and can be expanded again in text().
 */
#include "store/CollectionRows.h"

#include "app/CodeError.h"
#include "app/JsonText.h"
#include "store/PhotoStore.h"
#include "store/RecordFields.h"
#include "store/SqliteDatabase.h"
#include "store/WebKeys.h"

#include <QJsonDocument>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRows, "tillvane.store")

namespace {

// A body that is not valid JSON, or not an object, gives an empty object.
QJsonObject parseBody(const QByteArray& body)
{
    return QJsonDocument::fromJson(body).object();
}

// Objects are written in QJsonDocument's compact form with sorted keys; other values go through
// jsonText.
QByteArray compact(const QJsonValue& value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return jsonText(value).toUtf8();
}

// A look-up column holds the field as text (a number as its JSON text); anything else is NULL.
void bindTextField(SqliteDatabase::Query& query, int index, const RecordFields& fields, const QJsonObject& record,
    const QString& field)
{
    const QJsonValue value = fields.valueOf(record, field);
    if (value.isString())
        query.bind(index, value.toString());
    else if (value.isDouble())
        query.bind(index, jsonText(value));
    else
        query.bindNull(index);
}

// Anything but a number binds NULL. With `asInteger`, QJsonValue::toInteger returns its default 0
// for a number that is not whole, such as 2.5.
void bindNumberField(SqliteDatabase::Query& query, int index, const RecordFields& fields, const QJsonObject& record,
    const QString& field, bool asInteger)
{
    const QJsonValue value = fields.valueOf(record, field);
    if (!value.isDouble())
        query.bindNull(index);
    else if (asInteger)
        query.bind(index, value.toInteger());
    else
        query.bindDouble(index, value.toDouble());
}

// Expects the columns rowid, pos and body in that order; every SELECT feeding it lists them so.
StoredRecord recordOf(SqliteDatabase::Query& query)
{
    return { query.integer(0), query.integer(1), parseBody(query.utf8(2)) };
}

QList<StoredRecord> recordsOf(SqliteDatabase::Query& query)
{
    QList<StoredRecord> out;
    while (query.next())
        out.append(recordOf(query));
    return out;
}

// A snapshot of an existing row, which replace uses to compare bodies and to reuse row ids and
// positions.
struct OldRow
{
    qint64 rowId;
    qint64 pos;
    QByteArray body;
};

} // namespace

CollectionRows::CollectionRows(SqliteDatabase& database, PhotoStore& photos)
    : m_database(database)
    , m_photos(photos)
{
}

// Drops only the cached ids; no rows change, and the next cidOf asks the database again.
void CollectionRows::forget()
{
    m_cids.clear();
}

// Compares the database's data version with the last one seen. While none has been recorded yet
// (negative), it just records it and answers false. Example: 5 seen, 7 now gives true, clears the
// cache and stores 7.
bool CollectionRows::otherWriterCommitted()
{
    const qint64 version = m_database.dataVersion();
    const bool changed = m_dataVersion >= 0 && version != m_dataVersion;
    m_dataVersion = version;
    if (changed)
        forget();
    return changed;
}

// A cache hit avoids the query. A key with no collection row is not cached, so a later createCid
// is still found.
std::optional<qint64> CollectionRows::cidOf(const QString& key)
{
    const auto cached = m_cids.constFind(key);
    if (cached != m_cids.constEnd())
        return cached.value();
    SqliteDatabase::Query query(m_database, "SELECT cid FROM collections WHERE key = ?1");
    query.bind(1, key);
    if (!query.next())
        return std::nullopt;
    const qint64 cid = query.integer(0);
    m_cids.insert(key, cid);
    return cid;
}

// Inserts the collection row, then reads it back through cidOf to learn and cache its id; throws
// when it cannot be found.
qint64 CollectionRows::createCid(const QString& key)
{
    SqliteDatabase::Query(m_database, "INSERT INTO collections(key) VALUES(?1)").bind(1, key).run();
    const std::optional<qint64> cid = cidOf(key);
    if (!cid)
        throw CodeError(QStringLiteral("backup_storage_failed"), QStringLiteral("collection not created: ") + key);
    // The rows are the value now: an older text must never be read again.
    m_database.entryDelete(key);
    m_database.kvRemove(key);
    return *cid;
}

bool CollectionRows::hasRows(const QString& key)
{
    return cidOf(key).has_value();
}

// No collection for a tombstoned entry, or for a key absent both as an entry and as a key-value
// copy. Otherwise ensureRows converts the text, and it throws when the text is not an array.
std::optional<qint64> CollectionRows::readableCid(const QString& key)
{
    if (const std::optional<qint64> cid = cidOf(key))
        return cid;
    // A whole text (or an older key-value copy) is converted on first use; a text that is not
    // an array fails as a whole-collection read would.
    const SqliteDatabase::Entry entry = m_database.entryGet(key);
    if (entry.state == SqliteDatabase::EntryState::Tombstone)
        return std::nullopt;
    if (entry.state == SqliteDatabase::EntryState::Absent && !m_database.kvGet(key))
        return std::nullopt;
    return ensureRows(key);
}

// Deletes the records before their collection row and forgets the cached id; a key without rows is
// left alone.
void CollectionRows::drop(const QString& key)
{
    const std::optional<qint64> cid = cidOf(key);
    if (!cid)
        return;
    SqliteDatabase::Query(m_database, "DELETE FROM records WHERE cid = ?1").bind(1, *cid).run();
    SqliteDatabase::Query(m_database, "DELETE FROM collections WHERE cid = ?1").bind(1, *cid).run();
    m_cids.remove(key);
}

// `value` is in and out: for products, PhotoStore::externalize may rewrite the object. The
// caller's value is replaced so the look-up columns and returned records match the stored body.
QByteArray CollectionRows::bodyOf(const QString& key, QJsonValue& value)
{
    if (value.isObject() && key == WebKeys::products) {
        QJsonObject product = value.toObject();
        if (m_photos.externalize(product))
            value = product;
    }
    return compact(value);
}

// Look-up columns come from RecordFields for the key; a non-object value gives an empty record, so
// they are all NULL. Returns the new rowid, or 0 when last_insert_rowid yields no row.
qint64 CollectionRows::insertRow(
    qint64 cid, const QString& key, qint64 pos, const QJsonValue& value, const QByteArray& body)
{
    const RecordFields& fields = RecordFields::forKey(key);
    const QJsonObject record = value.toObject();
    SqliteDatabase::Query query(m_database,
        "INSERT INTO records(cid, pos, rid, ref, ref2, at, num, body) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    query.bind(1, cid).bind(2, pos);
    bindTextField(query, 3, fields, record, fields.rid);
    bindTextField(query, 4, fields, record, fields.ref);
    bindTextField(query, 5, fields, record, fields.ref2);
    bindNumberField(query, 6, fields, record, fields.at, false);
    bindNumberField(query, 7, fields, record, fields.num, true);
    query.bind(8, body);
    query.run();
    SqliteDatabase::Query last(m_database, "SELECT last_insert_rowid()");
    return last.next() ? last.integer(0) : 0;
}

// Text comes from the entry when it holds a value, and from the key-value copy only when the entry
// is absent. A tombstone leaves the text empty, so an empty collection is created. createCid,
// reached through replace, then deletes both older copies.
qint64 CollectionRows::ensureRows(const QString& key)
{
    if (const std::optional<qint64> cid = cidOf(key))
        return *cid;
    QString text;
    const SqliteDatabase::Entry entry = m_database.entryGet(key);
    if (entry.state == SqliteDatabase::EntryState::Value)
        text = entry.value;
    else if (entry.state == SqliteDatabase::EntryState::Absent)
        text = m_database.kvGet(key).value_or(QString());
    QJsonArray records;
    if (!text.isEmpty()) {
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isArray()) {
            const CodeError failure(QStringLiteral("invalid_collection"), key + QStringLiteral(": not an array"));
            // Reading it as records is a load like any other.
            qCWarning(lcRows).noquote() << QStringLiteral("webLoad failed for %1:").arg(key) << failure.what();
            throw failure;
        }
        records = document.array();
    }
    replace(key, records);
    // replace has just created the collection, so cidOf finds it.
    return *cidOf(key);
}

// Joins the stored bodies into one array text and parses it once. `rowIds`, when given, receives
// each rowid in the same order as the array. A key without rows gives an empty array and leaves
// `rowIds` untouched.
QJsonArray CollectionRows::load(const QString& key, QList<qint64>* rowIds)
{
    const std::optional<qint64> cid = cidOf(key);
    if (!cid)
        return {};
    SqliteDatabase::Query query(m_database, "SELECT rowid, body FROM records WHERE cid = ?1 ORDER BY pos");
    query.bind(1, *cid);
    QByteArray joined("[");
    while (query.next()) {
        if (joined.size() > 1)
            joined.append(',');
        query.appendText(1, joined);
        if (rowIds)
            rowIds->append(query.integer(0));
    }
    joined.append(']');
    return QJsonDocument::fromJson(joined).array();
}

// A key without rows gives "[]". Bodies are appended as stored unless photos were asked for, the
// key is products and the body carries a photo reference; those are parsed, expanded and compacted
// again.
QString CollectionRows::text(const QString& key, bool expandPhotos)
{
    const std::optional<qint64> cid = cidOf(key);
    if (!cid)
        return QStringLiteral("[]");
    const bool photos = expandPhotos && key == WebKeys::products;
    SqliteDatabase::Query query(m_database, "SELECT body FROM records WHERE cid = ?1 ORDER BY pos");
    query.bind(1, *cid);
    QByteArray joined("[");
    while (query.next()) {
        if (joined.size() > 1)
            joined.append(',');
        QByteArray body = query.utf8(0);
        if (photos && body.contains("photo:sha256:"))
            body = compact(m_photos.expanded(parseBody(body)));
        joined.append(body);
    }
    joined.append(']');
    return QString::fromUtf8(joined);
}

// Keeps the rows of the longest common prefix and suffix and rewrites only the middle. Example:
// old A B C D at positions 0 to 3, new A X Y D gives prefix 1 and suffix 1; both middles hold 2,
// so B and C are deleted and X and Y go in at positions 1 and 2. Returns row ids aligned with
// `records`.
QList<qint64> CollectionRows::replace(const QString& key, const QJsonArray& records)
{
    QList<QJsonValue> values;
    QList<QByteArray> bodies;
    values.reserve(records.size());
    bodies.reserve(records.size());
    // Bodies are built first, photos externalized, so the comparison below uses the stored form.
    for (QJsonValue value : records) {
        bodies.append(bodyOf(key, value));
        values.append(value);
    }

    std::optional<qint64> cid = cidOf(key);
    QList<OldRow> old;
    if (cid) {
        SqliteDatabase::Query query(m_database, "SELECT rowid, pos, body FROM records WHERE cid = ?1 ORDER BY pos");
        query.bind(1, *cid);
        while (query.next())
            old.append({ query.integer(0), query.integer(1), query.utf8(2) });
    } else {
        cid = createCid(key);
    }

    const qsizetype oldSize = old.size();
    const qsizetype newSize = bodies.size();
    qsizetype prefix = 0;
    while (prefix < oldSize && prefix < newSize && old.at(prefix).body == bodies.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    // The suffix may only use rows the prefix left, so no row is counted twice: old A A and new A
    // give prefix 1 and suffix 0.
    while (suffix < oldSize - prefix && suffix < newSize - prefix
        && old.at(oldSize - 1 - suffix).body == bodies.at(newSize - 1 - suffix))
        ++suffix;

    // Prefix and suffix rows are untouched and keep their old row ids.
    QList<qint64> rowIds(newSize, 0);
    for (qsizetype i = 0; i < prefix; ++i)
        rowIds[i] = old.at(i).rowId;
    for (qsizetype i = 0; i < suffix; ++i)
        rowIds[newSize - 1 - i] = old.at(oldSize - 1 - i).rowId;

    const qsizetype oldMiddle = oldSize - prefix - suffix;
    const qsizetype newMiddle = newSize - prefix - suffix;
    const auto removeRow = [this](qint64 rowId) { remove(rowId); };

    // Delete and insert, not UPDATE: each rewritten record gets a fresh rowid, and that one is
    // returned.
    if (oldMiddle == newMiddle) {
        // Same shape: the changed records are rewritten where they stand.
        for (qsizetype i = prefix; i < prefix + newMiddle; ++i) {
            const OldRow& row = old.at(i);
            removeRow(row.rowId);
            rowIds[i] = insertRow(*cid, key, row.pos, values.at(i), bodies.at(i));
        }
        return rowIds;
    }

    // With differing middle sizes, every old middle row goes first.
    for (qsizetype i = prefix; i < prefix + oldMiddle; ++i)
        removeRow(old.at(i).rowId);
    // Positions for the new middle: after the prefix, before the suffix, or all renumbered.
    qint64 firstPos = 0;
    bool fits = true;
    // Examples: with no prefix and no suffix the whole collection was the middle, so it starts at
    // 0. With prefix only, it follows the last prefix position. With suffix only and the suffix
    // starting at 10, a middle of 3 takes 7 to 9; positions may go negative, since they only order
    // rows.
    if (prefix == 0 && suffix == 0) {
        firstPos = 0;
    } else if (suffix == 0) {
        firstPos = old.at(prefix - 1).pos + 1;
    } else if (prefix == 0) {
        firstPos = old.at(oldSize - suffix).pos - newMiddle;
    } else {
        firstPos = old.at(prefix - 1).pos + 1;
        // Between both, the gap must hold the middle: positions 4 and 6 leave 6 − 4 = 2, not more
        // than a middle of 2, so it does not fit.
        fits = old.at(oldSize - suffix).pos - old.at(prefix - 1).pos > newMiddle;
    }
    // Deletes every row of the collection, prefix and suffix included, and reinserts all records
    // at positions 0 to n − 1, so all row ids are new.
    if (!fits) {
        SqliteDatabase::Query(m_database, "DELETE FROM records WHERE cid = ?1").bind(1, *cid).run();
        for (qsizetype i = 0; i < newSize; ++i) {
            rowIds[i] = insertRow(*cid, key, i, values.at(i), bodies.at(i));
        }
        return rowIds;
    }
    for (qsizetype i = 0; i < newMiddle; ++i) {
        rowIds[prefix + i] = insertRow(*cid, key, firstPos + i, values.at(prefix + i), bodies.at(prefix + i));
    }
    return rowIds;
}

// Accepts the text only when it is an array and equals, byte for byte, the compact join of its own
// elements; otherwise it writes nothing and answers false. Example: [{"b":1,"a":2}] rejoins with
// sorted keys as [{"a":2,"b":1}], so it is refused.
bool CollectionRows::replaceFromText(const QString& key, const QString& text)
{
    QJsonParseError error {};
    const QByteArray utf8 = text.toUtf8();
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return false;
    const QJsonArray records = document.array();
    QByteArray joined("[");
    for (const QJsonValue& value : records) {
        if (joined.size() > 1)
            joined.append(',');
        joined.append(compact(value));
    }
    joined.append(']');
    if (joined != utf8)
        return false;
    replace(key, records);
    return true;
}

// ensureRows converts an older text first. The record goes one below the lowest position or one
// above the highest: a maximum of 7 gives 8, and an empty collection gives 0. The returned record
// is the stored form.
StoredRecord CollectionRows::insert(const QString& key, const QJsonObject& record, bool atFront)
{
    const qint64 cid = ensureRows(key);
    SqliteDatabase::Query bound(m_database,
        atFront ? "SELECT min(pos) FROM records WHERE cid = ?1" : "SELECT max(pos) FROM records WHERE cid = ?1");
    bound.bind(1, cid);
    qint64 pos = 0;
    if (bound.next() && !bound.isNull(0))
        pos = bound.integer(0) + (atFront ? -1 : 1);
    QJsonValue value = record;
    const QByteArray body = bodyOf(key, value);
    const qint64 rowId = insertRow(cid, key, pos, value, body);
    return { rowId, pos, value.toObject() };
}

// When `before` is given and no named look-up field differs between it and the stored form, only
// the body is rewritten; otherwise every look-up column is bound again. Empty field names are
// skipped in the comparison.
void CollectionRows::update(const QString& key, qint64 rowId, const QJsonObject& record, const QJsonObject* before)
{
    const RecordFields& fields = RecordFields::forKey(key);
    QJsonValue value = record;
    const QByteArray body = bodyOf(key, value);
    const QJsonObject stored = value.toObject();
    if (before) {
        bool same = true;
        for (const QString* field : { &fields.rid, &fields.ref, &fields.ref2, &fields.at, &fields.num }) {
            if (!field->isEmpty() && fields.valueOf(*before, *field) != fields.valueOf(stored, *field)) {
                same = false;
                break;
            }
        }
        if (same) {
            SqliteDatabase::Query(m_database, "UPDATE records SET body = ?2 WHERE rowid = ?1")
                .bind(1, rowId)
                .bind(2, body)
                .run();
            return;
        }
    }
    SqliteDatabase::Query query(
        m_database, "UPDATE records SET rid = ?2, ref = ?3, ref2 = ?4, at = ?5, num = ?6, body = ?7 WHERE rowid = ?1");
    query.bind(1, rowId);
    bindTextField(query, 2, fields, stored, fields.rid);
    bindTextField(query, 3, fields, stored, fields.ref);
    bindTextField(query, 4, fields, stored, fields.ref2);
    bindNumberField(query, 5, fields, stored, fields.at, false);
    bindNumberField(query, 6, fields, stored, fields.num, true);
    query.bind(7, body);
    query.run();
}

// Deletes by rowid alone, whatever collection the row belongs to.
void CollectionRows::remove(qint64 rowId)
{
    SqliteDatabase::Query(m_database, "DELETE FROM records WHERE rowid = ?1").bind(1, rowId).run();
}

std::optional<StoredRecord> CollectionRows::byRowId(qint64 rowId)
{
    SqliteDatabase::Query query(m_database, "SELECT rowid, pos, body FROM records WHERE rowid = ?1");
    query.bind(1, rowId);
    if (query.next())
        return recordOf(query);
    return std::nullopt;
}

// Only rid, ref and ref2 can be matched as text; any other field, including the time and number
// fields, throws store.unindexed_field.
const char* CollectionRows::columnFor(const QString& key, const QString& field)
{
    switch (RecordFields::forKey(key).columnOf(field)) {
    case RecordFields::Column::Rid:
        return "rid";
    case RecordFields::Column::Ref:
        return "ref";
    case RecordFields::Column::Ref2:
        return "ref2";
    default:
        throw CodeError(QStringLiteral("store.unindexed_field"), key + QStringLiteral(": ") + field);
    }
}

// A missing collection returns nothing before the id field is checked. The unary + stops SQLite
// from using pos to choose an index; the result is still in position order, so the first match by
// position wins when ids repeat.
std::optional<StoredRecord> CollectionRows::find(const QString& key, const QString& id)
{
    const std::optional<qint64> cid = readableCid(key);
    if (!cid)
        return std::nullopt;
    if (RecordFields::forKey(key).rid.isEmpty())
        throw CodeError(QStringLiteral("store.unindexed_field"), key + QStringLiteral(": id"));
    SqliteDatabase::Query query(
        m_database, "SELECT rowid, pos, body FROM records WHERE cid = ?1 AND rid = ?2 ORDER BY +pos LIMIT 1");
    query.bind(1, *cid).bind(2, id);
    if (query.next())
        return recordOf(query);
    return std::nullopt;
}

// columnFor runs first, so an unindexed field throws even when the collection does not exist. Each
// column has its own fixed SQL text rather than a formatted one.
QList<StoredRecord> CollectionRows::where(const QString& key, const QString& field, const QString& value)
{
    const char* column = columnFor(key, field);
    const std::optional<qint64> cid = readableCid(key);
    if (!cid)
        return {};
    const char* sql = nullptr;
    if (qstrcmp(column, "rid") == 0)
        sql = "SELECT rowid, pos, body FROM records WHERE cid = ?1 AND rid = ?2 ORDER BY +pos";
    else if (qstrcmp(column, "ref") == 0)
        sql = "SELECT rowid, pos, body FROM records WHERE cid = ?1 AND ref = ?2 ORDER BY +pos";
    else
        sql = "SELECT rowid, pos, body FROM records WHERE cid = ?1 AND ref2 = ?2 ORDER BY +pos";
    SqliteDatabase::Query query(m_database, sql);
    query.bind(1, *cid).bind(2, value);
    return recordsOf(query);
}

// The time window is half-open, [from, to), and equal times keep position order. SQLite treats a
// negative LIMIT as no limit.
QList<StoredRecord> CollectionRows::range(const QString& key, double from, double to, int limit, bool newestFirst)
{
    if (RecordFields::forKey(key).at.isEmpty())
        throw CodeError(QStringLiteral("store.unindexed_field"), key + QStringLiteral(": time"));
    const std::optional<qint64> cid = readableCid(key);
    if (!cid)
        return {};
    SqliteDatabase::Query query(m_database,
        newestFirst ? "SELECT rowid, pos, body FROM records WHERE cid = ?1 AND at >= ?2 AND at < ?3 "
                      "ORDER BY at DESC, +pos ASC LIMIT ?4"
                    : "SELECT rowid, pos, body FROM records WHERE cid = ?1 AND at >= ?2 AND at < ?3 "
                      "ORDER BY at ASC, +pos ASC LIMIT ?4");
    query.bind(1, *cid).bindDouble(2, from).bindDouble(3, to).bind(4, qint64(limit));
    return recordsOf(query);
}

// Records in position order; `offset` is bound to ?2 and `limit` to ?3.
QList<StoredRecord> CollectionRows::page(const QString& key, qint64 offset, qint64 limit)
{
    const std::optional<qint64> cid = readableCid(key);
    if (!cid)
        return {};
    SqliteDatabase::Query query(
        m_database, "SELECT rowid, pos, body FROM records WHERE cid = ?1 ORDER BY pos LIMIT ?3 OFFSET ?2");
    query.bind(1, *cid).bind(2, offset).bind(3, limit);
    return recordsOf(query);
}

// The last `limit` records by position, returned highest position first.
QList<StoredRecord> CollectionRows::tail(const QString& key, qint64 limit)
{
    const std::optional<qint64> cid = readableCid(key);
    if (!cid)
        return {};
    SqliteDatabase::Query query(
        m_database, "SELECT rowid, pos, body FROM records WHERE cid = ?1 ORDER BY pos DESC LIMIT ?2");
    query.bind(1, *cid).bind(2, limit);
    return recordsOf(query);
}

// Records without a time are ignored; no timed record gives nothing.
std::optional<double> CollectionRows::maxAt(const QString& key)
{
    const std::optional<qint64> cid = readableCid(key);
    if (!cid)
        return std::nullopt;
    SqliteDatabase::Query query(m_database, "SELECT max(at) FROM records WHERE cid = ?1 AND at IS NOT NULL");
    query.bind(1, *cid);
    if (query.next() && !query.isNull(0))
        return query.number(0);
    return std::nullopt;
}

std::optional<double> CollectionRows::minAt(const QString& key)
{
    const std::optional<qint64> cid = readableCid(key);
    if (!cid)
        return std::nullopt;
    SqliteDatabase::Query query(m_database, "SELECT min(at) FROM records WHERE cid = ?1 AND at IS NOT NULL");
    query.bind(1, *cid);
    if (query.next() && !query.isNull(0))
        return query.number(0);
    return std::nullopt;
}

// `upTo` is inclusive, `at` ≤ upTo. Records whose time is NULL are left out in both branches, and
// no matching record gives 0 through coalesce.
qint64 CollectionRows::sumNum(const QString& key, std::optional<double> upTo)
{
    const std::optional<qint64> cid = readableCid(key);
    if (!cid)
        return 0;
    if (upTo) {
        SqliteDatabase::Query query(
            m_database, "SELECT coalesce(sum(num), 0) FROM records WHERE cid = ?1 AND at <= ?2");
        query.bind(1, *cid).bindDouble(2, *upTo);
        return query.next() ? query.integer(0) : 0;
    }
    // Read from the time index alone (it carries num): every record summed has a time.
    SqliteDatabase::Query query(
        m_database, "SELECT coalesce(sum(num), 0) FROM records WHERE cid = ?1 AND at IS NOT NULL");
    query.bind(1, *cid);
    return query.next() ? query.integer(0) : 0;
}

// A key without rows or text counts 0.
qint64 CollectionRows::count(const QString& key)
{
    const std::optional<qint64> cid = readableCid(key);
    if (!cid)
        return 0;
    SqliteDatabase::Query query(m_database, "SELECT count(*) FROM records WHERE cid = ?1");
    query.bind(1, *cid);
    return query.next() ? query.integer(0) : 0;
}

// Runs one DELETE per value and adds changes() after each. A repeated value deletes nothing the
// second time: values {"a", "a"} with two matching rows give 2.
int CollectionRows::removeWhere(const QString& key, const QString& field, const QStringList& values)
{
    const char* column = columnFor(key, field);
    const std::optional<qint64> cid = readableCid(key);
    if (!cid)
        return 0;
    const char* sql = qstrcmp(column, "rid") == 0 ? "DELETE FROM records WHERE cid = ?1 AND rid = ?2"
        : qstrcmp(column, "ref") == 0             ? "DELETE FROM records WHERE cid = ?1 AND ref = ?2"
                                                  : "DELETE FROM records WHERE cid = ?1 AND ref2 = ?2";
    int removed = 0;
    for (const QString& value : values) {
        SqliteDatabase::Query query(m_database, sql);
        query.bind(1, *cid).bind(2, value);
        query.run();
        SqliteDatabase::Query changes(m_database, "SELECT changes()");
        removed += changes.next() ? int(changes.integer(0)) : 0;
    }
    return removed;
}

// Fields are read as JSON paths "$." + name, and a missing field counts as 0. Example with
// `notPositive` qty and `nonZero` total: {qty: −2, total: 5} and {total: 3} match; {qty: 0, total:
// 0} and {qty: 1, total: 4} do not.
QList<StoredRecord> CollectionRows::whereNotPositiveButNonZero(
    const QString& key, const QString& notPositive, const QString& nonZero)
{
    const std::optional<qint64> cid = readableCid(key);
    if (!cid)
        return {};
    SqliteDatabase::Query query(m_database,
        "SELECT rowid, pos, body FROM records WHERE cid = ?1 "
        "AND NOT (coalesce(json_extract(body, ?2), 0) > 0) AND coalesce(json_extract(body, ?3), 0) != 0 ORDER BY pos");
    query.bind(1, *cid).bind(2, QStringLiteral("$.") + notPositive).bind(3, QStringLiteral("$.") + nonZero);
    return recordsOf(query);
}
