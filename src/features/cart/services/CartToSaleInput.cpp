/*
 * Builds what checkout needs from the cart state: the JSON sale input for the sales repository and
 * the amounts that sale will record. Both read the same line fields, so the input and the amounts
 * agree.
 */
#include "features/cart/services/CartToSaleInput.h"

#include "features/cart/services/CartTax.h"

#include <QJsonArray>

QJsonObject saleInputFromCart(const CartState& state, double taxPercent)
{
    QJsonArray items;
    // Lines go out in cart order, newest first, with sellingPrice, itemDiscount and offerDiscount
    // as the cart last computed them.
    for (const CartLine& line : state.items) {
        // An absent original price or price revision is written as an explicit JSON null rather
        // than left out.
        QJsonObject item {
            { QStringLiteral("product_id"), line.productId },
            { QStringLiteral("quantity"), line.quantity },
            { QStringLiteral("selling_price"), line.sellingPrice },
            { QStringLiteral("cost_price"), line.costPrice },
            { QStringLiteral("item_discount"), line.itemDiscount },
            { QStringLiteral("offer_discount"), line.offerDiscount },
            { QStringLiteral("original_unit_price"),
                line.originalPrice ? QJsonValue(*line.originalPrice) : QJsonValue(QJsonValue::Null) },
            { QStringLiteral("product_price_revision"),
                line.priceRevision ? QJsonValue(*line.priceRevision) : QJsonValue(QJsonValue::Null) },
        };
        // allow_oversell appears only on lines the cashier let go beyond stock.
        if (line.oversellAllowed)
            item.insert(QStringLiteral("allow_oversell"), true);
        items.append(item);
    }

    // The tax percent is clamped again here, so any value passed in ends up between 0 and 100, in
    // hundredths.
    QJsonObject input { { QStringLiteral("items"), items }, { QStringLiteral("payment_method"), state.paymentMethod },
        { QStringLiteral("cart_discount"), state.cartDiscount },
        { QStringLiteral("tax_percent"), clampTaxPercent(taxPercent) } };
    // customer_id is left out when no customer is selected, and notes are left out when empty.
    if (state.selectedCustomerId)
        input.insert(QStringLiteral("customer_id"), *state.selectedCustomerId);
    if (!state.notes.isEmpty())
        input.insert(QStringLiteral("notes"), state.notes);
    return input;
}

SaleAmountsResult checkoutAmounts(const CartState& state, double taxPercent, double waiver)
{
    QList<SaleAmountLine> lines;
    // Each line becomes a sale amount line of quantity, unit price, line discount and cost, in
    // that order. saleAmounts then applies the cart discount, the tax percent and the waiver.
    for (const CartLine& line : state.items)
        lines.append({ line.quantity, line.sellingPrice, line.itemDiscount, line.costPrice });
    return saleAmounts(lines, state.cartDiscount, taxPercent, waiver);
}
