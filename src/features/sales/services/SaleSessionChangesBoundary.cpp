/*
 * Checks the fields a sale session may be given before they are stored, throwing on the first one
 * that fails. Only the named fields are looked at. Numeric fields are checked only when they hold
 * numbers, and lines only when items is an array.
 */
#include "features/sales/services/SaleSessionChangesBoundary.h"

#include "app/AppConstants.h"
#include "services/BoundaryLimits.h"
#include "services/ChoiceBoundary.h"
#include "services/JsonBoundary.h"
#include "services/NumberBoundary.h"
#include "services/TextBoundary.h"

#include <QJsonArray>

namespace {

// The values the state field may take.
const QStringList sessionStates { QStringLiteral("open"), QStringLiteral("checkout"), QStringLiteral("closed"),
    QStringLiteral("cancelled") };

// A list of line objects whose values are plain.
constexpr int kLinesDepth = 2;

// Only fields that hold numbers are checked; a missing or non-numeric value passes here unchanged.
void requireLine(const QJsonObject& line)
{
    const QJsonValue quantity = line.value(QStringLiteral("quantity"));
    if (quantity.isDouble())
        NumberBoundary::requireQuantity(quantity.toDouble());
    for (const char* field : { "unit_price", "original_unit_price", "cost_price", "item_discount" }) {
        const QJsonValue amount = line.value(QLatin1String(field));
        if (amount.isDouble())
            NumberBoundary::requireAmount(amount.toDouble());
    }
}

} // namespace

void SaleSessionChangesBoundary::require(const QJsonObject& changes)
{
    TextBoundary::requireValue(
        changes.value(QStringLiteral("label")), BoundaryLimits::maxNameLength, TextBoundary::LineBreaks::Refused, true);
    TextBoundary::requireValue(changes.value(QStringLiteral("customer_id")), BoundaryLimits::maxCodeLength,
        TextBoundary::LineBreaks::Refused, true);
    TextBoundary::requireValue(
        changes.value(QStringLiteral("notes")), BoundaryLimits::maxNoteLength, TextBoundary::LineBreaks::Kept, true);

    // The till stores its cart's method; a session may also have none yet.
    const QJsonValue method = changes.value(QStringLiteral("payment_method"));
    // A missing method, null or an empty string skips the check, so a session can store no method
    // at all.
    if (!method.isUndefined() && !method.isNull() && method != QJsonValue(QString()))
        ChoiceBoundary::require(method, PaymentMethods::all);
    const QJsonValue state = changes.value(QStringLiteral("state"));
    // Any state that is present, null included, goes to the choice check.
    if (!state.isUndefined())
        ChoiceBoundary::require(state, sessionStates);

    const QJsonValue discount = changes.value(QStringLiteral("cart_discount"));
    // A cart discount of another type is not checked here.
    if (discount.isDouble())
        NumberBoundary::requireAmount(discount.toDouble());

    const QJsonValue items = changes.value(QStringLiteral("items"));
    if (!items.isArray())
        return;
    // The whole array is checked for depth before each line's numbers are checked; an entry that
    // is not an object becomes an empty object and so passes requireLine.
    JsonBoundary::require(items, kLinesDepth, BoundaryLimits::maxNameLength);
    for (const QJsonValue& line : items.toArray())
        requireLine(line.toObject());
}
