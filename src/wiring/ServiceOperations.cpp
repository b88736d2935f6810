/*
 * Reads positional JSON arguments for named service operations and keeps the table of those
 * operations. Each strict reader fetches a value by index and throws a UsageError naming the
 * argument counted from 1 when the type is wrong. The optional readers return their fallback for
 * undefined or null, and otherwise defer to the strict reader. The registry maps names to
 * callables and builds its standard instance once, by running every feature's registration.
 */
#include "wiring/ServiceOperations.h"

#include "app/Money.h"
#include "wiring/ServiceOperationsRegistration.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

QJsonValue OperationArguments::value(int index) const
{
    // An index at or past the end gives undefined rather than failing, which lets optional readers
    // tell an absent argument from a null one.
    return index < m_values.size() ? m_values.at(index) : QJsonValue(QJsonValue::Undefined);
}

QString OperationArguments::string(int index) const
{
    const QJsonValue v = value(index);
    if (!v.isString())
        throw UsageError(QStringLiteral("argument %1 must be a text").arg(index + 1));
    return v.toString();
}

QString OperationArguments::optionalString(int index, const QString& fallback) const
{
    const QJsonValue v = value(index);
    // Null counts as absent here. Any other value that is not text still fails, through string().
    if (v.isUndefined() || v.isNull())
        return fallback;
    return string(index);
}

double OperationArguments::number(int index) const
{
    const QJsonValue v = value(index);
    if (!v.isDouble())
        throw UsageError(QStringLiteral("argument %1 must be a number").arg(index + 1));
    return v.toDouble();
}

double OperationArguments::optionalNumber(int index, double fallback) const
{
    const QJsonValue v = value(index);
    if (v.isUndefined() || v.isNull())
        return fallback;
    return number(index);
}

qint64 OperationArguments::integer(int index) const
{
    const double v = number(index);
    // Written as a negated comparison so that a NaN, for which every comparison is false, also
    // fails, as does infinity. The cast truncates toward zero: 1.9 becomes 1 and -2.7 becomes -2.
    if (!(std::fabs(v) <= kMaxSafeInteger))
        throw UsageError(QStringLiteral("argument %1 must be a whole number within 2^53").arg(index + 1));
    return static_cast<qint64>(v);
}

qint64 OperationArguments::optionalInteger(int index, qint64 fallback) const
{
    const QJsonValue v = value(index);
    if (v.isUndefined() || v.isNull())
        return fallback;
    return integer(index);
}

namespace {
int clampedToInt(qint64 value)
{
    // Clamps rather than refusing: 3000000000 becomes 2147483647 and -3000000000 becomes
    // -2147483648.
    return static_cast<int>(
        std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

int OperationArguments::count(int index) const
{
    return clampedToInt(integer(index));
}

int OperationArguments::optionalCount(int index, int fallback) const
{
    return clampedToInt(optionalInteger(index, fallback));
}

bool OperationArguments::optionalBool(int index, bool fallback) const
{
    const QJsonValue v = value(index);
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isBool())
        throw UsageError(QStringLiteral("argument %1 must be true or false").arg(index + 1));
    return v.toBool();
}

QJsonObject OperationArguments::object(int index) const
{
    const QJsonValue v = value(index);
    if (!v.isObject())
        throw UsageError(QStringLiteral("argument %1 must be an object").arg(index + 1));
    return v.toObject();
}

QJsonArray OperationArguments::array(int index) const
{
    const QJsonValue v = value(index);
    if (!v.isArray())
        throw UsageError(QStringLiteral("argument %1 must be an array").arg(index + 1));
    return v.toArray();
}

void ServiceOperationRegistry::add(const QString& name, ServiceOperation operation)
{
    // insert replaces any operation already stored under the name, so a later registration of the
    // same name wins.
    m_operations.insert(name, std::move(operation));
}

const ServiceOperation* ServiceOperationRegistry::find(const QString& name) const
{
    const auto it = m_operations.constFind(name);
    // The pointer refers into this registry's hash and stays valid only while the registry is
    // unchanged. The standard registry is const, so it never changes once built.
    return it == m_operations.constEnd() ? nullptr : &it.value();
}

QStringList ServiceOperationRegistry::names() const
{
    QStringList names = m_operations.keys();
    // Sorted because QHash keys come back in no defined order.
    std::sort(names.begin(), names.end());
    return names;
}

const ServiceOperationRegistry& ServiceOperationRegistry::standard()
{
    // A function-local static is built once, on the first call, with the thread-safe
    // initialisation C++11 guarantees. Later calls return the same instance.
    static const ServiceOperationRegistry registry = [] {
        ServiceOperationRegistry built;
        registerAllServiceOperations(built);
        return built;
    }();
    return registry;
}
