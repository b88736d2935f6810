#include "support/TestSupport.h"

#include "app/AppError.h"
#include "app/CodeError.h"
#include "app/DataDirectory.h"
#include "app/DataLock.h"
#include "app/FutureCallbacks.h"

#include <QDir>
#include <QTest>
#include <QUnhandledException>

namespace {
constexpr int barrierTimeoutMs = 20000;
} // namespace

bool drainQueuedDeliveries()
{
    // Deliveries run in the order they were queued, so one more, once it arrives, comes after
    // every delivery queued before it.
    QObject context;
    bool arrived = false;
    whenFinished(&context, QtFuture::makeReadyFuture(), [&arrived] { arrived = true; });
    return QTest::qWaitFor([&arrived] { return arrived; }, barrierTimeoutMs);
}

bool waitForDataLockIdle()
{
    // A delivery still queued may queue more work under the lock; let it do so first.
    if (!drainQueuedDeliveries())
        return false;
    // The lock runs its tasks in order: a no-op queued now ends after all the work before it.
    const QFuture<void> barrier = withLocalDataLock([] {});
    if (!QTest::qWaitFor([&barrier] { return barrier.isFinished(); }, barrierTimeoutMs))
        return false;
    return drainQueuedDeliveries();
}

std::exception_ptr failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

namespace {
std::exception_ptr unwrap(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const QUnhandledException& wrapped) {
        return wrapped.exception() ? unwrap(wrapped.exception()) : failure;
    } catch (...) {
        return failure;
    }
}
} // namespace

QString failureCode(const std::exception_ptr& failure)
{
    if (!failure)
        return {};
    try {
        std::rethrow_exception(unwrap(failure));
    } catch (const CodeError& error) {
        return error.code();
    } catch (...) {
        return {};
    }
}

QString failureKey(const std::exception_ptr& failure)
{
    if (!failure)
        return {};
    try {
        std::rethrow_exception(unwrap(failure));
    } catch (const AppError& error) {
        return error.key();
    } catch (...) {
        return {};
    }
}

TestDataDir::TestDataDir()
{
    // The command-line tool a test starts keeps a recovery copy: never in the user's own folder.
    if (qEnvironmentVariableIsEmpty("TILLVANE_RECOVERY_DIR"))
        qputenv("TILLVANE_RECOVERY_DIR", QDir::temp().filePath(QStringLiteral("tillvane-test-recovery")).toUtf8());
}

QString TestDataDir::databasePath() const
{
    return businessDatabasePath(m_dir.path());
}
