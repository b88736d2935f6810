/*
 * Builds and tears down the objects shared by one data directory. Members are created in
 * declaration order, so the store exists before the device identity, cash ledger and operation log
 * that hold references to it. The body then hooks the ledger and an idle checkpoint into the
 * store; the destructor unhooks them before members are destroyed.
 */
#include "wiring/BusinessContext.h"

#include "app/DataDirectory.h"
#include "app/DataLock.h"
#include "features/cash/services/CashLedger.h"
#include "host/RecoveryCopy.h"
#include "settings/DeviceIdentity.h"
#include "store/LocalStore.h"
#include "sync/OperationsRepository.h"

BusinessContext::BusinessContext(const QString& dataDirectory)
    : m_dataDirectory(dataDirectory)
    , m_store(std::make_unique<LocalStore>(businessDatabasePath(dataDirectory)))
    , m_deviceIdentity(std::make_unique<DeviceIdentity>(m_store->storage()))
    , m_cashLedger(std::make_unique<CashLedger>(*m_store))
    , m_operations(std::make_shared<OperationsRepository>(*m_store, *m_deviceIdentity))
{
    // Set after construction because the ledger needs the finished store; from here on cash-source
    // writes reach it.
    m_store->setCashSourceObserver(m_cashLedger.get());
    // The WAL is copied into the file when no operation waits, never inside a sale's commit.
    m_idleCheckpoint = localDataLock().addIdleTask([store = m_store.get()] { store->checkpointAtIdle(); });
}

BusinessContext::~BusinessContext()
{
    // The idle task is removed first, since its lambda holds a raw store pointer that must not run
    // once teardown starts.
    localDataLock().removeIdleTask(m_idleCheckpoint);
    m_store->setCashSourceObserver(nullptr);
    // The store stops referring to the recovery copy before it is destroyed on the next line.
    m_store->setRecoveryCopyHost(nullptr);
    m_recoveryCopy.reset();
}

void BusinessContext::attachRecoveryCopy(const QString& directory, bool shortLived)
{
    // An empty directory leaves any earlier recovery copy in place.
    if (directory.isEmpty())
        return;
    m_recoveryCopy = std::make_unique<RecoveryCopy>(
        *m_store, directory, shortLived ? RecoveryCopy::NewBase::LeftToTheProgram : RecoveryCopy::NewBase::WhenNeeded);
    m_store->setRecoveryCopyHost(m_recoveryCopy.get());
}
