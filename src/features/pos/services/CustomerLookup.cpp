/*
 * Looks up a customer's display name by id in a JSON array of customer records.
 */
#include "features/pos/services/CustomerLookup.h"

#include <QJsonObject>

QString CustomerLookup::nameOf(const QJsonArray& customers, const QString& id)
{
    // A linear scan where the first record whose id string matches wins. An entry that is not an
    // object, or has no string id, reads as an empty id, so an empty id matches the first such
    // entry.
    for (const QJsonValue& value : customers) {
        const QJsonObject customer = value.toObject();
        if (customer.value(QStringLiteral("id")).toString() == id)
            return customer.value(QStringLiteral("name")).toString();
    }
    return QString();
}
