#pragma once

#include "features/products/services/PricingRules.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The pricing fields of a cart line that a fresh read of the product replaces; only the fields
// that are set are merged into the line.
struct CartLinePricing
{
    std::optional<double> baseUnitPrice;
    std::optional<QMap<QString, double>> customerPrices;
    std::optional<QList<PricingOffer>> quantityOffers;
};
