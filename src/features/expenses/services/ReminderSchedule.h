#pragma once

#include <QJsonObject>
#include <QString>
#include <QtGlobal>

// When an expense reminder is due: its status against a moment, and where a monthly one moves
// after a payment. Local time throughout.
class ReminderSchedule
{
public:
    static const QString overdue; // "overdue"
    static const QString dueSoon; // "due-soon"
    static const QString upcoming; // "upcoming"

    // Whole days left, rounded up; below 0 is overdue, up to remind_days_before (3 when absent)
    // is due soon. A due moment passed less than a day ago still counts as 0 days.
    static QString reminderStatus(const QJsonObject& reminder, qint64 now);
    // The first monthly occurrence after the later of `now` and `due`, on due's day of the month
    // (the month's last day when shorter) at due's hour and minute. Times outside year 1970 to 9999
    // fail with AppError product.expiryInvalid.
    static qint64 nextMonthlyDue(qint64 due, qint64 now);
};
