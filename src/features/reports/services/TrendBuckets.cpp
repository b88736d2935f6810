/*
 * Splits a millisecond range into consecutive buckets cut at fixed hours, local midnights or local
 * month starts. The granularity is chosen once from the range's span, and the constructor walks
 * nextBoundary from start to end. bucketAt then finds the bucket holding a timestamp by binary
 * search over the bucket starts.
 */
#include "features/reports/services/TrendBuckets.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace {

constexpr qint64 kHourMs = 3'600'000;
// 92 × 86,400,000 ms. A span longer than this switches to month buckets.
constexpr qint64 kDailyLimitMs = 7'948'800'000; // 92 days

QDate localDateOf(qint64 time)
{
    return QDateTime::fromMSecsSinceEpoch(time).date();
}

} // namespace

TrendBuckets::TrendBuckets(qint64 start, qint64 end)
    : m_granularity(granularityOf(start, end))
{
    for (qint64 b = start; b <= end;) {
        // Taking the max with b + 1 keeps the walk moving even if a boundary comes out at or
        // before b, so the loop always ends. Each bucket ends one ms before the next one starts,
        // and the last is clipped to end, so the buckets cover the range without gaps.
        const qint64 next = std::max(nextBoundary(b), b + 1);
        m_buckets.append({ b, std::min(next - 1, end) });
        b = next;
    }
}

QString TrendBuckets::granularityOf(qint64 start, qint64 end)
{
    // Compares local calendar days. When start equals end, this gives a single hour bucket.
    if (localDateOf(start) == localDateOf(end))
        return QStringLiteral("hour");
    return end - start > kDailyLimitMs ? QStringLiteral("month") : QStringLiteral("day");
}

qint64 TrendBuckets::nextBoundary(qint64 from) const
{
    if (m_granularity == QLatin1String("hour"))
        return from + kHourMs;
    const QDate day = localDateOf(from);
    if (m_granularity == QLatin1String("day"))
        return day.addDays(1).startOfDay().toMSecsSinceEpoch();
    // Local midnight on the first day of the following month.
    return QDate(day.year(), day.month(), 1).addMonths(1).startOfDay().toMSecsSinceEpoch();
}

TrendBuckets::Bucket* TrendBuckets::bucketAt(double time)
{
    // upper_bound finds the first bucket starting after time. Only the bucket just before it can
    // hold time, and its end rejects times past the range.
    const auto after = std::upper_bound(m_buckets.begin(), m_buckets.end(), time,
        [](double value, const Bucket& bucket) { return value < double(bucket.start); });
    if (after == m_buckets.begin())
        return nullptr;
    Bucket* bucket = &*(after - 1);
    return time <= double(bucket->end) ? bucket : nullptr;
}
