#include "store/SqliteDatabase.h"

#include "app/CodeError.h"
#include "store/StoreWriteCapture.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cstring>
#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcSqlite, "tillvane.store")

namespace {

QString columnText(sqlite3_stmt* statement, int column)
{
    // sqlite3_column_text must come before sqlite3_column_bytes so the byte count is that of the
    // UTF-8 text; a NULL column gives null data and size 0, so an empty string.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return QString::fromUtf8(data, size);
}

bool isBusy(int code)
{
    // The low byte is the primary result code, so extended busy or locked codes count as busy too.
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
    // Statements are finalized before the close, and m_db is cleared after it, so the next
    // connection() opens afresh.
    for (sqlite3_stmt* statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    m_statements.clear();
    if (m_db) {
        // Leave a short WAL behind for the next start.
        sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }
    m_db = nullptr;
}

// The detail prefers the connection's own error message; busy or locked becomes
// backup_storage_blocked, so a locked file is reported apart from other failures.
void SqliteDatabase::fail(int code, const char* what)
{
    const QString detail = QStringLiteral("%1: %2").arg(QString::fromUtf8(what),
        m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code)));
    if (isBusy(code))
        throw CodeError(QStringLiteral("backup_storage_blocked"), detail);
    throw CodeError(QStringLiteral("backup_storage_failed"), detail);
}

int SqliteDatabase::commitHook(void* self)
{
    auto* database = static_cast<SqliteDatabase*>(self);
    if (database->m_commitProbe)
        database->m_commitProbe(true);
    // A nonzero return would turn the commit into a rollback, so the probe can only observe.
    return 0;
}

void SqliteDatabase::updateHook(void* self, int, const char*, const char* table, long long rowId)
{
    auto* database = static_cast<SqliteDatabase*>(self);
    // Only writes to the records table are reported, by their rowid.
    if (database->m_writeCapture && std::strcmp(table, "records") == 0)
        database->m_writeCapture->recordWritten(rowId);
}

void SqliteDatabase::setWriteCapture(StoreWriteCapture* capture)
{
    std::lock_guard lock(m_mutex);
    m_writeCapture = capture;
}

void SqliteDatabase::keyWritten(const QString& key)
{
    if (!m_writeCapture)
        return;
    m_writeCapture->keyWritten(key);
    // A write outside any transaction has already committed as its own statement, and no
    // commitTransaction will follow to report it.
    if (m_transactionDepth == 0)
        m_writeCapture->writesCommitted();
}

void SqliteDatabase::beginRead()
{
    connection();
    // SQLite refuses a BEGIN inside an open transaction, so a read inside a write is stopped here
    // with its own message.
    if (m_transactionDepth > 0)
        throw CodeError(QStringLiteral("backup_storage_failed"), QStringLiteral("read transaction inside a write"));
    execute("BEGIN");
    // Counting the read lets inTransaction() and checkpointIfLarger see it.
    ++m_transactionDepth;
}

