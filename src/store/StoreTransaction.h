#pragma once

#include "store/StoredRecord.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class LocalStore;

// The record API, valid inside LocalStore::transaction(): reads and writes single records of a
// collection, looked up by id or by an indexed field, so a sale costs the same on day 1,000 as on
// day 1. Everything written here commits together or not at all. Changes of the cash-source
// collections are shown to the cash drawer first, which books its movements in the same commit.
class StoreTransaction
{
public:
    explicit StoreTransaction(LocalStore& store);

    // The whole collection (the cached array for small collections).
    QJsonArray load(const QString& key);
    void save(const QString& key, const QJsonArray& records);

    // The first record (in stored order) whose id is `id`.
    std::optional<StoredRecord> find(const QString& key, const QString& id);
    // Records whose indexed field equals `value`, in stored order.
    QList<StoredRecord> where(const QString& key, const QString& field, const QString& value);
    // Records whose time field is in [from, to), oldest first or newest first; limit < 0: all.
    QList<StoredRecord> range(const QString& key, double from, double to, int limit = -1, bool newestFirst = false);
    // Records in stored order from offset; limit < 0: all.
    QList<StoredRecord> page(const QString& key, qint64 offset, qint64 limit);
    // The last `limit` records of the stored order, last first (the newest of an appended log).
    QList<StoredRecord> tail(const QString& key, qint64 limit);
    // Records whose numeric field `notPositive` is absent or not above 0 while `nonZero` is not 0.
    QList<StoredRecord> whereNotPositiveButNonZero(
        const QString& key, const QString& notPositive, const QString& nonZero);
    std::optional<double> maxTime(const QString& key);
    std::optional<double> minTime(const QString& key);
    // Sum of the collection's integer field (the cash ledger's amounts), over the records whose
    // time is at most upTo when given.
    qint64 sum(const QString& key, std::optional<double> upTo = std::nullopt);
    qint64 count(const QString& key);
    // Whether the key holds a value of any kind (rows, a text, an older key-value copy).
    bool exists(const QString& key);

    StoredRecord insertFront(const QString& key, const QJsonObject& record);
    StoredRecord insertBack(const QString& key, const QJsonObject& record);
    void update(const QString& key, const StoredRecord& current, const QJsonObject& record);
    void remove(const QString& key, const StoredRecord& current);
    // Every record whose indexed field is one of `values`; answers how many went.
    int removeWhere(const QString& key, const QString& field, const QStringList& values);

    // Whether this is the opening replay of a journal left by an earlier run, whose writes may
    // already be partly stored.
    bool replaysJournal() const;

    // The data URI behind a photo reference, byte for byte.
    std::optional<QString> photoDataUri(const QString& reference);

private:
    StoredRecord insert(const QString& key, const QJsonObject& record, bool atFront);

    LocalStore& m_store;
};
