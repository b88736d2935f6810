#pragma once

#include <QJsonValue>

// A product's secondary unit as stored: a name and how many base units it holds.
struct SaleUnit
{
    // Both null when the product has no secondary unit.
    QJsonValue name = QJsonValue::Null;
    QJsonValue factor = QJsonValue::Null;
};
