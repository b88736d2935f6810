/*
 * Checks caller-given JSON recursively against the nesting and text limits; holds returns false
 * wherever require would throw.
 */
#include "services/JsonBoundary.h"

#include "app/AppError.h"
#include "services/TextBoundary.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {

// Walks at most `depthLeft` containers down, so a structure of any depth costs no more stack.
void requireWithin(const QJsonValue& value, int depthLeft, qsizetype maxTextLength)
{
    switch (value.type()) {
    case QJsonValue::String:
        // String values keep tab, CR and LF, as notes do; object keys, checked below with the
        // default, refuse them.
        TextBoundary::require(value.toString(), maxTextLength, TextBoundary::LineBreaks::Kept);
        return;
    case QJsonValue::Double:
        // A number made in-process may be infinite or NaN; JSON text could not hold it.
        if (!std::isfinite(value.toDouble()))
            throw AppError(
                QStringLiteral("input.amountTooLarge"), { { QStringLiteral("number"), BoundaryLimits::maxAmount } });
        return;
    case QJsonValue::Array:
    case QJsonValue::Object:
        // With maxDepth 8 the outermost container gets 8 and each level below one less, so eight
        // nested containers pass and a ninth sees 0 and is refused.
        if (depthLeft <= 0)
            throw AppError(QStringLiteral("input.structureTooDeep"));
        if (value.isArray()) {
            for (const QJsonValue& item : value.toArray())
                requireWithin(item, depthLeft - 1, maxTextLength);
        } else {
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                TextBoundary::require(it.key(), maxTextLength);
                requireWithin(it.value(), depthLeft - 1, maxTextLength);
            }
        }
        return;
    // Booleans, null and absent values pass unchecked.
    default:
        return;
    }
}

} // namespace

bool JsonBoundary::holds(const QJsonValue& value, int maxDepth, qsizetype maxTextLength)
{
    // Only AppError becomes false; any other exception still propagates.
    try {
        requireWithin(value, maxDepth, maxTextLength);
        return true;
    } catch (const AppError&) {
        return false;
    }
}

void JsonBoundary::require(const QJsonValue& value, int maxDepth, qsizetype maxTextLength)
{
    requireWithin(value, maxDepth, maxTextLength);
}
