#pragma once

#include "store/CashSourceObserver.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

class LocalStore;

// The cash drawer: an append-only list of signed movements in hundredths whose sum is the
// balance. It watches the three cash-source collections (sales, expenses, debt receipts): each
// change of one of their records is booked as one movement of the difference in cash value,
// inside the change's own transaction, so both are stored or neither is. Movement ids are
// deterministic, which makes every repeat of the same change idempotent.
class CashLedger : public CashSourceObserver
{
public:
    explicit CashLedger(LocalStore& store);

    // The ledger in append order.
    QJsonArray readWebCash();
    // The last `limit` movements, newest first.
    QJsonArray newestMovements(int limit);
    qint64 balanceMinor();
    // Movements with created_at <= time.
    qint64 balanceMinorAsOf(qint64 time);
    bool hasOpening();
    // "opening" (once), "add", "withdraw" or "correct" (to a target balance).
    void adjustWebCash(const QString& kind, double amount, const QString& reason);
    // Folds the movements with start <= created_at < end (never the opening) into one line.
    int archiveWebMovements(qint64 start, qint64 end);
    // Drops the "delete" reversals of those sources, so a purge leaves the balance as it was.
    void purgeWebCashEntries(const QString& kind, const QStringList& sourceIds);
    // The same inside a caller's transaction.
    void purgeWebCashEntries(StoreTransaction& transaction, const QString& kind, const QStringList& sourceIds);

    bool isCashSource(const QString& key) const override;
    void sourceReplacing(StoreTransaction& transaction, const QString& key, const QJsonArray& oldRecords,
        const QJsonArray& newRecords) override;
    void sourceRecordChanging(StoreTransaction& transaction, const QString& key, const QJsonObject* before,
        const QJsonObject* after) override;
    void replayMovement(StoreTransaction& transaction, const QJsonObject& movement) override;

    static bool isCashSourceKey(const QString& key);
    static QString kindForKey(const QString& key);
    // Hundredths the record brings into the drawer; fails with "cash.invalid".
    static qint64 cashValue(const QString& kind, const QJsonObject& record);
    static qint64 cashBalance(const QJsonArray& movements);

private:
    // Before the first movement of a store without a ledger: one "legacy" movement per cash record.
    void ensureLedger(StoreTransaction& transaction);
    void append(StoreTransaction& transaction, QJsonObject movement);
    static QSet<QString> bookedIds(StoreTransaction& transaction, const QJsonObject& movement);

    LocalStore& m_store;
};
