#include "store/SqliteDatabase.h"

#include "app/CodeError.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcSqlite, "tillvane.store")

namespace {

// A statement is reset and cleared when it goes out of scope, whatever happened.
class StatementScope
{
public:
    explicit StatementScope(sqlite3_stmt* statement)
        : m_statement(statement)
    {
    }
    ~StatementScope()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement;
};

void bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt* statement, int column)
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return QString::fromUtf8(data, size);
}

bool isBusy(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

} // namespace

SqliteDatabase::SqliteDatabase(QString filePath)
    : m_filePath(std::move(filePath))
{
}

SqliteDatabase::~SqliteDatabase()
{
    std::lock_guard lock(m_mutex);
    closeLocked();
}

void SqliteDatabase::closeLocked()
{
    for (sqlite3_stmt* statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    m_statements.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void SqliteDatabase::fail(int code, const char* what)
{
    const QString detail = QStringLiteral("%1: %2").arg(QString::fromUtf8(what),
        m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code)));
    if (isBusy(code))
        throw CodeError(QStringLiteral("backup_storage_blocked"), detail);
    throw CodeError(QStringLiteral("backup_storage_failed"), detail);
}

sqlite3* SqliteDatabase::connection()
{
    if (m_db)
        return m_db;
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    const int rc = sqlite3_open_v2(m_filePath.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString detail = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw CodeError(isBusy(rc) ? QStringLiteral("backup_storage_blocked") : QStringLiteral("backup_storage_failed"),
            QStringLiteral("open %1: %2").arg(m_filePath, detail));
    }
    m_db = db;
    sqlite3_busy_timeout(m_db, 10000);
    try {
        execute("PRAGMA journal_mode=WAL");
        execute("PRAGMA synchronous=FULL");
        execute("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        execute("CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY, value TEXT)");
    } catch (...) {
        closeLocked();
        throw;
    }
    return m_db;
}

void SqliteDatabase::execute(const char* sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString detail = QString::fromUtf8(error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        throw CodeError(isBusy(rc) ? QStringLiteral("backup_storage_blocked") : QStringLiteral("backup_storage_failed"),
            QString::fromUtf8(sql) + QStringLiteral(": ") + detail);
    }
}

sqlite3_stmt* SqliteDatabase::statement(const char* sql)
{
    sqlite3* db = connection();
    if (sqlite3_stmt* cached = m_statements.value(sql))
        return cached;
    sqlite3_stmt* prepared = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, sql);
    m_statements.insert(sql, prepared);
    return prepared;
}

std::optional<QString> SqliteDatabase::kvGet(const QString& key)
{
    std::lock_guard lock(m_mutex);
    StatementScope scope(statement("SELECT value FROM kv WHERE key = ?1"));
    bindText(scope.get(), 1, key);
    const int rc = sqlite3_step(scope.get());
    if (rc == SQLITE_ROW)
        return columnText(scope.get(), 0);
    if (rc != SQLITE_DONE)
        fail(rc, "kv get");
    return std::nullopt;
}

void SqliteDatabase::kvSet(const QString& key, const QString& value)
{
    std::lock_guard lock(m_mutex);
    StatementScope scope(statement("INSERT INTO kv(key, value) VALUES(?1, ?2) "
                                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value"));
    bindText(scope.get(), 1, key);
    bindText(scope.get(), 2, value);
    const int rc = sqlite3_step(scope.get());
    if (rc != SQLITE_DONE)
        fail(rc, "kv set");
}

void SqliteDatabase::kvRemove(const QString& key)
{
    std::lock_guard lock(m_mutex);
    StatementScope scope(statement("DELETE FROM kv WHERE key = ?1"));
    bindText(scope.get(), 1, key);
    const int rc = sqlite3_step(scope.get());
    if (rc != SQLITE_DONE)
        fail(rc, "kv remove");
}

QStringList SqliteDatabase::kvKeys()
{
    std::lock_guard lock(m_mutex);
    StatementScope scope(statement("SELECT key FROM kv"));
    QStringList keys;
    int rc;
    while ((rc = sqlite3_step(scope.get())) == SQLITE_ROW)
        keys.append(columnText(scope.get(), 0));
    if (rc != SQLITE_DONE)
        fail(rc, "kv keys");
    return keys;
}

SqliteDatabase::Entry SqliteDatabase::entryGet(const QString& key)
{
    std::lock_guard lock(m_mutex);
    StatementScope scope(statement("SELECT value FROM entries WHERE key = ?1"));
    bindText(scope.get(), 1, key);
    const int rc = sqlite3_step(scope.get());
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(scope.get(), 0) == SQLITE_NULL)
            return {EntryState::Tombstone, {}};
        return {EntryState::Value, columnText(scope.get(), 0)};
    }
    if (rc != SQLITE_DONE)
        fail(rc, "entries get");
    return {};
}

void SqliteDatabase::entryPut(const QString& key, const std::optional<QString>& value)
{
    std::lock_guard lock(m_mutex);
    StatementScope scope(statement("INSERT INTO entries(key, value) VALUES(?1, ?2) "
                                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value"));
    bindText(scope.get(), 1, key);
    if (value)
        bindText(scope.get(), 2, *value);
    else
        sqlite3_bind_null(scope.get(), 2);
    const int rc = sqlite3_step(scope.get());
    if (rc != SQLITE_DONE)
        fail(rc, "entries put");
}

QList<QPair<QString, bool>> SqliteDatabase::entryKeys()
{
    std::lock_guard lock(m_mutex);
    StatementScope scope(statement("SELECT key, value IS NULL FROM entries"));
    QList<QPair<QString, bool>> keys;
    int rc;
    while ((rc = sqlite3_step(scope.get())) == SQLITE_ROW)
        keys.append({columnText(scope.get(), 0), sqlite3_column_int(scope.get(), 1) != 0});
    if (rc != SQLITE_DONE)
        fail(rc, "entries keys");
    return keys;
}
