/*
 * Lists the calendar months from the first sale's month up to the current one, newest first. Each
 * month carries a key, start and end times in epoch milliseconds, and a label in the display
 * language. initialChoice picks the newest month that has already ended.
 */
#include "features/reports/services/DataPeriodMonths.h"

#include "app/DisplayLocale.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

QList<DataPeriodMonths::Month> DataPeriodMonths::build(std::optional<qint64> firstSaleAt, qint64 now)
{
    QList<Month> months;
    if (!firstSaleAt)
        return months;
    // A first sale dated in the future still lists the current month; one before 1970 is a stray date.
    const qint64 first = std::clamp<qint64>(*firstSaleAt, 0, now);
    const QDate firstDay = QDateTime::fromMSecsSinceEpoch(first).date();
    const QDate today = QDateTime::fromMSecsSinceEpoch(now).date();
    const QDate lastMonth(today.year(), today.month(), 1);
    for (QDate month(firstDay.year(), firstDay.month(), 1); month <= lastMonth; month = month.addMonths(1)) {
        const bool current = month == lastMonth;
        Month entry;
        // The month part is zero-based: the third month of year Y gives the key "Y-2".
        entry.key = QString::number(month.year()) + u'-' + QString::number(month.month() - 1);
        entry.start = month.startOfDay().toMSecsSinceEpoch();
        // The current month ends at now + 1, so a record stamped exactly now still falls inside
        // it.
        entry.end = current ? now + 1 : month.addMonths(1).startOfDay().toMSecsSinceEpoch();
        entry.label = labelOf(entry.start);
        // Prepending while walking forward in time yields newest-first order.
        months.prepend(entry);
    }
    return months;
}

int DataPeriodMonths::initialChoice(const QList<Month>& months, qint64 now)
{
    // Because the list is newest first, the first entry ending at or before now is the newest
    // ended month. The current month, ending at now + 1, is always skipped.
    for (qsizetype i = 0; i < months.size(); ++i) {
        if (months.at(i).end <= now)
            return int(i);
    }
    return -1;
}

QString DataPeriodMonths::labelOf(qint64 start)
{
    const QDate day = QDateTime::fromMSecsSinceEpoch(start).date();
    return displayLocale().standaloneMonthName(day.month(), QLocale::LongFormat) + u' ' + QString::number(day.year());
}
