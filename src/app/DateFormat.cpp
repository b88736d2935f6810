/*
 * Writes epoch milliseconds as local dates and times in the display locale. It also computes
 * reporting ranges relative to Clock::nowMs(). Every range starts at a local midnight. Full-day
 * ranges end one millisecond before the next period's midnight, so both ends are inclusive.
 */
#include "app/DateFormat.h"

#include "app/Clock.h"
#include "app/DisplayLocale.h"
#include "app/Translator.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace {

QDateTime localTime(qint64 epochMs)
{
    return QDateTime::fromMSecsSinceEpoch(epochMs, Qt::LocalTime);
}

// startOfDay() also copes with a day whose midnight falls in a daylight-saving gap.
qint64 midnight(QDate day)
{
    return day.startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
}

DateRange daysFrom(QDate first, QDate next)
{
    // Ending one millisecond before the next midnight keeps adjacent ranges from sharing an
    // instant.
    return DateRange { midnight(first), midnight(next) - 1 };
}

} // namespace

QString formatDate(qint64 epochMs)
{
    return displayLocale().toString(localTime(epochMs).date(), QStringLiteral("d MMMM yyyy"));
}

QString formatDateTime(qint64 epochMs)
{
    // The joining word follows displaysArabic, matching the locale used for the date and the time.
    const QString at = displaysArabic() ? QStringLiteral("في") : QStringLiteral("à");
    return formatDate(epochMs) + u' ' + at + u' ' + formatTime(epochMs);
}

QString formatTime(qint64 epochMs)
{
    return displayLocale().toString(localTime(epochMs).time(), QStringLiteral("HH:mm"));
}

DateRange getTodayRange()
{
    const QDate today = localTime(Clock::nowMs()).date();
    return daysFrom(today, today.addDays(1));
}

DateRange getWeekRange()
{
    const QDate today = localTime(Clock::nowMs()).date();
    // dayOfWeek() is 1 for Monday .. 7 for Sunday; the week starts on Sunday.
    const QDate sunday = today.addDays(-(today.dayOfWeek() % 7));
    // Example: a Wednesday has dayOfWeek 3 and steps back 3 days; a Sunday gives 7 % 7 = 0 and
    // stays.
    return daysFrom(sunday, sunday.addDays(7));
}

DateRange getMonthRange()
{
    const QDate today = localTime(Clock::nowMs()).date();
    const QDate first(today.year(), today.month(), 1);
    return daysFrom(first, first.addMonths(1));
}

DateRange getCustomRange(int days)
{
    const qint64 now = Clock::nowMs();
    const QDate today = localTime(now).date();
    // Days below 1 count as 1, meaning today only. Days = 7 starts at midnight six days back and
    // ends at now, not at a midnight.
    return DateRange { midnight(today.addDays(-(std::max(1, days) - 1))), now };
}
