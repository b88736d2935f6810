#pragma once

#include "store/LocalStore.h"

#include <QJsonArray>
#include <QString>

// How a generated shop lies in its file.
enum class DatasetLayout
{
    // Records as rows, photos once in the photo table: what this version writes.
    Rows,
    // What older versions wrote: each collection one whole compact text, photos inline, no rows.
    // Opening such a file converts it, so it serves to measure that conversion.
    Legacy,
};

// Puts a generated shop's collections into a new data directory in one of the two layouts.
class DatasetWriter
{
public:
    DatasetWriter(const QString& dataDirectory, DatasetLayout layout);

    DatasetLayout layout() const { return m_layout; }
    void setDeviceId(const QString& id);
    // The records in the order the collection must end up in. In the rows layout a product's
    // data URI photo moves to the photo table on the way.
    void write(const QString& key, const QJsonArray& records);

private:
    DatasetLayout m_layout;
    LocalStore m_store;
};
