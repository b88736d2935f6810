#pragma once

#include <QString>

#include <mutex>

class SplitStorage;

// The installation's id: one UUID kept under "@tillvane:device_id:v1" and cached after the
// first read. A failed read or write never stops the caller; a fresh id serves this run.
class DeviceIdentity
{
public:
    static inline const QString storageKey = QStringLiteral("@tillvane:device_id:v1");

    explicit DeviceIdentity(SplitStorage& storage);

    QString getDeviceId();
    void clearDeviceId();

private:
    SplitStorage& m_storage;
    std::mutex m_mutex;
    QString m_cached;
};
