#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Named reporting periods ("today", "thisWeek", "lastMonth", "custom", …) as inclusive ranges of
// epoch milliseconds {startDate, endDate} on local calendar days, and the period before each.
class ReportingPeriods
{
public:
    // Fails with CodeError "Invalid reporting range" for an unknown key, a custom range whose
    // bounds are missing, not finite, reversed or outside 0 … BoundaryLimits::maxTimeMs, and a
    // `now` outside that span. An empty `now` is the clock's.
    static QJsonObject range(const QString& key, std::optional<qint64> now = std::nullopt,
        const QJsonValue& customStart = {}, const QJsonValue& customEnd = {});
    // Null where range() would fail, for "all", and where the previous period would start
    // before the epoch.
    static QJsonValue previousRange(const QString& key, std::optional<qint64> now = std::nullopt,
        const QJsonValue& customStart = {}, const QJsonValue& customEnd = {});

    // A report filter {dateRange, customStartDate, customEndDate} as its range.
    static QJsonObject rangeOfFilter(const QJsonObject& filter, std::optional<qint64> now = std::nullopt);
    static QJsonValue previousRangeOfFilter(const QJsonObject& filter, std::optional<qint64> now = std::nullopt);

    // {startDate, endDate} checked the way custom bounds are.
    static QJsonObject checkedRange(const QJsonObject& range);

    static QJsonObject makeRange(qint64 start, qint64 end);
    static qint64 startOf(const QJsonObject& range);
    static qint64 endOf(const QJsonObject& range);

    static const QString invalidRange;
};