void SqliteDatabase::endRead(bool commit)
{
    // Depth is cleared first, so a failing COMMIT still leaves no transaction counted; ROLLBACK
    // runs only while SQLite reports one open.
    m_transactionDepth = 0;
    if (commit)
        execute("COMMIT");
    else if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Called once per commit that wrote to the WAL, so a read that only began and committed does
// not count.
int SqliteDatabase::walHook(void* self, sqlite3*, const char*, int pages)
{
    auto* database = static_cast<SqliteDatabase*>(self);
    // pages is the WAL's current size, kept for checkpointIfLarger.
    database->m_walPages = pages;
    ++database->m_commitCount;
    return SQLITE_OK;
}

sqlite3* SqliteDatabase::connection()
{
    if (m_db)
        return m_db;
    // The parent directory is made first, because SQLite creates the file but not its folders.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    // FULLMUTEX opens the connection in serialized mode.
    const int rc = sqlite3_open_v2(m_filePath.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString detail = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        // A failed open can still hand back a handle, which is closed here; m_db stays null, so
        // the next call retries.
        sqlite3_close_v2(db);
        throw CodeError(isBusy(rc) ? QStringLiteral("backup_storage_blocked") : QStringLiteral("backup_storage_failed"),
            QStringLiteral("open %1: %2").arg(m_filePath, detail));
    }
    m_db = db;
    // A locked file is retried for up to 10000 ms before a busy error comes back.
    sqlite3_busy_timeout(m_db, 10000);
    try {
        execute("PRAGMA journal_mode=WAL");
        execute("PRAGMA synchronous=FULL");
        // 8 MiB of pages: the index leaves a sale reads stay in memory instead of a read() each
        // (measured: about 0.2 ms less per sale in a large shop).
        execute("PRAGMA cache_size=-8192");
        // After a long task (a purge) the WAL file shrinks back once checkpointed.
        execute("PRAGMA journal_size_limit=67108864");
        execute("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        execute("CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY, value TEXT)");
        // A key listed here keeps its records as rows; its entries row, if any, is stale.
        execute("CREATE TABLE IF NOT EXISTS collections(cid INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE)");
        // pos orders a collection; rid, ref, ref2, at and num hold the fields its look-ups need.
        execute("CREATE TABLE IF NOT EXISTS records(cid INTEGER NOT NULL, pos INTEGER NOT NULL, rid TEXT, ref TEXT, "
                "ref2 TEXT, at REAL, num INTEGER, body TEXT NOT NULL)");
        // The unique (cid, pos) pair keeps one record per position in each collection.
        execute("CREATE UNIQUE INDEX IF NOT EXISTS records_pos ON records(cid, pos)");
        // These partial indexes leave out rows whose field is NULL, so a collection that keeps no
        // such field adds no index entries.
        execute("CREATE INDEX IF NOT EXISTS records_rid ON records(cid, rid) WHERE rid IS NOT NULL");
        execute("CREATE INDEX IF NOT EXISTS records_ref ON records(cid, ref) WHERE ref IS NOT NULL");
        execute("CREATE INDEX IF NOT EXISTS records_ref2 ON records(cid, ref2) WHERE ref2 IS NOT NULL");
        // num rides along so that sums over time ranges read the index alone.
        execute("DROP INDEX IF EXISTS records_at");
        execute("CREATE INDEX IF NOT EXISTS records_time ON records(cid, at, num) WHERE at IS NOT NULL");
        execute("CREATE TABLE IF NOT EXISTS photos(hash TEXT PRIMARY KEY, uri TEXT NOT NULL)");
    } catch (...) {
        closeLocked();
        throw;
    }
    // Hooks are installed only after the schema work, so those setup commits reach neither the
    // probe nor the commit counter.
    sqlite3_commit_hook(m_db, &SqliteDatabase::commitHook, this);
    sqlite3_update_hook(m_db, &SqliteDatabase::updateHook, this);
    // Our own hook replaces the automatic checkpoint: checkpoints run at idle.
    sqlite3_wal_hook(m_db, &SqliteDatabase::walHook, this);
    return m_db;
}

void SqliteDatabase::execute(const char* sql)
{
    char* error = nullptr;
    // Uses m_db as it stands, so it runs only after connection() has set it.
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString detail = QString::fromUtf8(error ? error : sqlite3_errstr(rc));
        // The error text is allocated by SQLite and must be freed here; sqlite3_free of null does
        // nothing.
        sqlite3_free(error);
        throw CodeError(isBusy(rc) ? QStringLiteral("backup_storage_blocked") : QStringLiteral("backup_storage_failed"),
            QString::fromUtf8(sql) + QStringLiteral(": ") + detail);
    }
}

sqlite3_stmt* SqliteDatabase::statement(const char* sql)
{
    sqlite3* db = connection();
    // Cached by the sql pointer, not its text, so each string literal is prepared once and its
    // pointer must stay valid while the connection lives.
    if (sqlite3_stmt* cached = m_statements.value(sql))
        return cached;
    sqlite3_stmt* prepared = nullptr;
    // PERSISTENT tells SQLite the statement is kept for reuse.
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
    // fail throws, so nothing unprepared is cached.
    if (rc != SQLITE_OK)
        fail(rc, sql);
    m_statements.insert(sql, prepared);
    return prepared;
}

