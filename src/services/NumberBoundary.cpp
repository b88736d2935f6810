/*
 * Range checks for amounts and quantities, where each require wraps its matching is-check and
 * throws with the limit.
 */
#include "services/NumberBoundary.h"

#include "app/AppError.h"
#include "services/BoundaryLimits.h"

#include <cmath>

bool NumberBoundary::isAmount(double value)
{
    // The amount bound is strict and the quantity bound inclusive: 1e10 is refused as an amount
    // while 1e9 is accepted as a quantity, and NaN or an infinity fails both.
    return std::isfinite(value) && std::fabs(value) < BoundaryLimits::maxAmount;
}

bool NumberBoundary::isQuantity(double value)
{
    return std::isfinite(value) && std::fabs(value) <= BoundaryLimits::maxQuantity;
}

void NumberBoundary::requireAmount(double value)
{
    if (!isAmount(value))
        throw AppError(
            QStringLiteral("input.amountTooLarge"), { { QStringLiteral("number"), BoundaryLimits::maxAmount } });
}

void NumberBoundary::requireQuantity(double value)
{
    if (!isQuantity(value))
        throw AppError(
            QStringLiteral("input.quantityTooLarge"), { { QStringLiteral("number"), BoundaryLimits::maxQuantity } });
}
