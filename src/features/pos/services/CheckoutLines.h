#pragma once

#include "features/cart/services/CartState.h"

#include <QJsonArray>
#include <QStringList>

// The cart's lines as a recorded checkout hands them on: as stored JSON for the low-stock notice,
// and as the product ids whose stock the recorder reads before the sale.
class CheckoutLines
{
public:
    static QJsonArray json(const CartState& state);
    static QStringList productIds(const CartState& state);
};