void SqliteDatabase::beginTransaction()
{
    connection();
    // Only the outermost call starts SQLite's transaction; inner calls only count.
    if (m_transactionDepth++ > 0)
        return;
    try {
        // IMMEDIATE takes the write lock at the start, so a busy file fails here instead of at the
        // first write.
        execute("BEGIN IMMEDIATE");
    } catch (...) {
        // Depth goes back to 0, so a failed begin leaves nothing counted to roll back.
        m_transactionDepth = 0;
        throw;
    }
}

void SqliteDatabase::commitTransaction()
{
    if (m_transactionDepth > 1) {
        --m_transactionDepth;
        return;
    }
    // If COMMIT throws, depth is still 1, so inTransaction's catch rolls the whole transaction
    // back.
    execute("COMMIT");
    m_transactionDepth = 0;
    if (m_commitProbe)
        m_commitProbe(false);
    if (m_writeCapture)
        m_writeCapture->writesCommitted();
}

void SqliteDatabase::rollbackTransaction()
{
    // An inner rollback only unwinds the count; the exception rethrown by inTransaction reaches
    // the outer call, whose catch rolls back for real.
    if (m_transactionDepth > 1) {
        --m_transactionDepth;
        return;
    }
    m_transactionDepth = 0;
    // SQLite may already have ended the transaction itself, so ROLLBACK runs only while one is
    // still open.
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (m_writeCapture)
        m_writeCapture->writesRolledBack();
    if (m_rollbackListener)
        m_rollbackListener();
}

void SqliteDatabase::setRollbackListener(std::function<void()> listener)
{
    std::lock_guard lock(m_mutex);
    m_rollbackListener = std::move(listener);
}

void SqliteDatabase::setCommitProbe(CommitProbe probe)
{
    std::lock_guard lock(m_mutex);
    m_commitProbe = std::move(probe);
}

qint64 SqliteDatabase::totalChanges()
{
    std::lock_guard lock(m_mutex);
    return sqlite3_total_changes64(connection());
}

qint64 SqliteDatabase::dataVersion()
{
    Query query(*this, "PRAGMA data_version");
    // An empty result answers 0.
    return query.next() ? query.integer(0) : 0;
}

void SqliteDatabase::checkpointIfLarger(int minPages)
{
    std::lock_guard lock(m_mutex);
    // Skipped while any transaction is open, a read one included, and while the WAL is below
    // minPages.
    if (!m_db || m_transactionDepth > 0 || m_walPages < minPages)
        return;
    int logged = 0;
    int copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
    // PASSIVE copies what it can without waiting; the counter resets only when every logged frame
    // was copied, so 120 logged and 80 copied keep m_walPages for the next try.
    if (rc == SQLITE_OK && copied == logged)
        m_walPages = 0;
}

// m_lock is declared first, so the mutex is held before statement() prepares or fetches; being
// recursive, it also lets callers that already hold it build a Query.
SqliteDatabase::Query::Query(SqliteDatabase& database, const char* sql)
    : m_lock(database.m_mutex)
    , m_database(database)
    , m_statement(database.statement(sql))
    , m_sql(sql)
{
}

