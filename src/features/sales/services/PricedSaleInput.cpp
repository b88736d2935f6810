/*
 * Checks a raw sale input and turns it into stored lines, totals and per-line discounts. Each item
 * is validated and its cost cleaned, and its amounts are collected for saleAmounts. The payment
 * method, cash waiver, cart discount and tax are resolved next, and the totals are computed. Offer
 * savings are then checked against each line's discount, and each line's full discount is derived
 * from the totals.
 */
#include "features/sales/services/PricedSaleInput.h"

#include "app/AppConstants.h"
#include "app/AppError.h"
#include "app/CodeError.h"
#include "features/cart/services/CartTax.h"
#include "services/NumberBoundary.h"

#include <QJsonArray>

#include <cmath>

namespace {

double numberOr(const QJsonValue& value, double fallback)
{
    // Only a finite JSON number counts. A string such as "5", a null or a missing key all give the
    // fallback.
    return value.isDouble() && std::isfinite(value.toDouble()) ? value.toDouble() : fallback;
}

} // namespace

PricedSaleInput PricedSaleInput::of(const QJsonObject& input)
{
    const QJsonArray items = input.value(QStringLiteral("items")).toArray();
    // A missing items key or one that is not an array also arrives here empty.
    if (items.isEmpty())
        throw AppError(QStringLiteral("message255"));
    PricedSaleInput priced;
    QList<SaleAmountLine> amountLines;
    for (const QJsonValue& value : items) {
        QJsonObject line = value.toObject();
        const QJsonValue quantity = line.value(QStringLiteral("quantity"));
        // Zero is refused for quantity, but a selling price of zero is accepted for free lines.
        if (!quantity.isDouble() || !NumberBoundary::isQuantity(quantity.toDouble()) || quantity.toDouble() <= 0)
            throw AppError(QStringLiteral("message296"));
        const QJsonValue price = line.value(QStringLiteral("selling_price"));
        if (!price.isDouble() || !NumberBoundary::isAmount(price.toDouble()) || price.toDouble() < 0)
            throw AppError(QStringLiteral("message297"));
        const QJsonValue original = line.value(QStringLiteral("original_unit_price"));
        // original_unit_price is optional, and a value that is not a number is ignored rather than
        // refused.
        if (original.isDouble() && !NumberBoundary::isAmount(original.toDouble()))
            throw AppError(QStringLiteral("message297"));
        // A missing cost becomes 0, and a negative one is clamped, so -3 becomes 0.
        const double cost = std::max(0.0, numberOr(line.value(QStringLiteral("cost_price")), 0));
        // Amounts and revisions are stored with the line: what no hundredths sum can carry is refused.
        const QJsonValue revision = line.value(QStringLiteral("product_price_revision"));
        if (!NumberBoundary::isAmount(cost) || (revision.isDouble() && !NumberBoundary::isAmount(revision.toDouble())))
            throw CodeError(QStringLiteral("pricing.invalid"));
        // The cleaned cost is written back, so the stored line carries the same cost the totals
        // used.
        line.insert(QStringLiteral("cost_price"), cost);
        priced.lines.append(line);
        amountLines.append(
            { quantity.toDouble(), price.toDouble(), numberOr(line.value(QStringLiteral("item_discount")), 0), cost });
    }

    const QJsonValue method = input.value(QStringLiteral("payment_method"));
    // A missing, empty or non-text method falls back to cash.
    priced.paymentMethod = method.isString() && !method.toString().isEmpty() ? method.toString() : PaymentMethods::Cash;
    // A method outside the known ones (a lower-case "cash") would be recorded and never reach
    // the drawer.
    if (!PaymentMethods::all.contains(priced.paymentMethod))
        throw AppError(
            QStringLiteral("sale.invalidPaymentMethod"), { { QStringLiteral("value0"), priced.paymentMethod } });
    const double waiver = numberOr(input.value(QStringLiteral("cash_waiver")), 0);
    // A waiver that is not a number counts as 0 and passes with any method.
    if (waiver != 0 && priced.paymentMethod != PaymentMethods::Cash)
        throw CodeError(QStringLiteral("pricing.invalid"));
    const QJsonValue cartDiscount = input.value(QStringLiteral("cart_discount"));
    priced.amounts = saleAmounts(amountLines,
        cartDiscount.isUndefined() || cartDiscount.isNull() ? 0.0 : cartDiscount.toDouble(qQNaN()),
        clampTaxPercent(input.value(QStringLiteral("tax_percent"))), waiver);

    // Offer savings stay within the line discount, which then carries its whole share.
    for (qsizetype i = 0; i < priced.lines.size(); ++i) {
        const QJsonValue offer = priced.lines.at(i).value(QStringLiteral("offer_discount"));
        if (!offer.isUndefined() && !offer.isNull()) {
            const double saving = offer.toDouble(qQNaN());
            // The 1e-6 margin absorbs rounding: with a line discount of 2.5, an offer of 2.5000005
            // passes and 2.51 is refused.
            if (!offer.isDouble() || !std::isfinite(saving) || saving < 0
                || saving > amountLines.at(i).lineDiscount + 1e-6)
                throw AppError(QStringLiteral("pricing.invalid"));
        }
        // This relies on amounts.lines having one entry per input line, in the same order. For
        // example, 3 × 4.00 = 12.00 against a line amount of 10.50 gives a discount of 1.50.
        priced.lineDiscounts.append(
            amountLines.at(i).quantity * amountLines.at(i).unitPrice - priced.amounts.lines.at(i));
    }
    return priced;
}
