#pragma once

#include <QString>

// Told about every row written to the key-value, entries and records tables, and when those
// writes were committed or rolled back. Called on the writing thread with the connection held,
// so the listener may read the committed rows before any other write comes in.
class StoreWriteCapture
{
public:
    virtual ~StoreWriteCapture() = default;
    virtual void keyWritten(const QString& key) = 0;
    virtual void recordWritten(qint64 rowId) = 0;
    virtual void writesCommitted() = 0;
    virtual void writesRolledBack() = 0;
};
