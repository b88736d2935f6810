#pragma once

#include <QFuture>
#include <QJsonArray>
#include <QString>
#include <QTemporaryDir>

#include <exception>
#include <functional>

// Waits for a future and answers its result, rethrowing its failure.
template <typename T> T awaitResult(QFuture<T> future)
{
    future.waitForFinished();
    if constexpr (!std::is_void_v<T>)
        return future.result();
}

// Runs the deliveries already queued for this thread (results sent back by whenFinished and the
// like); false when they did not all run in time.
bool drainQueuedDeliveries();
// Waits until the work queued under the data lock so far has run and its results have reached
// this thread: the barrier before asserting that an action started nothing.
bool waitForDataLockIdle();

// The failure a callable throws, or null when it does not throw.
std::exception_ptr failureOf(const std::function<void()>& action);
// The code of a CodeError / key of an AppError (unwrapping QUnhandledException), else "".
QString failureCode(const std::exception_ptr& failure);
QString failureKey(const std::exception_ptr& failure);

// A temporary data directory that lives as long as the object.
class TestDataDir
{
public:
    TestDataDir();
    QString path() const { return m_dir.path(); }
    QString databasePath() const;

private:
    QTemporaryDir m_dir;
};
