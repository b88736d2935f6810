/*
 * Routes key-value calls by key: non-business keys go straight to the kv table, and business keys
 * go to collection rows or the entries table. Reads try rows first, then entries, then the kv
 * table for copies written before entries existed. A tombstone in entries ends the search.
 * Business writes and removals run in one transaction and then call the key-written listener.
 */
#include "store/SplitStorage.h"

#include "app/CodeError.h"
#include "store/BusinessKeys.h"
#include "store/CollectionRows.h"
#include "store/RecordFields.h"
#include "store/SqliteDatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

SplitStorage::SplitStorage(SqliteDatabase& database, CollectionRows& rows)
    : m_database(database)
    , m_rows(rows)
{
}

void SplitStorage::setKeyWrittenListener(std::function<void(const QString&)> listener)
{
    m_keyWritten = std::move(listener);
}

std::optional<QString> SplitStorage::getItem(const QString& key)
{
    if (!isBusinessKey(key))
        return m_database.kvGet(key);
    // Rows win over any entries or kv text for the same key.
    if (m_rows.hasRows(key))
        return m_rows.text(key, true);
    const SqliteDatabase::Entry entry = m_database.entryGet(key);
    switch (entry.state) {
    case SqliteDatabase::EntryState::Value:
        return entry.value;
    case SqliteDatabase::EntryState::Tombstone:
        // A tombstone hides any older kv copy of the key.
        return std::nullopt;
    case SqliteDatabase::EntryState::Absent:
        break;
    }
    // Written before the business table existed.
    return m_database.kvGet(key);
}

void SplitStorage::setItem(const QString& key, const QString& value)
{
    if (!isBusinessKey(key)) {
        m_database.kvSet(key, value);
        return;
    }
    m_database.inTransaction([&] {
        // The exact compact text of an array becomes rows; any other text stays a whole text.
        if (RecordFields::isRowCollection(key) && m_rows.replaceFromText(key, value))
            return;
        // Rows are dropped because getItem reads them first and would hide the new entry; the kv
        // copy is removed in the same transaction.
        m_rows.drop(key);
        m_database.entryPut(key, value);
        m_database.kvRemove(key);
    });
    // Runs only after the transaction committed; a throw skips it.
    if (m_keyWritten)
        m_keyWritten(key);
}

void SplitStorage::setItemValue(const QString& key, const QJsonValue& value)
{
    if (value.isString()) {
        setItem(key, value.toString());
        return;
    }
    // Rows and entries take only text, so a non-string value for a business key is refused.
    if (isBusinessKey(key))
        throw CodeError(QStringLiteral("backup_invalid"));
    QString text;
    if (value.isObject())
        text = QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    else if (value.isArray())
        text = QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    else
        text = value.toVariant().toString();
    // Written straight to kv, so the key-written listener is not told about it.
    m_database.kvSet(key, text);
}

void SplitStorage::removeItem(const QString& key)
{
    if (!isBusinessKey(key)) {
        m_database.kvRemove(key);
        return;
    }
    m_database.inTransaction([&] {
        m_rows.drop(key);
        m_database.entryPut(key, std::nullopt);
        m_database.kvRemove(key);
    });
    if (m_keyWritten)
        m_keyWritten(key);
}

QStringList SplitStorage::getAllKeys()
{
    {
        const QStringList kvKeys = m_database.kvKeys();
        QSet<QString> keys(kvKeys.begin(), kvKeys.end());
        QStringList ordered = kvKeys;
        const auto add = [&](const QString& key) {
            if (!keys.contains(key)) {
                keys.insert(key);
                ordered.append(key);
            }
        };
        // Live entries add their key once; a tombstone takes out a key listed by kv, so a removed
        // key is not reported through an older copy.
        for (const auto& [key, tombstone] : m_database.entryKeys()) {
            if (!tombstone)
                add(key);
            else if (keys.remove(key))
                ordered.removeOne(key);
        }
        // Keys kept as rows come last, after the kv and entries keys.
        SqliteDatabase::Query collections(m_database, "SELECT key FROM collections");
        while (collections.next())
            add(collections.text(0));
        return ordered;
    }
}
