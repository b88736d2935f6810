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

    template<typename F>
    auto run(F task) -> QFuture<std::invoke_result_t<F>>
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

private:
    void post(std::function<void()> job);
    void loop();

    QString m_name;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};
