/*
 * Turns a stored tax percent into a usable one and works out the tax on a pre-tax base.
 * taxAmountFor and totalWithTax both pass their percent through clampTaxPercent first.
 */
#include "features/cart/services/CartTax.h"

#include "app/Money.h"
#include "features/cart/services/TillInput.h"

#include <algorithm>
#include <cmath>
#include <limits>

double clampTaxPercent(const QJsonValue& value)
{
    double percent = std::numeric_limits<double>::quiet_NaN();
    if (value.isDouble())
        percent = value.toDouble();
    else if (value.isString())
        percent = numberFromInput(value.toString());
    // NaN from unreadable text, infinities, 0 and negatives all mean no tax. For example, "7,5"
    // reads as 7.5 and 150 becomes 100.
    if (!std::isfinite(percent) || percent <= 0)
        return 0;
    return std::min(100.0, roundMoney(percent));
}

double taxAmountFor(double base, double percent)
{
    const double clamped = clampTaxPercent(percent);
    if (!(base > 0) || clamped == 0)
        return 0;
    // jsRound makes base x percent a whole number of hundredths, and dividing by 100 gives main
    // units. For example, base 200 at 7.5 gives 1500, so the tax is 15.
    return jsRound(base * clamped) / 100.0;
}

double totalWithTax(double base, double percent)
{
    return std::max(0.0, base) + taxAmountFor(base, percent);
}
