#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// What the offers of a period cost and earned, counting only what was kept (not refunded) and,
// for a debt sale, the share already paid; one entry per product in order of first occurrence.
class OfferImpact
{
public:
    // `sales` by id; `refunded` by ReportHistory::lineKey; `names` of the products by id.
    static QJsonArray of(const QList<QJsonObject>& lines, const QHash<QString, QJsonObject>& salesById,
        const QHash<QString, double>& refunded, const QHash<QString, QString>& names);
};
