#pragma once

#include <QJsonObject>
#include <QList>

struct ServiceSet;

// A handful of everyday products offered while the catalogue is empty, so a new shop can try the
// till at once. Names and units are in the language active when the inputs are made.
class StarterProducts
{
public:
    // The createProduct inputs; made on the caller's thread, where the language is known.
    static QList<QJsonObject> inputs();
    static void create(ServiceSet& services, const QList<QJsonObject>& inputs);
};
