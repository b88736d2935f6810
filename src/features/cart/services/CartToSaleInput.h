#pragma once

#include "features/cart/services/CartState.h"

#include <QJsonObject>

// The sale input that checkout hands to the sales repository: one item per line with the line
// discount in money, the payment, the customer when one is selected, the notes when any, the
// cart discount and the clamped tax percent.
QJsonObject saleInputFromCart(const CartState& state, double taxPercent);
