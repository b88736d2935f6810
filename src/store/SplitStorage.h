#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CollectionRows;
class SqliteDatabase;

// The key-value interface over the tables: business keys go to the business store (with
// tombstones and a fallback to older key-value copies), every other key to the key-value table.
// A business collection kept as rows reads as the exact text it was written as, photos included.
class SplitStorage
{
public:
    SplitStorage(SqliteDatabase& database, CollectionRows& rows);

    std::optional<QString> getItem(const QString& key);
    void setItem(const QString& key, const QString& value);
    // A value from a backup document: a business key only takes a string ("backup_invalid").
    void setItemValue(const QString& key, const QJsonValue& value);
    void removeItem(const QString& key);
    QStringList getAllKeys();

    SqliteDatabase& database() { return m_database; }
    // Told about every business key written through here, so cached copies can be dropped.
    void setKeyWrittenListener(std::function<void(const QString&)> listener);

private:
    SqliteDatabase& m_database;
    CollectionRows& m_rows;
    std::function<void(const QString&)> m_keyWritten;
};
