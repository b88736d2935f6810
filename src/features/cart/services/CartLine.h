#pragma once

#include "features/products/services/PricingRules.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One line of the cart: one product, its prices and discounts. The computed fields
// (sellingPrice, offerDiscount, itemDiscount) are rewritten by the cart after every change.
struct CartLine
{
    QString productId;
    QString productName;
    QString unit;
    double quantity = 0;
    std::optional<double> baseUnitPrice;
    QMap<QString, double> customerPrices;
    QList<PricingOffer> quantityOffers;
    double sellingPrice = 0;
    double costPrice = 0;
    std::optional<double> originalPrice;
    std::optional<int> priceRevision;
    std::optional<double> manualDiscount;
    std::optional<QString> discountMode;
    std::optional<double> discountValue;
    std::optional<QString> discountReason;
    double offerDiscount = 0;
    double itemDiscount = 0;
    // The cashier chose to sell this line beyond the product's stock.
    bool oversellAllowed = false;

    // Absent optionals are left out, so a held bill reads back exactly as it was put away.
    QJsonObject toJson() const;
    // Missing or mistyped fields take their defaults; a malformed offer entry is dropped.
    static CartLine fromJson(const QJsonObject& object);
};
