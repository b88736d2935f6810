#pragma once

#include <QException>
#include <QFuture>
#include <QPromise>
#include <QString>
#include <QUnhandledException>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

// Runs tasks one after another, in the order given, on one worker thread of its own.
// A failed task does not stop the next; its failure reaches only its own future.
// Not reentrant: a task that waits on a task queued behind it waits forever.
class SerialExecutor
{
public:
    explicit SerialExecutor(QString name);
    ~SerialExecutor();
    SerialExecutor(const SerialExecutor&) = delete;
    SerialExecutor& operator=(const SerialExecutor&) = delete;

    template <typename F> auto run(F task) -> QFuture<std::invoke_result_t<F>>
    {
        using T = std::invoke_result_t<F>;
        auto promise = std::make_shared<QPromise<T>>();
        QFuture<T> future = promise->future();
        promise->start();
        post([promise, task = std::move(task)]() mutable {
            try {
                if constexpr (std::is_void_v<T>) {
                    task();
                } else {
                    promise->addResult(task());
                }
            } catch (const QException& error) {
                promise->setException(error);
            } catch (...) {
                promise->setException(QUnhandledException(std::current_exception()));
            }
            promise->finish();
        });
        return future;
    }

    // True on this executor's worker thread.
    bool isCurrentThread() const;

    // Work to do on the worker thread whenever its queue runs empty (a store's checkpoint).
    int addIdleTask(std::function<void()> task);
    // Waits for a running idle task to finish, so the task may be destroyed afterwards.
    void removeIdleTask(int id);

private:
    void runIdleTasks();

    void post(std::function<void()> job);
    void loop();

    QString m_name;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::mutex m_idleMutex;
    std::vector<std::pair<int, std::function<void()>>> m_idleTasks;
    int m_nextIdleId = 0;
    std::thread m_thread;
};
