/*
 * Tests that a value is a text among the known choices; require refuses anything else, quoting the
 * value shortened by TextBoundary::shown.
 */
#include "services/ChoiceBoundary.h"

#include "app/AppError.h"
#include "services/TextBoundary.h"

bool ChoiceBoundary::holds(const QJsonValue& value, const QStringList& known)
{
    return value.isString() && known.contains(value.toString());
}

void ChoiceBoundary::require(const QJsonValue& value, const QStringList& known)
{
    if (!holds(value, known))
        throw AppError(
            QStringLiteral("input.unknownChoice"), { { QStringLiteral("value"), TextBoundary::shown(value) } });
}
