#pragma once

#include "app/SerialExecutor.h"
#include "host/RecoveryLogWriter.h"
#include "host/RecoverySnapshotFiles.h"
#include "store/RecoveryCopyHost.h"

#include <QJsonObject>
#include <QList>
#include <QLockFile>

#include <memory>
#include <mutex>

class LocalStore;
class RecoveryChangeCapture;

// The recovery copy of one store, kept incrementally: every committed write of a covered key is
// captured where it reaches the database and appended to the log off the data thread; the base
// is rebuilt only now and then. Placed back, as the full-restore journal, only into a store
// that lists no covered key. One process at a time keeps a directory's copy (a lock file);
// the other leaves it alone until it can take the lock. Failures are logged, never passed on.
class RecoveryCopy : public RecoveryCopyHost
{
public:
    enum class NewBase
    {
        WhenNeeded,
        LeftToTheProgram
    };
    RecoveryCopy(LocalStore& store, const QString& directory, NewBase newBase = NewBase::WhenNeeded);
    ~RecoveryCopy() override;

    void recoverWindowsData() override;
    void saveWindowsRecovery() override;

    // Waits until every change captured so far is written to the log (tests, benchmarks).
    void waitUntilWritten();
    bool isActive() const { return m_active; }

private:
    void tryActivate();
    void changed(const QJsonObject& change);
    void drain();
    void runLogged(const std::function<void()>& work);

    LocalStore& m_store;
    RecoverySnapshotFiles m_files;
    QLockFile m_lock;
    bool m_active = false;
    bool m_discardCaptured = false;
    qint64 m_dataVersion = -1;
    std::unique_ptr<RecoveryChangeCapture> m_capture;
    std::mutex m_pendingMutex;
    QList<QJsonObject> m_pending;
    bool m_drainQueued = false;
    RecoveryLogWriter m_writer;
    // Last, so that it stops (finishing its queue) before anything it uses goes.
    SerialExecutor m_executor;
};
