#pragma once

#include <QJsonObject>

// The limits a product record must hold before it is stored, beyond the product rules
// themselves: names and codes a screen can show, a photo reference without control characters,
// prices and stock the hundredths arithmetic can carry, and stock_tracked / is_active as 1, 0,
// true or false. Only the fields that differ from `previous` are checked, so an edit is never
// refused for a value it does not touch.
class ProductRecordBoundary
{
public:
    // Throws AppError (input.textInvalid, input.textTooLong, input.amountTooLarge,
    // input.quantityTooLarge, input.unknownChoice).
    static void require(const QJsonObject& record, const QJsonObject& previous = {});
};
