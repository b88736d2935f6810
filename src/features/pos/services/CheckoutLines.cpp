/*
 * Reads the cart's lines in their order, once as JSON and once as product ids, with duplicates
 * kept.
 */
#include "features/pos/services/CheckoutLines.h"

QJsonArray CheckoutLines::json(const CartState& state)
{
    QJsonArray lines;
    for (const CartLine& line : state.items)
        lines.append(line.toJson());
    return lines;
}

QStringList CheckoutLines::productIds(const CartState& state)
{
    QStringList ids;
    for (const CartLine& line : state.items)
        ids << line.productId;
    return ids;
}
