#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

class SqliteDatabase;

// The key-value interface over the two tables: business keys go to the business table (with
// tombstones and a fallback to older key-value copies), every other key to the key-value table.
class SplitStorage
{
public:
    explicit SplitStorage(SqliteDatabase& database);

    std::optional<QString> getItem(const QString& key);
    void setItem(const QString& key, const QString& value);
    // A value from a backup document: a business key only takes a string ("backup_invalid").
    void setItemValue(const QString& key, const QJsonValue& value);
    void removeItem(const QString& key);
    QStringList getAllKeys();

    SqliteDatabase& database() { return m_database; }

private:
    SqliteDatabase& m_database;
};
