#pragma once

#include "features/products/services/PricingRules.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The units the till's quantity dialog offers for a product and how a typed quantity in one of
// them becomes base units and a price. Keys: "kg"/"g" for weighed goods, "l"/"ml" for volumes,
// else the product's unit; "sale:<name>" for the secondary unit; "pack:<index>" per packaging.
struct QuantityUnitChoice
{
    QString key;
    QString label;
};

class QuantityUnits
{
public:
    explicit QuantityUnits(const QJsonObject& product);

    QList<QuantityUnitChoice> choices() const;
    QString defaultKey() const;
    QString labelFor(const QString& key) const;

    // Base units for `quantity` typed in the unit `key`; nothing when it cannot be converted.
    std::optional<double> baseQuantity(const QString& key, double quantity) const;
    // The enabled offers, plus the packaging itself as an offer for a packaging key.
    QList<PricingOffer> offers(const QString& key) const;
    // What that quantity costs at the product's effective price with those offers.
    std::optional<double> price(const QString& key, double quantity) const;
    // The product as the cart should price it: for a packaging, its rules hold the enabled
    // offers including the packaging's, so every whole packaging is charged its own price.
    QJsonObject productFor(const QString& key) const;

    // The largest quantity the dialog accepts.
    static constexpr double maxQuantity = 100000;

private:
    std::optional<int> packageIndex(const QString& key) const;

    QJsonObject m_product;
    QString m_unit;
    std::optional<PricingDocument> m_rules;
};
