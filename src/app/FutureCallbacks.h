#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <exception>
#include <functional>

// Runs `done` (or `failed`) on `context`'s thread once the future ends, unless `context` went
// first. A watcher is used rather than QFuture::then(context): it also reports a future that
// finished while the callback was being attached.
template <typename T, typename Done>
void whenFinished(
    QObject* context, const QFuture<T>& future, Done done, std::function<void(const std::exception_ptr&)> failed = {})
{
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done, failed] {
        watcher->deleteLater();
        QFuture<T> finished = watcher->future();
        try {
            finished.waitForFinished(); // already done: only rethrows a failure
        } catch (...) {
            if (failed)
                failed(std::current_exception());
            return;
        }
        if constexpr (std::is_void_v<T>)
            done();
        else
            done(finished.result());
    });
    watcher->setFuture(future);
}
