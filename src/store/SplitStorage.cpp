#include "store/SplitStorage.h"

#include "app/CodeError.h"
#include "store/BusinessKeys.h"
#include "store/SqliteDatabase.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QSet>

SplitStorage::SplitStorage(SqliteDatabase& database)
    : m_database(database)
{
}

std::optional<QString> SplitStorage::getItem(const QString& key)
{
    if (!isBusinessKey(key))
        return m_database.kvGet(key);
    const SqliteDatabase::Entry entry = m_database.entryGet(key);
    switch (entry.state) {
    case SqliteDatabase::EntryState::Value:
        return entry.value;
    case SqliteDatabase::EntryState::Tombstone:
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
    m_database.entryPut(key, value);
    try {
        m_database.kvRemove(key);
    } catch (...) {
        // The business table already holds the value; a stale old copy is never read.
    }
}

void SplitStorage::setItemValue(const QString& key, const QJsonValue& value)
{
    if (value.isString()) {
        setItem(key, value.toString());
        return;
    }
    if (isBusinessKey(key))
        throw CodeError(QStringLiteral("backup_invalid"));
    QString text;
    if (value.isObject())
        text = QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    else if (value.isArray())
        text = QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    else
        text = value.toVariant().toString();
    m_database.kvSet(key, text);
}

void SplitStorage::removeItem(const QString& key)
{
    if (!isBusinessKey(key)) {
        m_database.kvRemove(key);
        return;
    }
    m_database.entryPut(key, std::nullopt);
    try {
        m_database.kvRemove(key);
    } catch (...) {
        // The tombstone hides the old copy.
    }
}

QStringList SplitStorage::getAllKeys()
{
    const QStringList kvKeys = m_database.kvKeys();
    QSet<QString> keys(kvKeys.begin(), kvKeys.end());
    QStringList ordered = kvKeys;
    for (const auto& [key, tombstone] : m_database.entryKeys()) {
        if (tombstone) {
            if (keys.remove(key))
                ordered.removeOne(key);
        } else if (!keys.contains(key)) {
            keys.insert(key);
            ordered.append(key);
        }
    }
    return ordered;
}
