#pragma once

#include "features/cart/services/CartState.h"
#include "features/sales/services/SaleAmounts.h"

#include <QJsonObject>

// The sale input that checkout hands to the sales repository: one item per line with the line
// discount in money, the payment, the customer when one is selected, the notes when any, the
// cart discount and the clamped tax percent.
QJsonObject saleInputFromCart(const CartState& state, double taxPercent);

// The amounts the sale of these lines will record, with the cart discount, the tax and the
// waiver. Fails with CodeError "pricing.invalid" as saleAmounts does.
SaleAmountsResult checkoutAmounts(const CartState& state, double taxPercent, double waiver = 0);
