/*
 * Keeps an optional replacement time source behind a mutex. nowMs asks it when one is set and the
 * system clock otherwise; setFixed and reset both go through setSource.
 */
#include "app/Clock.h"

#include <mutex>

namespace {
std::mutex s_mutex;
std::function<qint64()> s_source;
} // namespace

qint64 Clock::nowMs()
{
    std::function<qint64()> source;
    {
        std::lock_guard lock(s_mutex);
        // The source is copied under the lock and called outside it, so a source that calls
        // setSource does not deadlock, and a concurrent reset cannot destroy it mid-call.
        source = s_source;
    }
    return source ? source() : QDateTime::currentMSecsSinceEpoch();
}

QDateTime Clock::now()
{
    return QDateTime::fromMSecsSinceEpoch(nowMs());
}

void Clock::setSource(std::function<qint64()> source)
{
    std::lock_guard lock(s_mutex);
    s_source = std::move(source);
}

void Clock::setFixed(qint64 epochMs)
{
    setSource([epochMs] { return epochMs; });
}

void Clock::reset()
{
    setSource({});
}
