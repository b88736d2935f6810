#pragma once

#include "store/SplitStorage.h"
#include "store/SqliteDatabase.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QString>

#include <mutex>

class CashSourceSaver;
class RecoveryCopyHost;

using CollectionBatch = QList<QPair<QString, QJsonArray>>;

// The collection layer: whole JSON arrays under storage keys, an in-memory cache, crash-safe
// batches through a journal, and the readiness step that replays interrupted writes before
// the first answer. Calls are synchronous and serialised: a call made while the readiness
// step or a batch runs waits for it and then sees the collections as they are after it.
class LocalStore
{
public:
    explicit LocalStore(const QString& databasePath);
    ~LocalStore();

    void setCashSourceSaver(CashSourceSaver* saver);
    void setRecoveryCopyHost(RecoveryCopyHost* host);

    QJsonArray webLoad(const QString& key);
    QJsonArray readLanRows(const QString& key) { return webLoad(key); }
    void webSave(const QString& key, const QJsonArray& records);
    void webSaveBatch(const CollectionBatch& entries);
    void webClear(const QString& key);
    void invalidateWebCache();

    // The split key-value interface (preferences, backups, the cash ledger).
    SplitStorage& storage() { return m_storage; }
    SqliteDatabase& database() { return m_database; }

    bool isReady() const;
    // Runs the readiness step now if it has not run (or must run again).
    void ensureReady();

private:
    void runReadinessStep();
    void applyFullRestoreJournal();
    void applyStorageJournal();
    void applyBatch(const CollectionBatch& entries, const QList<QString>& texts);
    bool offerToCashLedger(const QString& key, const QJsonArray& records);
    void refreshRecoveryCopy();

    SqliteDatabase m_database;
    SplitStorage m_storage;
    mutable std::recursive_mutex m_mutex;
    QHash<QString, QJsonArray> m_cache;
    bool m_ready = false;
    CashSourceSaver* m_cashSourceSaver = nullptr;
    RecoveryCopyHost* m_recoveryHost = nullptr;
};
