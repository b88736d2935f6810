#pragma once

#include <QString>

#include <memory>

class CashLedger;
class LocalStore;
class DeviceIdentity;
class OperationsRepository;
class RecoveryCopy;

// Everything one open data directory shares: the store, the device id and the one operation log.
// Repositories are built on it; outside hooks (cash ledger, recovery copy) attach to its store.
class BusinessContext
{
public:
    explicit BusinessContext(const QString& dataDirectory);
    ~BusinessContext();
    BusinessContext(const BusinessContext&) = delete;
    BusinessContext& operator=(const BusinessContext&) = delete;

    const QString& dataDirectory() const { return m_dataDirectory; }
    LocalStore& store() { return *m_store; }
    DeviceIdentity& deviceIdentity() { return *m_deviceIdentity; }
    // The cash drawer, wired into the store for the cash-source collections.
    CashLedger& cashLedger() { return *m_cashLedger; }
    // The single shared operation log of this installation.
    const std::shared_ptr<OperationsRepository>& operations() const { return m_operations; }
    // Keeps a recovery copy of the store in `directory` (nothing when it is empty); call before
    // the store's first use, so that an empty store can be filled from it. A short-lived process
    // leaves rebuilding a whole base to the program.
    void attachRecoveryCopy(const QString& directory, bool shortLived = false);
    RecoveryCopy* recoveryCopy() const { return m_recoveryCopy.get(); }

private:
    QString m_dataDirectory;
    std::unique_ptr<LocalStore> m_store;
    std::unique_ptr<DeviceIdentity> m_deviceIdentity;
    std::unique_ptr<CashLedger> m_cashLedger;
    std::shared_ptr<OperationsRepository> m_operations;
    std::unique_ptr<RecoveryCopy> m_recoveryCopy;
    int m_idleCheckpoint = 0;
};
