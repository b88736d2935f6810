/*
 * Collects the keys and record row ids written during a store transaction, and on commit turns
 * them into one change object for the callback. A rollback simply forgets them. keyWritten filters
 * covered keys at once. recordWritten keeps every row id, because a row's key is only known by
 * reading it back after the commit. The reads go through the same connection that committed.
 */
#include "host/RecoveryChangeCapture.h"

#include "host/RecoveryCoveredKeys.h"
#include "store/SqliteDatabase.h"

#include <QJsonArray>

#include <algorithm>

RecoveryChangeCapture::RecoveryChangeCapture(SqliteDatabase& database, std::function<void(const QJsonObject&)> changed)
    : m_database(database)
    , m_changed(std::move(changed))
{
}

void RecoveryChangeCapture::keyWritten(const QString& key)
{
    if (isRecoveryCoveredKey(key))
        m_keys.insert(key);
}

void RecoveryChangeCapture::recordWritten(qint64 rowId)
{
    m_rows.insert(rowId);
}

void RecoveryChangeCapture::writesRolledBack()
{
    m_keys.clear();
    m_rows.clear();
}

// The precedence matches the base: a collection row makes the key true, then a value or tombstone
// in the entries table, then the kv table, and null when nothing holds it.
QJsonValue RecoveryChangeCapture::keyState(const QString& key)
{
    {
        SqliteDatabase::Query rows(m_database, "SELECT 1 FROM collections WHERE key = ?1");
        rows.bind(1, key);
        if (rows.next())
            return true;
    }
    const SqliteDatabase::Entry entry = m_database.entryGet(key);
    if (entry.state == SqliteDatabase::EntryState::Value)
        return entry.value;
    if (entry.state == SqliteDatabase::EntryState::Tombstone)
        return QJsonValue::Null;
    const std::optional<QString> value = m_database.kvGet(key);
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

void RecoveryChangeCapture::writesCommitted()
{
    // A writesCommitted reached again while reading returns at once.
    if (m_building || (m_keys.isEmpty() && m_rows.isEmpty()))
        return;
    // The reads below go through the same connection; they write nothing, but stay out of the sets.
    m_building = true;
    // The sets are emptied before any read, so anything recorded during the reads waits for the
    // next commit.
    const QSet<QString> keys = std::exchange(m_keys, {});
    QList<qint64> rows(m_rows.begin(), m_rows.end());
    m_rows.clear();
    // Rows are sorted by id, so puts and dels come out in ascending row id order.
    std::sort(rows.begin(), rows.end());
    QJsonObject keyStates;
    QJsonArray puts;
    QJsonArray removed;
    try {
        for (const QString& key : keys)
            keyStates.insert(key, keyState(key));
        for (const qint64 rowId : std::as_const(rows)) {
            SqliteDatabase::Query row(m_database,
                "SELECT c.key, r.pos, r.body FROM records r JOIN collections c ON c.cid = r.cid WHERE r.rowid = ?1");
            row.bind(1, rowId);
            // A row that can no longer be read is listed under "del" whatever collection it was
            // in, since its key is gone with it.
            if (!row.next()) {
                removed.append(rowId);
                continue;
            }
            const QString key = row.text(0);
            // A put is [rowId, key, pos, body], e.g. [12, "…:sales:v3", 4, "{…}"].
            if (isRecoveryCoveredKey(key))
                puts.append(QJsonArray { rowId, key, row.integer(1), row.text(2) });
        }
    } catch (const std::exception&) {
        // A commit that happened must never look failed: the copy starts over from the store.
        m_building = false;
        m_changed(QJsonObject { { QStringLiteral("resync"), true } });
        return;
    }
    m_building = false;
    // A commit that touched only rows and keys outside the covered set sends nothing.
    if (keyStates.isEmpty() && puts.isEmpty() && removed.isEmpty())
        return;
    QJsonObject change;
    if (!keyStates.isEmpty())
        change.insert(QStringLiteral("keys"), keyStates);
    if (!puts.isEmpty())
        change.insert(QStringLiteral("put"), puts);
    if (!removed.isEmpty())
        change.insert(QStringLiteral("del"), removed);
    m_changed(change);
}
