#pragma once

// The host's recovery copy of the business data on disk.
class RecoveryCopyHost
{
public:
    virtual ~RecoveryCopyHost() = default;
    // Start of every readiness step: when the store is empty, place the host's recovery
    // snapshot as the full-restore journal; otherwise do nothing.
    virtual void recoverWindowsData() = 0;
    // After every successful save, batch and clear: refresh the copy. Never throws.
    virtual void saveWindowsRecovery() = 0;
};
