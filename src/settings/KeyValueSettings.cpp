/*
 * Turns each read, write and removal into a task on one serial queue; each lambda copies the key
 * and value, so the caller's strings may go away before the task runs.
 */
#include "settings/KeyValueSettings.h"

#include "store/SplitStorage.h"

KeyValueSettings::KeyValueSettings(SplitStorage& storage)
    : m_storage(storage)
    , m_queue(QStringLiteral("key-value settings"))
{
}

QFuture<std::optional<QString>> KeyValueSettings::read(const QString& key)
{
    return m_queue.run([storage = &m_storage, key] { return storage->getItem(key); });
}

QFuture<void> KeyValueSettings::write(const QString& key, const QString& value)
{
    return m_queue.run([storage = &m_storage, key, value] { storage->setItem(key, value); });
}

QFuture<void> KeyValueSettings::remove(const QString& key)
{
    return m_queue.run([storage = &m_storage, key] { storage->removeItem(key); });
}
