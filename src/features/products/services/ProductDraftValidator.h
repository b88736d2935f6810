#pragma once

#include "features/products/services/PricingRules.h"
#include "features/products/services/SaleUnit.h"

#include <QJsonValue>
#include <QString>

#include <optional>

// The rules a product's values must meet, whether typed in the product form or given to the
// catalogue. Values arrive as JSON numbers or texts and are read as in ProductCleaners.h. A value
// that breaks a rule throws AppError; the form and the catalogue word four refusals differently
// (name, cost, selling price, quantity), the others alike.
class ProductDraftValidator
{
public:
    enum class Wording
    {
        Form,
        Catalogue
    };

    explicit ProductDraftValidator(Wording wording);

    // Trimmed and not blank.
    QString name(const QJsonValue& value) const;
    // Finite and > 0, or >= 0 when a missing (unknown) cost is allowed.
    double cost(const QJsonValue& value, bool allowMissing) const;
    // Finite and > 0.
    double sellingPrice(const QJsonValue& value) const;
    // A stock or alert quantity: absent reads as 0; finite and >= 0.
    double quantity(const QJsonValue& value) const;
    // Empty gives null (no promotion); otherwise the number, finite, >= 0 and below `price`.
    // Throws AppError("product.discountInvalid").
    QJsonValue discount(const QJsonValue& value, const QJsonValue& price) const;
    // Empty gives null; otherwise a finite number > 0 up to the year 9999, floored (a day's epoch milliseconds).
    // Throws AppError("product.expiryInvalid").
    QJsonValue expiryDate(const QJsonValue& value) const;
    // Empty gives null; otherwise the floored number, 0 to 365. Throws AppError("product.expiryInvalid").
    QJsonValue reminderDays(const QJsonValue& value) const;
    // Both empty: no secondary unit. Otherwise a non-blank name and a finite factor > 0 and <= 10^9,
    // else AppError("product.saleUnitInvalid"); a name equal to the base unit (case-insensitive)
    // fails with AppError("product.saleUnitSameAsBase"). The factor is rounded to 6 decimals.
    SaleUnit saleUnit(const QJsonValue& name, const QJsonValue& factor, const QString& baseUnit) const;
    // `rules` selling by `group`: at least one unit, a cost and a price above 0, and rules that
    // still read with it. Throws AppError("pricing.invalid").
    PricingDocument withGroup(PricingDocument rules, const std::optional<PricingGroup>& group) const;

private:
    QString wordedKey(const char* form, const char* catalogue) const;

    Wording m_wording;
};
