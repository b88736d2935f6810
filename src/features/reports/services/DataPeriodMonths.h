#pragma once

#include <QList>
#include <QString>

#include <optional>

// The calendar months a history clean-up can work on: from the month of the first sale to the
// current month, newest first. Each runs from local midnight on its 1st to the next month's 1st;
// the current month ends at now + 1.
class DataPeriodMonths
{
public:
    struct Month
    {
        QString key; // year and zero-based month joined by "-"
        qint64 start = 0;
        qint64 end = 0;
        QString label; // long month name and year in the current language
    };

    // Empty without a first sale.
    static QList<Month> build(std::optional<qint64> firstSaleAt, qint64 now);
    // The newest month that had already ended at `now`; -1 when there is none.
    static int initialChoice(const QList<Month>& months, qint64 now);
    // The month of local time `start` as a label in the current language.
    static QString labelOf(qint64 start);
};
