#pragma once

#include "services/BoundaryLimits.h"

#include <QJsonValue>

// Structure a caller hands over to be stored as given: nested at most `maxDepth` arrays or objects
// deep, every text (keys included) clean with line breaks kept and within `maxTextLength`, every
// number finite.
class JsonBoundary
{
public:
    static bool holds(const QJsonValue& value, int maxDepth = BoundaryLimits::maxNestingDepth,
        qsizetype maxTextLength = BoundaryLimits::maxPhotoLength);
    // Throws AppError input.structureTooDeep, input.textInvalid or input.textTooLong.
    static void require(const QJsonValue& value, int maxDepth = BoundaryLimits::maxNestingDepth,
        qsizetype maxTextLength = BoundaryLimits::maxPhotoLength);
};
