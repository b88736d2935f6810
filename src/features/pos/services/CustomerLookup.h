#pragma once

#include <QJsonArray>
#include <QString>

// Finds a customer's name in a list of customer records as stored.
class CustomerLookup
{
public:
    // Empty when no record has that id.
    static QString nameOf(const QJsonArray& customers, const QString& id);
};
