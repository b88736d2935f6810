#pragma once

#include <QJsonObject>
#include <QString>

// Which fields of a collection's records are kept beside the body for look-ups: the record id
// (rid), up to two references (ref, ref2), a time or sequence (at) and an integer (num). A
// collection keeps records as rows when it is a business collection; journals, the digital
// state and the key-value collections do not.
struct RecordFields
{
    QString rid;
    QString ref;
    QString ref2;
    QString at;
    QString num;

    enum class Column
    {
        Rid,
        Ref,
        Ref2,
        At,
        Num,
        None
    };
    Column columnOf(const QString& field) const;
    // The value kept for `field`: the record's own, or for a derived field the value it stands for.
    QJsonValue valueOf(const QJsonObject& record, const QString& field) const;

    // A sale line's product while the line's cost is unknown (cost_price_at_sale not above 0),
    // nothing once it is known: only the cost back-fill looks lines up by product, and an index
    // entry per line would cost page writes on every sale.
    static const QString unknownCostProductId;

    // The collection's fields, from its key ("@tillvane:sale_items:v1" -> sale_items).
    static const RecordFields& forKey(const QString& key);
    static bool isRowCollection(const QString& key);
    // Collections that grow with the shop's history: never cached whole.
    static bool isHistoryCollection(const QString& key);
    static QString collectionName(const QString& key);
};
