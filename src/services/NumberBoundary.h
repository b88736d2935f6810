#pragma once

// Amounts and quantities within what the hundredths arithmetic carries (BoundaryLimits).
class NumberBoundary
{
public:
    // Finite and below BoundaryLimits::maxAmount in magnitude.
    static bool isAmount(double value);
    // Finite and at most BoundaryLimits::maxQuantity in magnitude.
    static bool isQuantity(double value);
    // Throw AppError input.amountTooLarge / input.quantityTooLarge ({number}: the limit).
    static void requireAmount(double value);
    static void requireQuantity(double value);
};
