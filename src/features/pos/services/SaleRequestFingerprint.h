#pragma once

#include "features/cart/services/CartState.h"

#include <QString>

// What a cash sale request is about, as one JSON text: the cart lines, the cart discount, the
// customer, the received amount and the tax percent. A waiver agreed for one fingerprint does
// not carry over to a request that differs in any of these.
QString saleRequestFingerprint(const CartState& state, double receivedAmount, double taxPercent);
