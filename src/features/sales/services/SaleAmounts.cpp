/*
 * Turns a sale's lines, cart discount, tax percent and cash waiver into the amounts a sale
 * records. All arithmetic runs in integer hundredths, converted back with fromMinor only at the
 * end. The first loop fixes each line's net and the subtotal. The pre-tax amount, tax and amount
 * due follow from those. The second loop spreads the pre-tax amount over the lines and sums cost
 * and profit.
 */
#include "features/sales/services/SaleAmounts.h"

#include "app/CodeError.h"
#include "app/Money.h"

#include <cmath>

namespace {

[[noreturn]] void invalid()
{
    throw CodeError(QStringLiteral("pricing.invalid"));
}

// Rejects NaN, infinities and negatives, then rounds to hundredths; a result above kMaxSafeInteger
// also fails, so every later sum stays in exact integers.
qint64 cents(double value)
{
    if (!std::isfinite(value) || value < 0)
        invalid();
    const double rounded = jsRound(value * 100.0);
    if (!std::isfinite(rounded) || rounded > kMaxSafeInteger)
        invalid();
    return static_cast<qint64>(rounded);
}

qint64 roundToInteger(double value)
{
    return static_cast<qint64>(jsRound(value));
}

} // namespace

SaleAmountsResult saleAmounts(
    const QList<SaleAmountLine>& lines, double cartDiscount, double taxPercent, double cashWaiver)
{
    if (!std::isfinite(taxPercent) || taxPercent < 0)
        invalid();
    QList<qint64> nets;
    nets.reserve(lines.size());
    qint64 grossSum = 0;
    qint64 subtotal = 0;
    for (const SaleAmountLine& line : lines) {
        const qint64 gross = cents(line.quantity * line.unitPrice);
        const qint64 discount = cents(line.lineDiscount);
        if (discount > gross)
            invalid();
        nets.append(gross - discount);
        grossSum += gross;
        subtotal += gross - discount;
    }
    const qint64 cartCents = cents(cartDiscount);
    if (cartCents > subtotal)
        invalid();
    qint64 preTax = subtotal - cartCents;
    // Tax is taken on the discounted amount, e.g. 2160 hundredths at 10% gives 216.
    qint64 tax = roundToInteger(static_cast<double>(preTax) * taxPercent / 100.0);
    const qint64 waiver = cents(cashWaiver);
    if (waiver > preTax + tax)
        invalid();
    const qint64 due = preTax + tax - waiver;
    // With a waiver, the amount due is split back into pre-tax and tax at the same rate: a due of
    // 2300 at 10% gives a pre-tax 2091 and a tax of 209, so the two still add up to the due
    // amount.
    if (waiver != 0) {
        preTax = roundToInteger(static_cast<double>(due) / (1.0 + taxPercent / 100.0));
        tax = due - preTax;
    }

    SaleAmountsResult result;
    // Used only when the subtotal is 0; then the cart discount is 0 too, so preTax is 0 and every
    // share is 0.
    const double divisor = subtotal == 0 ? 1.0 : static_cast<double>(subtotal);
    qint64 running = 0;
    qint64 given = 0;
    qint64 unknownCostShare = 0;
    qint64 cost = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        running += nets.at(i);
        // Each target is the rounded share of the running net total, and the last line takes
        // whatever remains. Example: nets 2000 and 400 with preTax 2160: the first target is 1800,
        // so its share is 1800, and the last line gets 360.
        const qint64 target = i == lines.size() - 1
            ? preTax
            : roundToInteger(static_cast<double>(preTax) * static_cast<double>(running) / divisor);
        const qint64 share = std::min(preTax - given, target - given);
        given += share;
        result.lines.append(fromMinor(share));
        const SaleAmountLine& line = lines.at(i);
        cost += cents(line.costPrice * line.quantity);
        // Lines with no cost price count no profit: their share is taken back out of grossProfit
        // below.
        if (line.costPrice <= 0)
            unknownCostShare += share;
    }

    result.totalAmount = fromMinor(grossSum);
    // Covers the line discounts, the cart discount and, when there is a waiver, the part of it
    // taken off the pre-tax amount.
    result.discountAmount = fromMinor(grossSum - preTax);
    result.netAmount = fromMinor(due);
    result.totalCost = fromMinor(cost);
    result.grossProfit = fromMinor(preTax - cost - unknownCostShare);
    result.taxAmount = fromMinor(tax);
    result.taxPercent = taxPercent;
    return result;
}