SqliteDatabase::Query::~Query()
{
    // Reset and cleared bindings leave the cached statement ready for its next Query.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

SqliteDatabase::Query& SqliteDatabase::Query::bind(int index, const QString& text)
{
    return bind(index, text.toUtf8());
}

SqliteDatabase::Query& SqliteDatabase::Query::bind(int index, const QByteArray& utf8Text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because the QByteArray made by toUtf8 in the
    // overload above dies when that call returns.
    sqlite3_bind_text(m_statement, index, utf8Text.constData(), static_cast<int>(utf8Text.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteDatabase::Query& SqliteDatabase::Query::bind(int index, qint64 number)
{
    sqlite3_bind_int64(m_statement, index, number);
    return *this;
}

SqliteDatabase::Query& SqliteDatabase::Query::bindDouble(int index, double number)
{
    sqlite3_bind_double(m_statement, index, number);
    return *this;
}

SqliteDatabase::Query& SqliteDatabase::Query::bindNull(int index)
{
    sqlite3_bind_null(m_statement, index);
    return *this;
}

bool SqliteDatabase::Query::next()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    // Any code other than ROW or DONE throws through fail, so next returns false only at the end.
    if (rc != SQLITE_DONE)
        m_database.fail(rc, m_sql);
    return false;
}

void SqliteDatabase::Query::run()
{
    // Steps until DONE; a write yields no rows.
    while (next()) { }
}

QString SqliteDatabase::Query::text(int column) const
{
    return columnText(m_statement, column);
}

QByteArray SqliteDatabase::Query::utf8(int column) const
{
    // Same text-then-bytes order as columnText.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QByteArray(data, sqlite3_column_bytes(m_statement, column));
}

void SqliteDatabase::Query::appendText(int column, QByteArray& out) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    out.append(data, sqlite3_column_bytes(m_statement, column));
}

qint64 SqliteDatabase::Query::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double SqliteDatabase::Query::number(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

bool SqliteDatabase::Query::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::optional<QString> SqliteDatabase::kvGet(const QString& key)
{
    Query query(*this, "SELECT value FROM kv WHERE key = ?1");
    query.bind(1, key);
    if (query.next())
        return query.text(0);
    return std::nullopt;
}

void SqliteDatabase::kvSet(const QString& key, const QString& value)
{
    std::lock_guard lock(m_mutex);
    // The upsert replaces an existing value in place; keyWritten runs under the same lock.
    Query(*this, "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        .bind(1, key)
        .bind(2, value)
        .run();
    keyWritten(key);
}

void SqliteDatabase::kvRemove(const QString& key)
{
    std::lock_guard lock(m_mutex);
    Query(*this, "DELETE FROM kv WHERE key = ?1").bind(1, key).run();
    keyWritten(key);
}

QStringList SqliteDatabase::kvKeys()
{
    Query query(*this, "SELECT key FROM kv");
    QStringList keys;
    while (query.next())
        keys.append(query.text(0));
    return keys;
}

SqliteDatabase::Entry SqliteDatabase::entryGet(const QString& key)
{
    Query query(*this, "SELECT value FROM entries WHERE key = ?1");
    query.bind(1, key);
    if (!query.next())
        return {};
    // A row whose value is NULL is a tombstone, unlike no row at all, which stays the default
    // Absent entry.
    if (query.isNull(0))
        return { EntryState::Tombstone, {} };
    return { EntryState::Value, query.text(0) };
}

void SqliteDatabase::entryPut(const QString& key, const std::optional<QString>& value)
{
    std::lock_guard lock(m_mutex);
    {
        // The inner scope resets the statement before keyWritten reports the key.
        Query query(*this,
            "INSERT INTO entries(key, value) VALUES(?1, ?2) "
            "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        query.bind(1, key);
        if (value)
            query.bind(2, *value);
        else
            query.bindNull(2);
        query.run();
    }
    keyWritten(key);
}

void SqliteDatabase::entryDelete(const QString& key)
{
    std::lock_guard lock(m_mutex);
    Query(*this, "DELETE FROM entries WHERE key = ?1").bind(1, key).run();
    keyWritten(key);
}

QList<QPair<QString, bool>> SqliteDatabase::entryKeys()
{
    // value IS NULL comes back as 0 or 1, turned into the tombstone flag below.
    Query query(*this, "SELECT key, value IS NULL FROM entries");
    QList<QPair<QString, bool>> keys;
    while (query.next())
        keys.append({ query.text(0), query.integer(1) != 0 });
    return keys;
}
