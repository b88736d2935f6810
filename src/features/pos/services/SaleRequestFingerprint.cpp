/*
 * Writes the parts of a sale request as compact JSON so that two requests can be compared as
 * strings. Lines keep cart order, and a missing customer is written as null, which differs from
 * any customer id.
 */
#include "features/pos/services/SaleRequestFingerprint.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString saleRequestFingerprint(const CartState& state, double receivedAmount, double taxPercent)
{
    QJsonArray lines;
    for (const CartLine& line : state.items)
        lines.append(line.toJson());
    const QJsonObject request {
        { QStringLiteral("items"), lines },
        { QStringLiteral("cartDiscount"), state.cartDiscount },
        { QStringLiteral("customerId"),
            state.selectedCustomerId ? QJsonValue(*state.selectedCustomerId) : QJsonValue(QJsonValue::Null) },
        { QStringLiteral("received"), receivedAmount },
        { QStringLiteral("taxPercent"), taxPercent },
    };
    // Equal inputs give equal text; QJsonObject keeps its keys sorted, so the order written here
    // does not change the result.
    return QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
}
