/*
 * Gives code inside a store transaction a record-level view of LocalStore. Reads go straight to
 * the store's row index, or load the whole collection when no rows exist. Each single-record write
 * follows the same order: for cash-source keys the cash observer is told first, with before and
 * after bodies, then the row is written, then the store's cache is brought in step. Because the
 * observer receives this same transaction, its own writes land in the same commit.
 */
#include "store/StoreTransaction.h"

#include "app/CodeError.h"
#include "store/CashSourceObserver.h"
#include "store/LocalStore.h"
#include "store/RecordFields.h"

StoreTransaction::StoreTransaction(LocalStore& store)
    : m_store(store)
{
}

QJsonArray StoreTransaction::load(const QString& key)
{
    return m_store.webLoad(key);
}

void StoreTransaction::save(const QString& key, const QJsonArray& records)
{
    m_store.saveInTransaction(key, records);
}

std::optional<StoredRecord> StoreTransaction::find(const QString& key, const QString& id)
{
    return m_store.m_rows.find(key, id);
}

QList<StoredRecord> StoreTransaction::where(const QString& key, const QString& field, const QString& value)
{
    return m_store.m_rows.where(key, field, value);
}

QList<StoredRecord> StoreTransaction::range(const QString& key, double from, double to, int limit, bool newestFirst)
{
    return m_store.m_rows.range(key, from, to, limit, newestFirst);
}

QList<StoredRecord> StoreTransaction::page(const QString& key, qint64 offset, qint64 limit)
{
    return m_store.m_rows.page(key, offset, limit);
}

QList<StoredRecord> StoreTransaction::whereNotPositiveButNonZero(
    const QString& key, const QString& notPositive, const QString& nonZero)
{
    return m_store.m_rows.whereNotPositiveButNonZero(key, notPositive, nonZero);
}

QList<StoredRecord> StoreTransaction::tail(const QString& key, qint64 limit)
{
    return m_store.m_rows.tail(key, limit);
}

bool StoreTransaction::replaysJournal() const
{
    // True while the store is not yet ready, so only the opening replay runs with this set.
    return !m_store.m_ready;
}

std::optional<double> StoreTransaction::maxTime(const QString& key)
{
    return m_store.m_rows.maxAt(key);
}

std::optional<double> StoreTransaction::minTime(const QString& key)
{
    return m_store.m_rows.minAt(key);
}

qint64 StoreTransaction::sum(const QString& key, std::optional<double> upTo)
{
    return m_store.m_rows.sumNum(key, upTo);
}

// Counts indexed rows when the key has any; otherwise the whole collection is loaded and its array
// length counted, so a collection held only as one stored value still answers.
qint64 StoreTransaction::count(const QString& key)
{
    if (m_store.m_rows.hasRows(key))
        return m_store.m_rows.count(key);
    return m_store.webLoad(key).size();
}

bool StoreTransaction::exists(const QString& key)
{
    // Rows alone are not enough: a key written as plain storage also counts.
    return m_store.m_rows.hasRows(key) || m_store.m_storage.getItem(key).has_value();
}

StoredRecord StoreTransaction::insert(const QString& key, const QJsonObject& record, bool atFront)
{
    if (!m_store.m_rows.hasRows(key))
        m_store.m_cache.remove(key); // its cached copy has no row ids yet
    // A null before-pointer tells the observer this is an insertion; it runs before the row
    // exists, so a throw from it leaves no row written.
    if (m_store.isCashSource(key))
        m_store.m_cashObserver->sourceRecordChanging(*this, key, nullptr, &record);
    const StoredRecord stored = m_store.m_rows.insert(key, record, atFront);
    // The cache update is told the side of the insert so its cached order matches the rows.
    m_store.cacheInserted(key, stored, atFront);
    return stored;
}

StoredRecord StoreTransaction::insertFront(const QString& key, const QJsonObject& record)
{
    return insert(key, record, true);
}

StoredRecord StoreTransaction::insertBack(const QString& key, const QJsonObject& record)
{
    return insert(key, record, false);
}

void StoreTransaction::update(const QString& key, const StoredRecord& current, const QJsonObject& record)
{
    // Here both bodies are passed, so the observer can book the difference between old and new.
    if (m_store.isCashSource(key))
        m_store.m_cashObserver->sourceRecordChanging(*this, key, &current.body, &record);
    m_store.m_rows.update(key, current.rowId, record, &current.body);
    QJsonObject stored = record;
    // Only a new data-URI image triggers the re-read; if the row cannot be found again, the cache
    // keeps the record as given.
    if (stored.value(QStringLiteral("image_path")).toString().startsWith(QLatin1String("data:"))) {
        // The row holds the photo by reference; so must the cache.
        if (const std::optional<StoredRecord> row = m_store.m_rows.byRowId(current.rowId))
            stored = row->body;
    }
    m_store.cacheUpdated(key, current.rowId, stored);
}

void StoreTransaction::remove(const QString& key, const StoredRecord& current)
{
    if (m_store.isCashSource(key))
        m_store.m_cashObserver->sourceRecordChanging(*this, key, &current.body, nullptr);
    m_store.m_rows.remove(current.rowId);
    m_store.cacheRemoved(key, current.rowId);
}

int StoreTransaction::removeWhere(const QString& key, const QString& field, const QStringList& values)
{
    // A cash-source key or a cached collection takes the per-record path: each removal must reach
    // the observer and the cache, and each one counts one in the result.
    if (m_store.isCashSource(key) || m_store.m_cache.contains(key)) {
        int removed = 0;
        for (const QString& value : values) {
            for (const StoredRecord& record : where(key, field, value)) {
                remove(key, record);
                ++removed;
            }
        }
        return removed;
    }
    // Otherwise the row index deletes in bulk and reports its own count.
    return m_store.m_rows.removeWhere(key, field, values);
}

std::optional<QString> StoreTransaction::photoDataUri(const QString& reference)
{
    return m_store.m_photos.dataUri(reference);
}
