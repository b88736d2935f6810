#pragma once

#include <QJsonValue>
#include <QString>

// Product form values arrive as JSON numbers or as typed texts. Undefined, null and blank text are
// "empty" to the cleaners below.
bool isEmptyInput(const QJsonValue& value);
// The number a value reads as: a JSON number; a numeric text ("12.5", blank reads as 0); null and
// false as 0, true as 1; anything else (undefined included) is NaN.
double numberFromInput(const QJsonValue& value);
// A text value trimmed; a number as its shortest text; anything else empty.
QString textFromInput(const QJsonValue& value);

// The prices and stock a product holds, checked alike when it is created and when it is edited.
// Cost: finite and > 0, or >= 0 when a missing cost is allowed; else AppError("message342").
double cleanCost(const QJsonValue& value, bool allowMissing);
// Finite and > 0, else AppError("message343").
double cleanSellingPrice(const QJsonValue& value);
// Absent reads as 0; finite and >= 0, else AppError("message344").
double cleanStock(const QJsonValue& value);

// Empty gives null; otherwise a finite number > 0, floored (a day's epoch milliseconds).
// Throws AppError("product.expiryInvalid").
QJsonValue cleanExpiryDate(const QJsonValue& value);
// Empty gives null; otherwise the floored number, 0 to 365. Throws AppError("product.expiryInvalid").
QJsonValue cleanReminderDays(const QJsonValue& value);

struct SaleUnit
{
    // Both null when the product has no secondary unit.
    QJsonValue name = QJsonValue::Null;
    QJsonValue factor = QJsonValue::Null;
};

// Both empty: no secondary unit. Otherwise a non-blank name and a finite factor > 0 and <= 10^9,
// else AppError("product.saleUnitInvalid"); a name equal to the base unit (case-insensitive) fails
// with AppError("product.saleUnitSameAsBase"). The factor is rounded to 6 decimals.
SaleUnit cleanSaleUnit(const QJsonValue& name, const QJsonValue& factor, const QString& baseUnit);
