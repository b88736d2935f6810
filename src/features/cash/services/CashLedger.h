#pragma once

#include "store/CashSourceSaver.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <mutex>

class SplitStorage;

// The cash drawer: an append-only list of signed movements in hundredths whose sum is the
// balance. It watches the three cash-source collections (sales, expenses, debt receipts): each
// write of one of them is stored together with one movement per record whose cash value
// changed, through the ledger's own journal, so a crash leaves both or neither. Movement ids
// are deterministic, which makes every replay idempotent. Operations run one at a time on the
// ledger's own lock, separate from the data lock.
class CashLedger : public CashSourceSaver
{
public:
    explicit CashLedger(SplitStorage& storage);

    // The ledger in append order, after completing any interrupted write.
    QJsonArray readWebCash();
    bool saveCashSource(const QString& key, const QJsonArray& records) override;
    // "opening" (once), "add", "withdraw" or "correct" (to a target balance).
    void adjustWebCash(const QString& kind, double amount, const QString& reason);
    // Folds the movements with start <= created_at < end (never the opening) into one line.
    int archiveWebMovements(qint64 start, qint64 end);
    // Drops the "delete" reversals of those sources, so a purge leaves the balance as it was.
    void purgeWebCashEntries(const QString& kind, const QStringList& sourceIds);

    static bool isCashSourceKey(const QString& key);
    static QString kindForKey(const QString& key);
    // Hundredths the record brings into the drawer; fails with "cash.invalid".
    static qint64 cashValue(const QString& kind, const QJsonObject& record);
    static qint64 cashBalance(const QJsonArray& movements);

private:
    QJsonArray ensureLedger();
    QJsonArray buildLegacyLedger();
    void replayJournal();
    void journaledWrite(const QString& key, const QString& value, const QJsonArray& entries);
    QJsonArray readLedgerRaw();
    void writeLedger(const QJsonArray& ledger);

    SplitStorage& m_storage;
    std::recursive_mutex m_queue;
};
