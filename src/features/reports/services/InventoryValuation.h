#pragma once

#include <QJsonArray>
#include <QJsonObject>

// Stock figures over the products that are not archived (only is_active false archives one).
class InventoryValuation
{
public:
    static bool isArchived(const QJsonObject& product);
    // Σ stock × cost price.
    static double stockValue(const QJsonArray& products);
    static QJsonObject report(const QJsonArray& products);
};
