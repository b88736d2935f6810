#pragma once

#include "store/StoredRecord.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <optional>

class PhotoStore;
class SqliteDatabase;

// A business collection kept as one row per record, in the collection's order (pos). Prepending
// takes min(pos) - 1, appending max(pos) + 1, so the order survives a reopen. Every body is the
// record's compact JSON text, so the collection's text is "[" + bodies joined by "," + "]",
// exactly what a whole-array write stored before. Product photos are kept by reference.
// Callers hold a transaction around every write.
class CollectionRows
{
public:
    CollectionRows(SqliteDatabase& database, PhotoStore& photos);

    // Forgets the key -> collection number map (after a rollback or another process's write).
    void forget();
    // True (once) when another connection committed since the last check; the map is then forgotten.
    bool otherWriterCommitted();

    bool hasRows(const QString& key);
    // The collection as rows from now on, converted from its stored text when it has one.
    // Fails with "invalid_collection" when that text is not a JSON array.
    qint64 ensureRows(const QString& key);
    // Rows and their collection number gone (the key's value now lives elsewhere).
    void drop(const QString& key);

    QJsonArray load(const QString& key, QList<qint64>* rowIds = nullptr);
    // The stored text: bodies joined, photos expanded to their data URIs when asked.
    QString text(const QString& key, bool expandPhotos);
    // Whole-collection write by difference: rows whose body is unchanged stay. Answers the row ids
    // in the new order.
    QList<qint64> replace(const QString& key, const QJsonArray& records);
    // From a stored text: rows when the text is exactly the compact form of a JSON array.
    bool replaceFromText(const QString& key, const QString& text);

    StoredRecord insert(const QString& key, const QJsonObject& record, bool atFront);
    // `before` is the stored body: when no looked-up field changed, only the body is rewritten, so
    // the indexes are not touched (a sale's stock updates).
    void update(const QString& key, qint64 rowId, const QJsonObject& record, const QJsonObject* before = nullptr);
    void remove(qint64 rowId);
    std::optional<StoredRecord> byRowId(qint64 rowId);
    std::optional<StoredRecord> find(const QString& key, const QString& id);
    QList<StoredRecord> where(const QString& key, const QString& field, const QString& value);
    // Records with from <= at < to, in time order (newest first when asked); limit < 0: all.
    QList<StoredRecord> range(const QString& key, double from, double to, int limit, bool newestFirst);
    // In stored order from offset; limit < 0: all.
    QList<StoredRecord> page(const QString& key, qint64 offset, qint64 limit);
    // The last `limit` records, last first.
    QList<StoredRecord> tail(const QString& key, qint64 limit);
    std::optional<double> maxAt(const QString& key);
    std::optional<double> minAt(const QString& key);
    // Sum of num over the collection, or over the records with at <= upTo.
    qint64 sumNum(const QString& key, std::optional<double> upTo = std::nullopt);
    qint64 count(const QString& key);
    // Records whose numeric field `notPositive` is absent or not above 0 while `nonZero` is a
    // number other than 0; the fields are names of ours, bound as JSON paths.
    QList<StoredRecord> whereNotPositiveButNonZero(
        const QString& key, const QString& notPositive, const QString& nonZero);
    int removeWhere(const QString& key, const QString& field, const QStringList& values);

private:
    std::optional<qint64> cidOf(const QString& key);
    std::optional<qint64> readableCid(const QString& key);
    qint64 createCid(const QString& key);
    QByteArray bodyOf(const QString& key, QJsonValue& value);
    // Answers the new row id.
    qint64 insertRow(qint64 cid, const QString& key, qint64 pos, const QJsonValue& value, const QByteArray& body);
    const char* columnFor(const QString& key, const QString& field);

    SqliteDatabase& m_database;
    PhotoStore& m_photos;
    QHash<QString, qint64> m_cids;
    qint64 m_dataVersion = -1;
};
