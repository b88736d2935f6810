/*
 * Reads prices from JSON numbers or numeric texts through numberOf and decides whether a
 * promotional price applies. Every public check goes through isValidDiscount, so the product
 * helpers and the plain-price helper apply the same rule.
 */
#include "features/products/services/PromotionalPrice.h"

#include <cmath>
#include <optional>

namespace {

std::optional<double> numberOf(const QJsonValue& value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

} // namespace

bool isValidDiscount(const QJsonValue& promo, const QJsonValue& price)
{
    const std::optional<double> promoNumber = numberOf(promo);
    const std::optional<double> priceNumber = numberOf(price);
    if (!promoNumber || !priceNumber)
        return false;
    // Equality is not a discount: promo 10 with price 10 gives false, as does a negative promo.
    return std::isfinite(*promoNumber) && *promoNumber >= 0 && std::isfinite(*priceNumber)
        && *promoNumber < *priceNumber;
}

double getEffectivePrice(double price, const QJsonValue& promo)
{
    // The dereference holds because isValidDiscount has just read promo as a number.
    return isValidDiscount(promo, price) ? *numberOf(promo) : price;
}

double getEffectiveProductPrice(const QJsonObject& product)
{
    const QJsonValue price = product.value(QStringLiteral("selling_price"));
    // A missing or unreadable selling_price reads as 0, which no promo can be below, so the result
    // is 0.
    const double normal = numberOf(price).value_or(0.0);
    return getEffectivePrice(normal, product.value(QStringLiteral("discount_price")));
}

bool productHasDiscount(const QJsonObject& product)
{
    return isValidDiscount(
        product.value(QStringLiteral("discount_price")), product.value(QStringLiteral("selling_price")));
}

bool hasInvalidDiscount(const QJsonValue& value, const QJsonValue& price)
{
    // Absent or blank means nothing was entered, so it is not an error; promo "abc" gives true,
    // promo "" false.
    if (value.isUndefined() || value.isNull())
        return false;
    if (value.isString() && value.toString().trimmed().isEmpty())
        return false;
    return !isValidDiscount(value, price);
}
