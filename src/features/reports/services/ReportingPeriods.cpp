/*
 * Turns a period key, such as today, 7days or custom, into a {startDate, endDate} object in epoch
 * milliseconds with both ends inclusive. Ranges follow local calendar days of the current or given
 * time. previousRange derives the period just before, for comparison, or null when there is none.
 * The filter variants read the key and the custom bounds from a filter object. checkedRange
 * revalidates an existing range through the custom path. Unknown keys, bad bounds and out-of-range
 * times throw CodeError with invalidRange.
 */
#include "features/reports/services/ReportingPeriods.h"

#include "app/Clock.h"
#include "app/CodeError.h"
#include "services/BoundaryLimits.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace {

// Seven days of 86,400,000 ms each.
constexpr qint64 kWeekMs = 604'800'000;

bool isTimeInBounds(double value)
{
    // Accepts finite values from 0 to BoundaryLimits::maxTimeMs; NaN, infinities and negatives all
    // fail.
    return std::isfinite(value) && value >= 0 && value <= double(BoundaryLimits::maxTimeMs);
}

std::optional<qint64> timeBound(const QJsonValue& value)
{
    // Only JSON numbers count, so a numeric string or null gives nullopt. Fractions are floored:
    // 1500.7 becomes 1500.
    if (!value.isDouble() || !isTimeInBounds(value.toDouble()))
        return std::nullopt;
    return qint64(std::floor(value.toDouble()));
}

// Local midnight of day `dayNumber` of the month of `today`; day numbers outside the month roll
// into its neighbours, and a midnight that the clock skips becomes the day's first moment.
qint64 dayStart(const QDate& today, qint64 dayNumber)
{
    const QDate first(today.year(), today.month(), 1);
    // Day 0 gives the last day of the previous month, and day 32 of a 31-day month gives the 1st
    // of the next.
    return first.addDays(dayNumber - 1).startOfDay().toMSecsSinceEpoch();
}

struct PeriodBase
{
    QDate today;
    qint64 endOfToday = 0;
};

PeriodBase baseOf(std::optional<qint64> now)
{
    // Without a given time the clock is read; an out-of-range moment throws before any date
    // arithmetic.
    const qint64 moment = now.value_or(Clock::nowMs());
    if (!isTimeInBounds(double(moment)))
        throw CodeError(ReportingPeriods::invalidRange);
    PeriodBase base;
    base.today = QDateTime::fromMSecsSinceEpoch(moment).date();
    // endOfToday is one millisecond before tomorrow's midnight, so a range ending there covers all
    // of today.
    base.endOfToday = dayStart(base.today, base.today.day() + 1) - 1;
    return base;
}

} // namespace

const QString ReportingPeriods::invalidRange = QStringLiteral("Invalid reporting range");

QJsonObject ReportingPeriods::makeRange(qint64 start, qint64 end)
{
    return { { QStringLiteral("startDate"), start }, { QStringLiteral("endDate"), end } };
}

qint64 ReportingPeriods::startOf(const QJsonObject& range)
{
    return qint64(range.value(QStringLiteral("startDate")).toDouble());
}

qint64 ReportingPeriods::endOf(const QJsonObject& range)
{
    return qint64(range.value(QStringLiteral("endDate")).toDouble());
}

