#pragma once

#include <QList>
#include <QString>

// The time buckets of a trend: hours within one local day, days up to 92 days, months beyond;
// the first starts at the range's start and the last ends at its end, so either may be partial.
class TrendBuckets
{
public:
    struct Bucket
    {
        qint64 start = 0;
        qint64 end = 0;
        double sales = 0;
        double profit = 0;
        double debt = 0;
    };

    TrendBuckets(qint64 start, qint64 end);

    const QString& granularity() const { return m_granularity; }
    QList<Bucket>& buckets() { return m_buckets; }
    const QList<Bucket>& buckets() const { return m_buckets; }
    // The bucket holding `time`, by binary search; null outside the range.
    Bucket* bucketAt(double time);

    static QString granularityOf(qint64 start, qint64 end);

private:
    qint64 nextBoundary(qint64 from) const;

    QString m_granularity;
    QList<Bucket> m_buckets;
};
