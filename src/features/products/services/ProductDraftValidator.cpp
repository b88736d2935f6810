/*
 * Checks product fields one per method. Each method reads its input through the ProductCleaners
 * readers and returns the cleaned value or throws AppError with a message key. Only name, cost,
 * sellingPrice and quantity choose between two keys, through wordedKey and the wording fixed at
 * construction. Optional fields return a JSON null when empty, so the result can be stored as "no
 * value" directly. withGroup runs the combined rules back through readPricing to apply its limits.
 */
#include "features/products/services/ProductDraftValidator.h"

#include "app/AppError.h"
#include "app/Money.h"
#include "features/products/services/ProductCleaners.h"
#include "features/products/services/PromotionalPrice.h"
#include "services/BoundaryLimits.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kMaxSaleUnitFactor = 1e9;
constexpr int kMaxReminderDays = 365;

} // namespace

ProductDraftValidator::ProductDraftValidator(Wording wording)
    : m_wording(wording)
{
}

QString ProductDraftValidator::wordedKey(const char* form, const char* catalogue) const
{
    return QString::fromLatin1(m_wording == Wording::Form ? form : catalogue);
}

QString ProductDraftValidator::name(const QJsonValue& value) const
{
    const QString name = textFromInput(value);
    if (name.isEmpty())
        throw AppError(wordedKey("message309", "message341"));
    return name;
}

double ProductDraftValidator::cost(const QJsonValue& value, bool allowMissing) const
{
    const double cost = numberFromInput(value);
    // An unreadable value gives NaN and fails std::isfinite. Blank and null read as 0, which
    // passes only when allowMissing is set.
    if (!std::isfinite(cost) || (allowMissing ? cost < 0 : cost <= 0))
        throw AppError(wordedKey("message310", "message342"));
    return cost;
}

double ProductDraftValidator::sellingPrice(const QJsonValue& value) const
{
    const double price = numberFromInput(value);
    if (!std::isfinite(price) || price <= 0)
        throw AppError(wordedKey("message311", "message343"));
    return price;
}

double ProductDraftValidator::quantity(const QJsonValue& value) const
{
    // numberFromInput turns undefined into NaN, so absence is mapped to 0 here. Null and blank
    // already read as 0.
    const double quantity = value.isUndefined() ? 0 : numberFromInput(value);
    if (!std::isfinite(quantity) || quantity < 0)
        throw AppError(wordedKey("message312", "message344"));
    return quantity;
}

QJsonValue ProductDraftValidator::discount(const QJsonValue& value, const QJsonValue& price) const
{
    if (isEmptyInput(value))
        return QJsonValue::Null;
    if (!isValidDiscount(value, price))
        throw AppError(QStringLiteral("product.discountInvalid"));
    // Returns the number that was read, so a text "5" comes back as the JSON number 5.
    return numberFromInput(value);
}

QJsonValue ProductDraftValidator::expiryDate(const QJsonValue& value) const
{
    if (isEmptyInput(value))
        return QJsonValue::Null;
    const double number = numberFromInput(value);
    // Beyond the year 9999 no date can be entered, nor converted to whole milliseconds.
    if (!std::isfinite(number) || number <= 0 || number > BoundaryLimits::maxTimeMs)
        throw AppError(QStringLiteral("product.expiryInvalid"));
    // Flooring keeps whole milliseconds, so 1700000000000.7 becomes 1700000000000.
    return static_cast<qint64>(std::floor(number));
}

QJsonValue ProductDraftValidator::reminderDays(const QJsonValue& value) const
{
    if (isEmptyInput(value))
        return QJsonValue::Null;
    // Flooring comes before the range check, so 365.9 passes as 365 and -0.5 becomes -1 and is
    // refused.
    const double days = std::floor(numberFromInput(value));
    if (!std::isfinite(days) || days < 0 || days > kMaxReminderDays)
        throw AppError(QStringLiteral("product.expiryInvalid"));
    return static_cast<int>(days);
}

SaleUnit ProductDraftValidator::saleUnit(
    const QJsonValue& name, const QJsonValue& factor, const QString& baseUnit) const
{
    if (isEmptyInput(name) && isEmptyInput(factor))
        return {};
    const QString unitName = textFromInput(name);
    // An empty factor next to a given name reads as NaN, so it fails the check below.
    const double factorValue
        = isEmptyInput(factor) ? std::numeric_limits<double>::quiet_NaN() : numberFromInput(factor);
    if (unitName.isEmpty() || !std::isfinite(factorValue) || factorValue <= 0 || factorValue > kMaxSaleUnitFactor)
        throw AppError(QStringLiteral("product.saleUnitInvalid"));
    if (unitName.compare(baseUnit.trimmed(), Qt::CaseInsensitive) == 0)
        throw AppError(QStringLiteral("product.saleUnitSameAsBase"));
    // The factor is rounded to six decimals, so 2.5000004 is stored as 2.5.
    return { unitName, jsRound(factorValue * 1e6) / 1e6 };
}

PricingDocument ProductDraftValidator::withGroup(PricingDocument rules, const std::optional<PricingGroup>& group) const
{
    const QString refusal = QStringLiteral("pricing.invalid");
    // The negated comparisons also refuse a NaN cost or price.
    if (!group || !(group->cost > 0) || !(group->price > 0) || group->quantity < 1)
        throw AppError(refusal);
    rules.group = group;
    try {
        // The document is serialised and read back so that every limit readPricing enforces also
        // applies here. Any std::exception it throws is reported as the single pricing.invalid
        // refusal.
        readPricing(rules.toText());
    } catch (const std::exception&) {
        throw AppError(refusal);
    }
    return rules;
}