QJsonObject ReportingPeriods::range(
    const QString& key, std::optional<qint64> now, const QJsonValue& customStart, const QJsonValue& customEnd)
{
    if (key == QLatin1String("custom")) {
        const std::optional<qint64> start = timeBound(customStart);
        const std::optional<qint64> end = timeBound(customEnd);
        // Both bounds must be valid and in order; an equal start and end make a one-millisecond
        // range.
        if (!start || !end || *start > *end)
            throw CodeError(invalidRange);
        return makeRange(*start, *end);
    }
    const PeriodBase base = baseOf(now);
    const QDate& today = base.today;
    const int d = today.day();
    if (key == QLatin1String("today"))
        return makeRange(dayStart(today, d), base.endOfToday);
    if (key == QLatin1String("yesterday"))
        return makeRange(dayStart(today, d - 1), dayStart(today, d) - 1);
    if (key == QLatin1String("thisWeek")) {
        // dayOfWeek runs from Monday 1 to Sunday 7, and % 7 turns Sunday into 0, so weeks start on
        // Sunday. On a Wednesday (3) the week starts three days earlier.
        const int weekday = today.dayOfWeek() % 7; // Sunday 0
        return makeRange(dayStart(today, d - weekday), base.endOfToday);
    }
    if (key == QLatin1String("7days"))
        return makeRange(dayStart(today, d - 6), base.endOfToday);
    if (key == QLatin1String("14days"))
        return makeRange(dayStart(today, d - 13), base.endOfToday);
    if (key == QLatin1String("30days"))
        return makeRange(dayStart(today, d - 29), base.endOfToday);
    if (key == QLatin1String("thisMonth"))
        return makeRange(dayStart(today, 1), base.endOfToday);
    if (key == QLatin1String("lastMonth")) {
        const QDate first(today.year(), today.month(), 1);
        // Last month runs from the previous month's 1st to one millisecond before this month's
        // 1st.
        return makeRange(first.addMonths(-1).startOfDay().toMSecsSinceEpoch(), dayStart(today, 1) - 1);
    }
    // The all range starts at epoch 0.
    if (key == QLatin1String("all"))
        return makeRange(0, base.endOfToday);
    // Any other key throws.
    throw CodeError(invalidRange);
}

QJsonValue ReportingPeriods::previousRange(
    const QString& key, std::optional<qint64> now, const QJsonValue& customStart, const QJsonValue& customEnd)
{
    // The all range has nothing before it.
    if (key == QLatin1String("all"))
        return QJsonValue::Null;
    QJsonObject current;
    try {
        current = range(key, now, customStart, customEnd);
    } catch (const CodeError&) {
        return QJsonValue::Null;
    }
    const qint64 start = startOf(current);
    qint64 previousStart = 0;
    qint64 previousEnd = 0;
    if (key == QLatin1String("today")) {
        // Today is compared with the whole of yesterday, not the same hours of it.
        const QJsonObject yesterday = range(QStringLiteral("yesterday"), now);
        previousStart = startOf(yesterday);
        previousEnd = endOf(yesterday);
    } else if (key == QLatin1String("thisWeek")) {
        // This week is compared with the full seven days before its start, even while the current
        // week is still partial.
        previousStart = start - kWeekMs;
        previousEnd = start - 1;
    } else if (key == QLatin1String("thisMonth")) {
        // This month is compared with the whole previous calendar month.
        const QJsonObject lastMonth = range(QStringLiteral("lastMonth"), now);
        previousStart = startOf(lastMonth);
        previousEnd = endOf(lastMonth);
    } else {
        // Every other key steps back by its own length: a range 1000..1999 has length 1000, so the
        // previous range is 0..999.
        const qint64 length = endOf(current) - start + 1;
        previousStart = start - length;
        previousEnd = start - 1;
    }
    // A previous range starting before epoch 0 counts as none. For example, 500..1999 has length
    // 1500 and would start at -1000.
    if (previousStart < 0)
        return QJsonValue::Null;
    return makeRange(previousStart, previousEnd);
}

QJsonObject ReportingPeriods::rangeOfFilter(const QJsonObject& filter, std::optional<qint64> now)
{
    return range(filter.value(QStringLiteral("dateRange")).toString(), now,
        filter.value(QStringLiteral("customStartDate")), filter.value(QStringLiteral("customEndDate")));
}

QJsonValue ReportingPeriods::previousRangeOfFilter(const QJsonObject& filter, std::optional<qint64> now)
{
    return previousRange(filter.value(QStringLiteral("dateRange")).toString(), now,
        filter.value(QStringLiteral("customStartDate")), filter.value(QStringLiteral("customEndDate")));
}

QJsonObject ReportingPeriods::checkedRange(const QJsonObject& range)
{
    // A range passes only if both fields are in-bound JSON numbers with start ≤ end; fractional
    // values come back floored.
    return ReportingPeriods::range(QStringLiteral("custom"), std::nullopt, range.value(QStringLiteral("startDate")),
        range.value(QStringLiteral("endDate")));
}
