#pragma once

#include <QJsonObject>
#include <QJsonValue>

// Prices may arrive as JSON numbers or, from forms, as numeric texts: a text counts when, trimmed,
// it reads whole as a decimal number with a point ("12.5", "1e3"); "12,5", "", booleans and
// anything else do not.

// The promotional price is a finite number >= 0, the normal price is finite, and promo < price.
bool isValidDiscount(const QJsonValue& promo, const QJsonValue& price);
// The promotional price when valid for `price`, else `price`.
double getEffectivePrice(double price, const QJsonValue& promo);
// `discount_price` when valid for `selling_price`, else `selling_price`.
double getEffectiveProductPrice(const QJsonObject& product);
bool productHasDiscount(const QJsonObject& product);
// A value is present (not undefined, not null, not blank text) and is not a valid discount.
bool hasInvalidDiscount(const QJsonValue& value, const QJsonValue& price);
