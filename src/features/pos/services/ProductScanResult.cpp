/*
 * Gives the lowercase text name of a scan result's status.
 */
#include "features/pos/services/ProductScanResult.h"

QString ProductScanResult::statusName() const
{
    switch (status) {
    case Status::Found:
        return QStringLiteral("found");
    case Status::Multiple:
        return QStringLiteral("multiple");
    case Status::NotFound:
        return QStringLiteral("not_found");
    case Status::Duplicate:
        return QStringLiteral("duplicate");
    }
    // Reached only for a value outside the four statuses; answers an empty string.
    return {};
}
