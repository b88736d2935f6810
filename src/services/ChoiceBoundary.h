#pragma once

#include <QJsonValue>
#include <QStringList>

// A stored value that must be one of a known set (payment methods, stock change types, states).
class ChoiceBoundary
{
public:
    static bool holds(const QJsonValue& value, const QStringList& known);
    // Throws AppError input.unknownChoice ({value}: the value as given, shortened).
    static void require(const QJsonValue& value, const QStringList& known);
};
