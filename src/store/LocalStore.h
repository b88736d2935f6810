#pragma once

#include "store/CollectionRows.h"
#include "store/PhotoStore.h"
#include "store/SplitStorage.h"
#include "store/SqliteDatabase.h"
#include "store/StoreTransaction.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <mutex>

class CashSourceObserver;
class RecoveryCopyHost;

using CollectionBatch = QList<QPair<QString, QJsonArray>>;

// The collection layer: business collections as rows of records, addressed by storage key, with
// the whole-array interface (webLoad / webSave / webSaveBatch) for small collections and at the
// edges, and the record API inside transaction() for the history collections. One operation is
// one SQLite transaction: a failure stores nothing and drops every cache. Small collections are
// cached; history collections never are. Calls are synchronous and serialised; the readiness
// step (journals left by an older version, then conversion of whole texts to rows) runs before
// the first answer.
class LocalStore
{
public:
    explicit LocalStore(const QString& databasePath);
    ~LocalStore();

    void setCashSourceObserver(CashSourceObserver* observer);
    void setRecoveryCopyHost(RecoveryCopyHost* host);

    QJsonArray webLoad(const QString& key);
    QJsonArray readLanRows(const QString& key) { return webLoad(key); }
    void webSave(const QString& key, const QJsonArray& records);
    void webSaveBatch(const CollectionBatch& entries);
    void webClear(const QString& key);
    void invalidateWebCache();

    // Runs fn(StoreTransaction&) as one transaction; nested calls join the outer one.
    template <typename Fn> auto transaction(Fn&& fn) -> decltype(fn(std::declval<StoreTransaction&>()))
    {
        std::lock_guard lock(m_mutex);
        ensureReady();
        const bool outermost = !m_database.inTransaction();
        const qint64 changesBefore = m_database.totalChanges();
        StoreTransaction transaction(*this);
        using Result = decltype(fn(transaction));
        // Inside BEGIN IMMEDIATE no other process can commit, so the check holds for the whole call.
        if constexpr (std::is_void_v<Result>) {
            m_database.inTransaction([&] {
                if (outermost)
                    noticeOtherWriters();
                fn(transaction);
            });
            if (outermost && m_database.totalChanges() != changesBefore)
                afterWriteCommitted();
        } else {
            Result result = m_database.inTransaction([&] {
                if (outermost)
                    noticeOtherWriters();
                return fn(transaction);
            });
            if (outermost && m_database.totalChanges() != changesBefore)
                afterWriteCommitted();
            return result;
        }
    }

    // The split key-value interface (preferences, backups, the cash ledger).
    SplitStorage& storage() { return m_storage; }
    SqliteDatabase& database() { return m_database; }
    std::optional<QString> photoDataUri(const QString& reference);

    bool isReady() const;
    // Runs the readiness step now if it has not run (or must run again).
    void ensureReady();
    // Rises every time the caches are dropped; derived caches compare it.
    quint64 cacheGeneration() const;
    // Copies a long WAL into the file; call when no operation is waiting.
    void checkpointAtIdle();

private:
    friend class StoreTransaction;

    struct CachedCollection
    {
        QJsonArray records;
        QList<qint64> rowIds; // empty when the collection is not kept as rows
        QHash<qint64, qsizetype> positions;
        bool positionsValid = false;
    };

    void runReadinessStep();
    void applyFullRestoreJournal();
    void applyStorageJournal();
    void replayLegacyCashJournal();
    void convertWholeTexts();
    void setAside(const QString& journalKey, const QString& reason);
    // Runs apply and removes the journal in one transaction; a journal that can never apply is
    // set aside instead.
    void applyOrSetAside(const QString& journalKey, const std::function<void()>& apply);
    void saveInTransaction(const QString& key, const QJsonArray& records);
    QJsonArray loadUncached(const QString& key, QList<qint64>* rowIds);
    void dropCaches();
    void noticeOtherWriters();
    void refreshRecoveryCopy();
    // The recovery copy, and a checkpoint when a long task (seeding, a purge) let the WAL grow
    // far beyond what the idle checkpoints keep it at.
    void afterWriteCommitted();
    bool isCashSource(const QString& key) const;
    // Cache patches after a record write; a collection that is not cached is left alone.
    void cacheInserted(const QString& key, const StoredRecord& record, bool atFront);
    void cacheUpdated(const QString& key, qint64 rowId, const QJsonObject& record);
    void cacheRemoved(const QString& key, qint64 rowId);
    qsizetype cachedPosition(CachedCollection& cached, qint64 rowId);
    // The cached copy holding that row, with its position; null when there is none to patch.
    CachedCollection* cachedRow(const QString& key, qint64 rowId, qsizetype& position);

    SqliteDatabase m_database;
    PhotoStore m_photos;
    CollectionRows m_rows;
    SplitStorage m_storage;
    mutable std::recursive_mutex m_mutex;
    QHash<QString, CachedCollection> m_cache;
    quint64 m_cacheGeneration = 0;
    bool m_ready = false;
    CashSourceObserver* m_cashObserver = nullptr;
    RecoveryCopyHost* m_recoveryHost = nullptr;
};
