#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;
class StoreWriteCapture;

// The installation's SQLite file: kv (the key-value store), entries (whole texts of the business
// store, where a NULL value is a tombstone), collections and records (a collection as one row
// per record) and photos (photo bytes, once per content). WAL journal, synchronous=FULL, so a
// committed write survives a crash or power loss. Checkpoints run only when asked (at idle), never
// inside a commit. Safe to share between threads: each call is one statement, or one transaction,
// under the connection's own mutex. The file is opened on first use; a failed open is forgotten so
// the next call tries again.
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

    enum class EntryState
    {
        Absent,
        Tombstone,
        Value
    };
    struct Entry
    {
        EntryState state = EntryState::Absent;
        QString value;
    };
    Entry entryGet(const QString& key);
    // nullopt writes the tombstone.
    void entryPut(const QString& key, const std::optional<QString>& value);
    void entryDelete(const QString& key);
    // Every key of the entries table with whether it holds a tombstone.
    QList<QPair<QString, bool>> entryKeys();

    // One prepared statement, reset when it goes out of scope. Holds the connection's mutex.
    class Query
    {
    public:
        Query(SqliteDatabase& database, const char* sql);
        ~Query();
        Query(const Query&) = delete;
        Query& operator=(const Query&) = delete;

        Query& bind(int index, const QString& text);
        Query& bind(int index, const QByteArray& utf8Text);
        Query& bind(int index, qint64 number);
        Query& bindDouble(int index, double number);
        Query& bindNull(int index);
        // Steps once: true while a row is there.
        bool next();
        // Runs to the end (a write).
        void run();
        QString text(int column) const;
        QByteArray utf8(int column) const;
        // The column's text appended to `out`, without a copy in between.
        void appendText(int column, QByteArray& out) const;
        qint64 integer(int column) const;
        double number(int column) const;
        bool isNull(int column) const;

    private:
        std::unique_lock<std::recursive_mutex> m_lock;
        SqliteDatabase& m_database;
        sqlite3_stmt* m_statement;
        const char* m_sql;
    };

    // Runs fn inside one transaction (BEGIN IMMEDIATE ... COMMIT) holding the connection's mutex,
    // so no other thread's statement joins or breaks it. Nested calls join the outer one. A
    // failure rolls the outermost transaction back and is passed on.
    template <typename Fn> auto inTransaction(Fn&& fn) -> decltype(fn())
    {
        std::unique_lock lock(m_mutex);
        beginTransaction();
        try {
            if constexpr (std::is_void_v<decltype(fn())>) {
                fn();
                commitTransaction();
            } else {
                auto result = fn();
                commitTransaction();
                return result;
            }
        } catch (...) {
            rollbackTransaction();
            throw;
        }
    }
    bool inTransaction() const { return m_transactionDepth > 0; }

    // Runs fn inside one read transaction (BEGIN ... COMMIT): every read in it sees the file as
    // it was at its first read, while other connections keep writing.
    template <typename Fn> void inReadTransaction(Fn&& fn)
    {
        std::unique_lock lock(m_mutex);
        beginRead();
        try {
            fn();
        } catch (...) {
            endRead(false);
            throw;
        }
        endRead(true);
    }

    // Every write through this connection, for the recovery copy. Null detaches.
    void setWriteCapture(StoreWriteCapture* capture);

    // Called after the outermost transaction was rolled back.
    void setRollbackListener(std::function<void()> listener);
    // Test and benchmark probes around the durable commit: "before" runs inside SQLite's commit
    // hook (the commit has not happened), "after" once COMMIT returned.
    using CommitProbe = std::function<void(bool beforeCommit)>;
    void setCommitProbe(CommitProbe probe);
    // Durable commits made through this connection that wrote something (transactions and single
    // statements alike); a read-only transaction does not count.
    qint64 commitCount() const { return m_commitCount; }

    // Rows changed through this connection since it opened; a read leaves it as it was.
    qint64 totalChanges();
    // Changes whenever another connection committed to the file since the last call.
    qint64 dataVersion();
    // Copies the WAL into the file when it holds at least minPages pages; never blocks a writer.
    void checkpointIfLarger(int minPages);

private:
    friend class Query;
    sqlite3* connection();
    sqlite3_stmt* statement(const char* sql);
    void execute(const char* sql);
    [[noreturn]] void fail(int code, const char* what);
    void closeLocked();
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();
    void beginRead();
    void endRead(bool commit);
    void keyWritten(const QString& key);
    static int commitHook(void* self);
    static void updateHook(void* self, int operation, const char* database, const char* table, long long rowId);
    static int walHook(void* self, sqlite3* db, const char* name, int pages);

    QString m_filePath;
    std::recursive_mutex m_mutex;
    sqlite3* m_db = nullptr;
    QHash<const char*, sqlite3_stmt*> m_statements;
    int m_transactionDepth = 0;
    std::function<void()> m_rollbackListener;
    CommitProbe m_commitProbe;
    StoreWriteCapture* m_writeCapture = nullptr;
    qint64 m_commitCount = 0;
    int m_walPages = 0;
};
