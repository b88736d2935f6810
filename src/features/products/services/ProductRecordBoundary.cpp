/*
 * Enforces size and type limits on a product record, handing text checks to TextBoundary and
 * number checks to NumberBoundary. Each field is compared with the same key in previous, and only
 * a differing value is checked. With no previous, every field that is present counts as differing.
 */
#include "features/products/services/ProductRecordBoundary.h"

#include "app/AppError.h"
#include "services/BoundaryLimits.h"
#include "services/NumberBoundary.h"
#include "services/TextBoundary.h"

namespace {

bool isFlag(const QJsonValue& value)
{
    // Null, absent, booleans and the numbers 0 and 1 pass. The number 2 or the text "1" is
    // refused.
    return value.isBool() || value.isNull() || value.isUndefined()
        || (value.isDouble() && (value.toDouble() == 0 || value.toDouble() == 1));
}

} // namespace

void ProductRecordBoundary::require(const QJsonObject& record, const QJsonObject& previous)
{
    const auto changed = [&](const char* field) {
        const QString key = QLatin1String(field);
        // A field absent from both objects compares equal, so it is never checked.
        return record.value(key) != previous.value(key);
    };
    const auto requireText = [&](const char* field, qsizetype maxLength) {
        if (changed(field))
            TextBoundary::requireValue(record.value(QLatin1String(field)), maxLength);
    };
    requireText("name", BoundaryLimits::maxNameLength);
    for (const char* field : { "barcode", "sku", "category_id", "supplier_id", "unit", "sale_unit" })
        requireText(field, BoundaryLimits::maxCodeLength);
    requireText("image_path", BoundaryLimits::maxPhotoLength);

    for (const char* field : { "cost_price", "selling_price", "discount_price" }) {
        const QJsonValue value = record.value(QLatin1String(field));
        // Only numeric values are range-checked here; a price given as text or null passes this
        // boundary.
        if (changed(field) && value.isDouble())
            NumberBoundary::requireAmount(value.toDouble());
    }
    for (const char* field : { "stock_quantity", "min_stock_alert" }) {
        const QJsonValue value = record.value(QLatin1String(field));
        if (changed(field) && value.isDouble())
            NumberBoundary::requireQuantity(value.toDouble());
    }
    for (const char* field : { "stock_tracked", "is_active" }) {
        const QJsonValue value = record.value(QLatin1String(field));
        if (changed(field) && !isFlag(value))
            throw AppError(
                QStringLiteral("input.unknownChoice"), { { QStringLiteral("value"), TextBoundary::shown(value) } });
    }
}
