/*
 * Gives one id per installation: cache first, then the store, and only then a new UUID that is
 * written back for later runs, all under one mutex so that calls racing on the first read agree on
 * one id.
 */
#include "settings/DeviceIdentity.h"

#include "app/Uuid.h"
#include "store/SplitStorage.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDevice, "tillvane.app")

DeviceIdentity::DeviceIdentity(SplitStorage& storage)
    : m_storage(storage)
{
}

QString DeviceIdentity::getDeviceId()
{
    std::lock_guard lock(m_mutex);
    if (!m_cached.isEmpty())
        return m_cached;
    try {
        const std::optional<QString> stored = m_storage.getItem(storageKey);
        if (stored && !stored->isEmpty()) {
            m_cached = *stored;
            return m_cached;
        }
    } catch (const std::exception& error) {
        qCWarning(lcDevice) << "Error reading device id:" << error.what();
    }
    m_cached = generateUUID();
    try {
        m_storage.setItem(storageKey, m_cached);
    } catch (const std::exception& error) {
        qCWarning(lcDevice) << "Error persisting device id:" << error.what();
    }
    return m_cached;
}

void DeviceIdentity::clearDeviceId()
{
    std::lock_guard lock(m_mutex);
    m_cached.clear();
    // An empty cache sends the next getDeviceId back to the store; an exception from removeItem
    // reaches the caller after the cache has already been cleared.
    m_storage.removeItem(storageKey);
}
