#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class StoreTransaction;

// The cash drawer's view of the cash-source collections (sales, expenses, debt receipts). Every
// change of one of them is told here before it is written, inside the write's own transaction,
// so the drawer's movements are stored with it or not at all.
class CashSourceObserver
{
public:
    virtual ~CashSourceObserver() = default;
    virtual bool isCashSource(const QString& key) const = 0;
    // A whole collection about to be replaced.
    virtual void sourceReplacing(
        StoreTransaction& transaction, const QString& key, const QJsonArray& oldRecords, const QJsonArray& newRecords)
        = 0;
    // One record about to change: no `before` for an insert, no `after` for a removal.
    virtual void sourceRecordChanging(
        StoreTransaction& transaction, const QString& key, const QJsonObject* before, const QJsonObject* after)
        = 0;
    // A movement read back from an old journal: booked unless it already is.
    virtual void replayMovement(StoreTransaction& transaction, const QJsonObject& movement) = 0;
};
