#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// `quantity` base units for the total `price`.
struct PricingOffer
{
    int quantity = 0;
    double price = 0;
};

// A packaging of `factor` base units sold at `price`.
struct PricingPackage
{
    QString name;
    int factor = 0;
    double price = 0;
};

// Sale by group: `quantity` pieces at a time; `cost` and `price` are for the whole group.
struct PricingGroup
{
    int quantity = 0;
    double cost = 0;
    double price = 0;
};

// The pricing rules stored as JSON text in a product's `pricing_rules`.
struct PricingDocument
{
    bool enabled = false;
    QList<PricingOffer> offers;
    QList<PricingPackage> packages;
    QMap<QString, double> customerPrices;
    std::optional<PricingGroup> group;

    // `group` is written only when present.
    QJsonObject toJson() const;
    // Compact JSON text of toJson(), as stored in `pricing_rules`.
    QString toText() const;
};

// Reads and checks a pricing document: a JSON text, or an already parsed object. Undefined, null
// and blank text give the empty document (no rules). Anything else that is not a well-formed
// document within the limits throws CodeError("pricing.invalid"). Keys the document does not
// define are ignored; a defined key with a wrong type (a number as text, say) is refused.
PricingDocument readPricing(const QJsonValue& text);

// For readers of stored data that must not fail: nullopt when there are no rules (undefined,
// null, blank) or when the stored document is malformed; callers treat both as no rules.
std::optional<PricingDocument> readPricingOrNone(const QJsonValue& text);

// Cheapest total for `quantity` base units at `unitPrice` each, combining and repeating the
// offers on the whole units; the fractional part is charged at the unit price. Rounded to
// hundredths. Throws CodeError("pricing.invalid") for a quantity that is not finite or outside
// 0..100000, a non-finite unit price, or an offer with a quantity below 1 or a bad price.
double lowestQuantityPrice(double unitPrice, double quantity, const QList<PricingOffer>& offers);
