#pragma once

#include <QJsonObject>

// What a sale session may be given to store: texts a screen can show, a known payment method and
// state, a cart discount and lines whose amounts and quantities the hundredths arithmetic carries,
// and lines no deeper than a list of flat objects. Fields the session does not take are ignored.
class SaleSessionChangesBoundary
{
public:
    // Throws AppError (input.textInvalid, input.textTooLong, input.unknownChoice,
    // input.amountTooLarge, input.quantityTooLarge, input.structureTooDeep).
    static void require(const QJsonObject& changes);
};
