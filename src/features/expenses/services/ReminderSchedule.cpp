/*
 * Works out a reminder's status from the whole days between its due moment and a given time, and
 * moves a monthly reminder's due moment on to its next occurrence. Both methods are static and
 * keep no state. The status is always one of the three shared string constants defined below.
 */
#include "features/expenses/services/ReminderSchedule.h"

#include "app/AppError.h"
#include "services/BoundaryLimits.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDayMs = 86'400'000.0;

// Clamps the day to the month's length. Day 31 gives the 30th in a 30-day month and the 29th in
// February 2024.
QDateTime monthlyCandidate(const QDate& month, int dayOfMonth, const QTime& time)
{
    const QDate day(month.year(), month.month(), std::min(dayOfMonth, month.daysInMonth()));
    return QDateTime(day, time);
}

} // namespace

const QString ReminderSchedule::overdue = QStringLiteral("overdue");
const QString ReminderSchedule::dueSoon = QStringLiteral("due-soon");
const QString ReminderSchedule::upcoming = QStringLiteral("upcoming");

QString ReminderSchedule::reminderStatus(const QJsonObject& reminder, qint64 now)
{
    const double due = reminder.value(QStringLiteral("due_date")).toDouble();
    // Rounds up. A due moment 1.2 days ahead gives 2. One half a day ago gives ceil(-0.5), which
    // is -0 and not below 0, so it counts as 0 days until a full day has passed.
    const double days = std::ceil((due - double(now)) / kDayMs);
    if (days < 0)
        return overdue;
    const QJsonValue before = reminder.value(QStringLiteral("remind_days_before"));
    // A missing or non-numeric remind_days_before falls back to 3. A negative one acts as 0
    // through the max below.
    const double window = before.isDouble() ? before.toDouble() : 3.0;
    if (days <= std::max(0.0, window))
        return dueSoon;
    return upcoming;
}

qint64 ReminderSchedule::nextMonthlyDue(qint64 due, qint64 now)
{
    const auto isDate = [](qint64 time) { return time >= 0 && time <= BoundaryLimits::maxTimeMs; };
    if (!isDate(due) || !isDate(now))
        throw AppError(QStringLiteral("product.expiryInvalid"));
    const QDateTime dueTime = QDateTime::fromMSecsSinceEpoch(due);
    const int dayOfMonth = dueTime.date().day();
    // Seconds and milliseconds are dropped, so the result always lands on a whole minute.
    const QTime time(dueTime.time().hour(), dueTime.time().minute());
    // Starting from the later moment means a due date still ahead moves forward one month, and an
    // old one skips every missed month.
    const QDateTime base = QDateTime::fromMSecsSinceEpoch(std::max(now, due));
    const QDate baseMonth(base.date().year(), base.date().month(), 1);
    QDateTime candidate = monthlyCandidate(baseMonth, dayOfMonth, time);
    // Example: due 31 Jan 10:00 and now 15 Mar 12:00 give 31 Mar 10:00. With now at 31 Mar 11:00
    // that candidate has passed, so the result is 30 Apr 10:00.
    if (candidate <= base)
        candidate = monthlyCandidate(baseMonth.addMonths(1), dayOfMonth, time);
    return candidate.toMSecsSinceEpoch();
}
