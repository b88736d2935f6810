#pragma once

#include "app/SerialExecutor.h"

#include <QFuture>
#include <QString>

#include <optional>

class SplitStorage;

// Small settings kept as texts in the key-value table (printer choice, receipt footer, till
// shortcuts). Reads and writes run one after another on a queue of their own, so a screen
// never waits on the store and a read always sees the writes asked for before it.
class KeyValueSettings
{
public:
    explicit KeyValueSettings(SplitStorage& storage);

    QFuture<std::optional<QString>> read(const QString& key);
    QFuture<void> write(const QString& key, const QString& value);
    QFuture<void> remove(const QString& key);

private:
    SplitStorage& m_storage;
    SerialExecutor m_queue;
};
