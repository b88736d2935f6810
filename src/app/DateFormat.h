#pragma once

#include <QString>
#include <QtGlobal>

// Dates in the current locale (ar-DZ / fr-DZ): day, full month name and year; with hours and
// minutes (two digits each); or hours and minutes only. Local time.
QString formatDate(qint64 epochMs);
QString formatDateTime(qint64 epochMs);
QString formatTime(qint64 epochMs);

// Both ends inclusive, epoch milliseconds, local time, relative to the clock's now.
struct DateRange
{
    qint64 startDate = 0;
    qint64 endDate = 0;
};

DateRange getTodayRange();
DateRange getWeekRange(); // Sunday midnight to the next Sunday's midnight minus 1 ms
DateRange getMonthRange();
// From midnight of the day max(1, days) - 1 days before today until now.
DateRange getCustomRange(int days);
