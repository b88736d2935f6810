/*
 * Converts between the cart's CartLine list and the JSON lines a sale session stores, and decides
 * when a stored session should refill the cart. buildSessionItems and dehydrateSession use the
 * same keys. Lines therefore survive a round trip, except baseUnitPrice, which is rebuilt from the
 * selling price.
 */
#include "features/sales/services/SaleSessionHelpers.h"

namespace {

// Missing, null and non-string values all read as absent rather than as an empty string.
std::optional<QString> optionalText(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QJsonValue numberOrNull(const std::optional<double>& value)
{
    // An absent optional is written as JSON null, so every stored line keeps the key.
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace

QJsonArray buildSessionItems(const QList<CartLine>& lines)
{
    QJsonArray items;
    for (const CartLine& line : lines) {
        items.append(QJsonObject { { QStringLiteral("product_id"), line.productId },
            { QStringLiteral("product_name"), line.productName }, { QStringLiteral("quantity"), line.quantity },
            { QStringLiteral("unit_price"), line.sellingPrice },
            { QStringLiteral("original_unit_price"), numberOrNull(line.originalPrice) },
            { QStringLiteral("cost_price"), line.costPrice }, { QStringLiteral("item_discount"), line.itemDiscount },
            { QStringLiteral("price_revision"),
                line.priceRevision ? QJsonValue(*line.priceRevision) : QJsonValue(QJsonValue::Null) } });
    }
    return items;
}

SaleSessionDraft dehydrateSession(const QJsonObject& session)
{
    SaleSessionDraft draft;
    // A missing id reads as an empty string.
    draft.id = session.value(QStringLiteral("id")).toString();
    draft.customerId = optionalText(session, QStringLiteral("customer_id"));
    draft.paymentMethod = optionalText(session, QStringLiteral("payment_method"));
    // A missing or non-numeric discount reads as 0.
    draft.cartDiscount = session.value(QStringLiteral("cart_discount")).toDouble(0);
    draft.notes = optionalText(session, QStringLiteral("notes"));
    for (const QJsonValue& value : session.value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = value.toObject();
        CartLine line;
        line.productId = item.value(QStringLiteral("product_id")).toString();
        line.productName = item.value(QStringLiteral("product_name")).toString();
        // A missing quantity, unit price or cost price reads as 0.
        line.quantity = item.value(QStringLiteral("quantity")).toDouble();
        line.sellingPrice = item.value(QStringLiteral("unit_price")).toDouble();
        // The session stores no base price, so the restored line starts from its selling price.
        line.baseUnitPrice = line.sellingPrice;
        line.costPrice = item.value(QStringLiteral("cost_price")).toDouble();
        line.itemDiscount = item.value(QStringLiteral("item_discount")).toDouble(0);
        const QJsonValue original = item.value(QStringLiteral("original_unit_price"));
        // Only numbers restore the optional fields; the null that buildSessionItems writes leaves
        // them unset.
        if (original.isDouble())
            line.originalPrice = original.toDouble();
        const QJsonValue revision = item.value(QStringLiteral("price_revision"));
        if (revision.isDouble())
            line.priceRevision = revision.toInt();
        draft.items.append(line);
    }
    return draft;
}

bool shouldRestoreDraft(double cartItemCount, const QJsonValue& session)
{
    // A cart that already has lines is never overwritten, and anything that is not an object, null
    // included, is never restored.
    if (cartItemCount > 0 || !session.isObject())
        return false;
    const QJsonObject object = session.toObject();
    // A session in checkout, closed or cancelled, or an open one with no lines, is not offered
    // back.
    return object.value(QStringLiteral("state")).toString() == QLatin1String("open")
        && !object.value(QStringLiteral("items")).toArray().isEmpty();
}
