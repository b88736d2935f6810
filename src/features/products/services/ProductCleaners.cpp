/*
 * Reads loosely typed product inputs from one JSON value each, as emptiness, a number or a text.
 * numberFromInput returns NaN for an unreadable value, so callers check std::isfinite instead of a
 * flag.
 */
#include "features/products/services/ProductCleaners.h"

#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

bool isEmptyInput(const QJsonValue& value)
{
    return value.isUndefined() || value.isNull() || (value.isString() && value.toString().trimmed().isEmpty());
}

double numberFromInput(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return value.toDouble();
    case QJsonValue::Null:
        return 0;
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::String: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return 0;
        bool ok = false;
        const double number = text.toDouble(&ok);
        // Text that is not wholly numeric, such as "12abc", sets ok to false and yields NaN.
        return ok ? number : kNaN;
    }
    default:
        return kNaN;
    }
}

QString textFromInput(const QJsonValue& value)
{
    if (value.isString())
        return value.toString().trimmed();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return {};
}
