#include "wiring/ServiceOperations.h"

#include "wiring/ServiceOperationsRegistration.h"

#include <QJsonObject>

#include <algorithm>

QJsonValue OperationArguments::value(int index) const
{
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
    m_operations.insert(name, std::move(operation));
}

const ServiceOperation* ServiceOperationRegistry::find(const QString& name) const
{
    const auto it = m_operations.constFind(name);
    return it == m_operations.constEnd() ? nullptr : &it.value();
}

QStringList ServiceOperationRegistry::names() const
{
    QStringList names = m_operations.keys();
    std::sort(names.begin(), names.end());
    return names;
}

const ServiceOperationRegistry& ServiceOperationRegistry::standard()
{
    static const ServiceOperationRegistry registry = [] {
        ServiceOperationRegistry built;
        registerAllServiceOperations(built);
        return built;
    }();
    return registry;
}
