#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// The installation's SQLite file with its two tables: kv (the key-value store) and entries
// (the business store, where a NULL value is a tombstone). WAL journal, synchronous=FULL,
// so a committed write survives a crash or power loss. Safe to share between threads: each
// call is one statement or one transaction under the connection's own mutex. The file is
// opened on first use; a failed open is forgotten so the next call tries again.
class SqliteDatabase
{
public:
    explicit SqliteDatabase(QString filePath);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    const QString& filePath() const { return m_filePath; }

    std::optional<QString> kvGet(const QString& key);
    void kvSet(const QString& key, const QString& value);
    void kvRemove(const QString& key);
    QStringList kvKeys();

    enum class EntryState { Absent, Tombstone, Value };
    struct Entry
    {
        EntryState state = EntryState::Absent;
        QString value;
    };
    Entry entryGet(const QString& key);
    // nullopt writes the tombstone.
    void entryPut(const QString& key, const std::optional<QString>& value);
    // Every key of the entries table with whether it holds a tombstone.
    QList<QPair<QString, bool>> entryKeys();

private:
    sqlite3* connection();
    sqlite3_stmt* statement(const char* sql);
    void execute(const char* sql);
    [[noreturn]] void fail(int code, const char* what);
    void closeLocked();

    QString m_filePath;
    std::recursive_mutex m_mutex;
    sqlite3* m_db = nullptr;
    QHash<const char*, sqlite3_stmt*> m_statements;
};
