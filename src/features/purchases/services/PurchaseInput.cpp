#include "features/purchases/services/PurchaseInput.h"

#include "app/AppError.h"
#include "app/Money.h"
#include "services/BoundaryLimits.h"
#include "services/NumberBoundary.h"
#include "services/TextBoundary.h"

#include <QJsonArray>

#include <cmath>

namespace {

// Null, absent or blank reads as "none"; any other non-text is refused by the boundary.
QString optionalText(const QJsonValue& value, qsizetype maxLength, TextBoundary::LineBreaks breaks)
{
    TextBoundary::requireValue(value, maxLength, breaks, true);
    return value.toString().trimmed();
}

bool isPositiveQuantity(const QJsonValue& value)
{
    return value.isDouble() && std::isfinite(value.toDouble()) && value.toDouble() > 0;
}

bool isCost(const QJsonValue& value)
{
    return value.isDouble() && std::isfinite(value.toDouble()) && value.toDouble() >= 0;
}

PurchaseLine lineOf(const QJsonObject& item)
{
    const QJsonValue productId = item.value(QStringLiteral("product_id"));
    if (!productId.isString() || productId.toString().trimmed().isEmpty())
        throw AppError(QStringLiteral("message354"));
    TextBoundary::require(productId.toString(), BoundaryLimits::maxCodeLength);
    const double quantity = item.value(QStringLiteral("quantity")).toDouble();
    const double cost = item.value(QStringLiteral("unit_cost_price")).toDouble();
    NumberBoundary::requireQuantity(quantity);
    NumberBoundary::requireAmount(cost);
    // A line's cost must fit in hundredths too, or the total could not be summed exactly.
    NumberBoundary::requireAmount(quantity * cost);
    return { productId.toString(), quantity, cost };
}

} // namespace

PurchaseInput PurchaseInput::read(const QJsonObject& input)
{
    PurchaseInput purchase;
    const QJsonArray items = input.value(QStringLiteral("items")).toArray();
    if (items.isEmpty())
        throw AppError(QStringLiteral("message391"));
    // Every quantity is checked before any cost, as the invoice is read as a whole.
    for (const QJsonValue& item : items) {
        if (!isPositiveQuantity(item.toObject().value(QStringLiteral("quantity"))))
            throw AppError(QStringLiteral("message392"));
    }
    for (const QJsonValue& item : items) {
        if (!isCost(item.toObject().value(QStringLiteral("unit_cost_price"))))
            throw AppError(QStringLiteral("message393"));
    }
    for (const QJsonValue& item : items) {
        const PurchaseLine line = lineOf(item.toObject());
        // Each line rounded to hundredths and summed as integers: 3 × 0.10 is 0.30, not 0.30000000000000004.
        purchase.totalMinor += toMinor(line.quantity * line.unitCostPrice);
        purchase.lines.append(line);
    }
    NumberBoundary::requireAmount(fromMinor(purchase.totalMinor));
    purchase.supplierId = optionalText(
        input.value(QStringLiteral("supplier_id")), BoundaryLimits::maxCodeLength, TextBoundary::LineBreaks::Refused);
    purchase.notes = optionalText(
        input.value(QStringLiteral("notes")), BoundaryLimits::maxNoteLength, TextBoundary::LineBreaks::Kept);
    return purchase;
}
