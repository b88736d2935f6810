#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

// Runs `done` (or `failed`) on `context`'s thread once the future ends, unless `context` went
// first or the work was canceled. A watcher is used rather than QFuture::then(context): it also reports a future that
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
        // Canceled work has no result to hand over: nothing is delivered.
        if (finished.isCanceled())
            return;
        if constexpr (std::is_void_v<T>)
            done();
        else
            done(finished.result());
    });
    watcher->setFuture(future);
}

namespace future_callbacks_detail {
template <typename T, typename Step> struct StepResult
{
    using type = std::invoke_result_t<Step, const T&>;
};
template <typename Step> struct StepResult<void, Step>
{
    using type = std::invoke_result_t<Step>;
};
}

// whenFinished for a step whose outcome others wait on: runs `step` on `context`'s thread with the
// result and returns a future of what it returns. A failure skips the step and passes through; a
// context that went first, or canceled work, leaves the returned future canceled, never hanging.
template <typename T, typename Step> auto continueOn(QObject* context, const QFuture<T>& future, Step step)
{
    using R = typename future_callbacks_detail::StepResult<T, Step>::type;
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> outcome = promise->future();
    promise->start();
    whenFinished(
        context, future,
        [promise, step](const auto&... value) {
            try {
                if constexpr (std::is_void_v<R>)
                    step(value...);
                else
                    promise->addResult(step(value...));
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        },
        [promise](const std::exception_ptr& error) {
            promise->setException(error);
            promise->finish();
        });
    return outcome;
}
