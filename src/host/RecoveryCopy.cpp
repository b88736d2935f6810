/*
 * Keeps one store's recovery copy by joining the store's write capture to a log writer. Commits
 * arrive through changed on the writing thread and are queued under a mutex. They are written in
 * batches on a single serial executor, and that executor also runs every open, append, rebase and
 * sync of the writer. A copy becomes active only when it holds the directory's lock file.
 * recoverWindowsData puts a readable copy back into a store with no covered keys, and marks it so
 * that the next save starts from a new base.
 */
#include "host/RecoveryCopy.h"

#include "app/CodeError.h"
#include "host/RecoveryChangeCapture.h"
#include "host/RecoveryCoveredKeys.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"

#include <QDir>
#include <QJsonDocument>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRecovery, "tillvane.recovery")

RecoveryCopy::RecoveryCopy(LocalStore& store, const QString& directory, NewBase newBase)
    : m_store(store)
    , m_files(directory)
    , m_lock(QDir(directory).filePath(QStringLiteral("copy.lock")))
    , m_writer(m_files, store.database().filePath())
    , m_executor(QStringLiteral("recovery-copy"))
{
    // With LeftToTheProgram the writer only marks the base as behind instead of building one
    // itself.
    m_writer.setRebaseDeferred(newBase == NewBase::LeftToTheProgram);
    m_capture = std::make_unique<RecoveryChangeCapture>(
        store.database(), [this](const QJsonObject& change) { changed(change); });
    // If the lock is held elsewhere, or the directory is empty or cannot be made, the copy stays
    // inactive until saveWindowsRecovery tries again.
    tryActivate();
}

RecoveryCopy::~RecoveryCopy()
{
    // The capture is detached first, so no further change is queued while the last sync runs and
    // is waited for.
    m_store.database().setWriteCapture(nullptr);
    m_executor.run([this] { runLogged([this] { m_writer.syncToDisk(); }); }).waitForFinished();
}

void RecoveryCopy::tryActivate()
{
    if (m_active || m_files.directory().isEmpty() || !QDir().mkpath(m_files.directory()))
        return;
    m_lock.setStaleLockTime(0);
    // tryLock(0) does not wait, so a second process simply skips the copy instead of blocking
    // startup.
    if (!m_lock.tryLock(0))
        return;
    m_active = true;
    m_store.database().setWriteCapture(m_capture.get());
    // The writer is opened on the executor, ahead of any change queued by the capture just
    // installed.
    m_executor.run([this] { runLogged([this] { m_writer.open(); }); });
}

void RecoveryCopy::runLogged(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        // After any failure the next append builds a new base, so a half-written state is replaced
        // rather than extended.
        m_writer.requireRebase();
        qCWarning(lcRecovery).noquote() << "Windows recovery copy failed; export a backup before uninstalling."
                                        << error.what();
    }
}

void RecoveryCopy::changed(const QJsonObject& change)
{
    // While the store is filled from the copy, its own writes are dropped; the rebase on the next
    // save covers them.
    if (m_discardCaptured)
        return;
    std::lock_guard lock(m_pendingMutex);
    m_pending.append(change);
    // Only one drain is queued at a time; changes that arrive before it runs join the same batch.
    if (m_drainQueued)
        return;
    m_drainQueued = true;
    m_executor.run([this] { drain(); });
}

void RecoveryCopy::drain()
{
    QList<QJsonObject> changes;
    {
        std::lock_guard lock(m_pendingMutex);
        changes.swap(m_pending);
        // The flag is cleared in the same locked step as the swap, so a change that arrives
        // afterwards queues a new drain and is not lost.
        m_drainQueued = false;
    }
    // Everything waiting goes in one write: a busy moment costs one flush, not one per sale.
    runLogged([&] {
        if (!changes.isEmpty())
            m_writer.append(changes);
    });
}

void RecoveryCopy::waitUntilWritten()
{
    // The executor runs tasks in order, so an empty task finishing means every task queued before
    // it has run.
    m_executor.run([] {}).waitForFinished();
}

void RecoveryCopy::saveWindowsRecovery()
{
    if (!m_active) {
        tryActivate();
        if (!m_active)
            return;
        // A copy that only now became active builds a base, because the store may have changed
        // while another process held the lock.
        m_executor.run([this] { runLogged([this] { m_writer.rebase(); }); });
    }
    const qint64 version = m_store.database().dataVersion();
    // The first call only records the version (m_dataVersion starts at -1); a later change in the
    // version between saves counts as another writer.
    const bool otherWriter = m_dataVersion >= 0 && version != m_dataVersion;
    m_dataVersion = version;
    if (otherWriter || m_discardCaptured) {
        // Another process wrote (the command-line tool), or the store was just filled from the
        // copy: only a new base catches up with that.
        m_discardCaptured = false;
        m_executor.run([this] { runLogged([this] { m_writer.rebase(); }); });
        return;
    }
    // A first run, or one whose log could not be taken up, starts with a base.
    m_executor.run([this] { runLogged([this] { m_writer.append({}); }); });
}

void RecoveryCopy::recoverWindowsData()
{
    if (m_files.directory().isEmpty())
        return;
    // Pending log writes finish first, so the copy read below is as current as this process made
    // it.
    waitUntilWritten();
    // Any covered key in the store means it holds data, and the copy is then never placed back.
    for (const QString& key : m_store.storage().getAllKeys()) {
        if (isRecoveryCoveredKey(key))
            return;
    }
    std::optional<QString> snapshot;
    try {
        snapshot = m_files.read();
    } catch (const CodeError& error) {
        // A copy that is there but cannot be read must not let an empty store start over it.
        if (error.code() == QLatin1String("invalid_snapshot"))
            throw CodeError(QStringLiteral("invalid_recovery_snapshot"));
        qCWarning(lcRecovery).noquote() << "Recovery copy unreadable:" << error.code() << error.detail();
        return;
    }
    if (!snapshot)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(snapshot->toUtf8());
    if (!document.isObject())
        throw CodeError(QStringLiteral("invalid_recovery_snapshot"));
    const QJsonObject entries = document.object();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        // Every value must be a covered key's string that itself parses as JSON; one bad entry
        // rejects the whole copy before anything is written.
        if (!isRecoveryCoveredKey(it.key()) || !it.value().isString())
            throw CodeError(QStringLiteral("invalid_recovery_snapshot"), it.key());
        QJsonParseError error {};
        QJsonDocument::fromJson(it.value().toString().toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            throw CodeError(error.errorString(), it.key());
    }
    if (entries.isEmpty())
        return;
    // The flag is set before setItem, so the capture's change from this write is dropped too.
    m_discardCaptured = true;
    m_store.storage().setItem(WebKeys::fullRestoreJournal, *snapshot);
    qCInfo(lcRecovery).noquote() << QStringLiteral("Placed the recovery copy back: %1 keys").arg(entries.size());
}
