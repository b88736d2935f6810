/*
 * Converts a cart line to and from the JSON object that held bills store. toJson writes every
 * plain field, leaves out each optional that is unset, and writes oversellAllowed only when it is
 * true. fromJson reads each field back: missing or mistyped plain fields get their zero or empty
 * defaults, and unreadable optionals stay unset. A line written by toJson therefore comes back
 * with the same fields.
 */
#include "features/cart/services/CartLine.h"

#include <QJsonArray>

namespace {

// Reads an optional number. It gives nullopt when the key is missing or holds anything other than
// a JSON number, such as the text "5" or null.
std::optional<double> optionalNumber(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

// Same rule for text: a missing key or a non-string value, including a number, gives nullopt.
std::optional<QString> optionalText(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

QJsonObject CartLine::toJson() const
{
    QJsonObject prices;
    // The price map is copied key by key into a JSON object; an empty map still writes an empty
    // object.
    for (auto it = customerPrices.cbegin(); it != customerPrices.cend(); ++it)
        prices.insert(it.key(), it.value());
    QJsonArray offers;
    // Each offer becomes an object holding its quantity and price, in the list's order.
    for (const PricingOffer& offer : quantityOffers)
        offers.append(
            QJsonObject { { QStringLiteral("quantity"), offer.quantity }, { QStringLiteral("price"), offer.price } });

    QJsonObject object { { QStringLiteral("productId"), productId }, { QStringLiteral("productName"), productName },
        { QStringLiteral("unit"), unit }, { QStringLiteral("quantity"), quantity },
        { QStringLiteral("customerPrices"), prices }, { QStringLiteral("quantityOffers"), offers },
        { QStringLiteral("sellingPrice"), sellingPrice }, { QStringLiteral("costPrice"), costPrice },
        { QStringLiteral("offerDiscount"), offerDiscount }, { QStringLiteral("itemDiscount"), itemDiscount } };
    if (baseUnitPrice)
        object.insert(QStringLiteral("baseUnitPrice"), *baseUnitPrice);
    if (originalPrice)
        object.insert(QStringLiteral("originalPrice"), *originalPrice);
    if (priceRevision)
        object.insert(QStringLiteral("priceRevision"), *priceRevision);
    if (manualDiscount)
        object.insert(QStringLiteral("manualDiscount"), *manualDiscount);
    if (discountMode)
        object.insert(QStringLiteral("discountMode"), *discountMode);
    if (discountValue)
        object.insert(QStringLiteral("discountValue"), *discountValue);
    if (discountReason)
        object.insert(QStringLiteral("discountReason"), *discountReason);
    // Only a true flag is written; fromJson reads a missing key as false, so both sides agree.
    if (oversellAllowed)
        object.insert(QStringLiteral("oversellAllowed"), true);
    return object;
}

CartLine CartLine::fromJson(const QJsonObject& object)
{
    CartLine line;
    line.productId = object.value(QStringLiteral("productId")).toString();
    line.productName = object.value(QStringLiteral("productName")).toString();
    line.unit = object.value(QStringLiteral("unit")).toString();
    line.quantity = object.value(QStringLiteral("quantity")).toDouble();
    line.baseUnitPrice = optionalNumber(object, QStringLiteral("baseUnitPrice"));

    // A missing or non-object customerPrices reads as an empty object, giving no prices. An entry
    // whose value is not a number is skipped rather than read as 0.
    const QJsonObject prices = object.value(QStringLiteral("customerPrices")).toObject();
    for (auto it = prices.begin(); it != prices.end(); ++it) {
        if (it.value().isDouble())
            line.customerPrices.insert(it.key(), it.value().toDouble());
    }
    const QJsonArray offers = object.value(QStringLiteral("quantityOffers")).toArray();
    for (const QJsonValue& entry : offers) {
        const QJsonObject offer = entry.toObject();
        const QJsonValue quantity = offer.value(QStringLiteral("quantity"));
        const QJsonValue price = offer.value(QStringLiteral("price"));
        // An offer is kept only when both its quantity and its price are numbers. A non-object
        // entry reads as an empty object and is dropped here too.
        if (quantity.isDouble() && price.isDouble())
            line.quantityOffers.append(PricingOffer { quantity.toInt(), price.toDouble() });
    }

    line.sellingPrice = object.value(QStringLiteral("sellingPrice")).toDouble();
    line.costPrice = object.value(QStringLiteral("costPrice")).toDouble();
    line.originalPrice = optionalNumber(object, QStringLiteral("originalPrice"));
    // The revision goes through the number reader and is then cast to int, so a revision stored as
    // text stays unset.
    if (const auto revision = optionalNumber(object, QStringLiteral("priceRevision")))
        line.priceRevision = static_cast<int>(*revision);
    line.manualDiscount = optionalNumber(object, QStringLiteral("manualDiscount"));
    line.discountMode = optionalText(object, QStringLiteral("discountMode"));
    line.discountValue = optionalNumber(object, QStringLiteral("discountValue"));
    line.discountReason = optionalText(object, QStringLiteral("discountReason"));
    line.offerDiscount = object.value(QStringLiteral("offerDiscount")).toDouble();
    line.itemDiscount = object.value(QStringLiteral("itemDiscount")).toDouble();
    // toBool(false) also gives false for a value that is present but not a boolean.
    line.oversellAllowed = object.value(QStringLiteral("oversellAllowed")).toBool(false);
    return line;
}
