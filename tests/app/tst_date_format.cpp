/*
 * Qt Test cases for date, time and range formatting. The process time zone is set through TZ and
 * tzset, with Algiers as the default, and Clock::setFixed pins the current instant. cleanup resets
 * the clock, language and zone after every test. Expected instants come from at(), which converts
 * a wall-clock text at a fixed UTC offset using plain UTC arithmetic. The expectations therefore
 * do not depend on the local-time code under test.
 */
#include "app/Clock.h"
#include "app/DateFormat.h"
#include "app/Translator.h"

#include <QtTest>

#include <ctime>

namespace {

void useTimeZone(const char* zone)
{
    // tzset makes the C library reread TZ, so the new zone takes effect inside the running
    // process.
    qputenv("TZ", zone);
    tzset();
}

// Epoch milliseconds of a wall-clock time at a fixed offset from UTC, worked out without the
// local-time machinery under test. Algiers is UTC+1 all year.
qint64 at(const QString& wallClock, int offsetHours = 1)
{
    // The text must be "yyyy-MM-dd HH:mm:ss.zzz". Date and time are parsed separately, and the
    // assertion stops a malformed row in debug builds.
    const QDate date = QDate::fromString(wallClock.section(u' ', 0, 0), Qt::ISODate);
    const QTime time = QTime::fromString(wallClock.section(u' ', 1, 1), Qt::ISODateWithMs);
    Q_ASSERT(date.isValid() && time.isValid());
    // Example: 2024-03-05 09:07 at offset 1 is the epoch time of 09:07 UTC minus 3600000 ms, which
    // is 08:07 UTC.
    return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch() - qint64(offsetHours) * 3600 * 1000;
}

} // namespace

class TestDateFormat : public QObject
{
    Q_OBJECT

private slots:
    // Set once before any test, so the first test also runs on Algiers time.
    void initTestCase() { useTimeZone("Africa/Algiers"); }
    void cleanup()
    {
        Clock::reset();
        setTranslationLanguage(QStringLiteral("ar"));
        useTimeZone("Africa/Algiers");
    }

    void formatsInTheCurrentLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("wallClock");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("dateTime");
        QTest::addColumn<QString>("time");

        QTest::newRow("fr morning") << QStringLiteral("fr") << QStringLiteral("2024-03-05 09:07:00.000")
                                    << QStringLiteral("5 mars 2024") << QStringLiteral("5 mars 2024 à 09:07")
                                    << QStringLiteral("09:07");
        // Local half past midnight is still the previous day in UTC.
        QTest::newRow("fr just after midnight")
            << QStringLiteral("fr") << QStringLiteral("2024-08-15 00:30:00.000") << QStringLiteral("15 août 2024")
            << QStringLiteral("15 août 2024 à 00:30") << QStringLiteral("00:30");
        QTest::newRow("ar morning") << QStringLiteral("ar") << QStringLiteral("2024-03-05 09:07:00.000")
                                    << QStringLiteral("5 مارس 2024") << QStringLiteral("5 مارس 2024 في 09:07")
                                    << QStringLiteral("09:07");
        // Month names follow the formatter's own spelling, e.g. جانفي for January. 21:45:59.999
        // shows as 21:45, cut to the minute rather than rounded.
        QTest::newRow("ar january evening")
            << QStringLiteral("ar") << QStringLiteral("2025-01-15 21:45:59.999") << QStringLiteral("15 جانفي 2025")
            << QStringLiteral("15 جانفي 2025 في 21:45") << QStringLiteral("21:45");
    }

    void formatsInTheCurrentLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, wallClock);
        QFETCH(QString, date);
        QFETCH(QString, dateTime);
        QFETCH(QString, time);

        setTranslationLanguage(language);
        const qint64 ms = at(wallClock);
        QCOMPARE(formatDate(ms), date);
        QCOMPARE(formatDateTime(ms), dateTime);
        QCOMPARE(formatTime(ms), time);
    }

    void rangesFollowTheClock_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");

        // Each row gives the current instant, the range kind and the expected start and end, all
        // as wall-clock texts in Algiers time.
        const auto row = [](const char* name, const char* now, const char* range, const char* start, const char* end) {
            QTest::newRow(name) << QString::fromLatin1(now) << QString::fromLatin1(range) << QString::fromLatin1(start)
                                << QString::fromLatin1(end);
        };
        // 2024-03-06 is a Wednesday.
        row("today", "2024-03-06 14:30:15.250", "today", "2024-03-06 00:00:00.000", "2024-03-06 23:59:59.999");
        row("today at midnight", "2024-03-06 00:00:00.000", "today", "2024-03-06 00:00:00.000",
            "2024-03-06 23:59:59.999");
        // Weeks run from Sunday 00:00 to Saturday 23:59:59.999, so Wednesday the 6th falls in the
        // 3rd to the 9th.
        row("week midweek", "2024-03-06 14:30:15.250", "week", "2024-03-03 00:00:00.000", "2024-03-09 23:59:59.999");
        row("week on Sunday midnight", "2024-03-03 00:00:00.000", "week", "2024-03-03 00:00:00.000",
            "2024-03-09 23:59:59.999");
        row("week on Saturday night", "2024-03-09 23:59:59.999", "week", "2024-03-03 00:00:00.000",
            "2024-03-09 23:59:59.999");
        // A week can start in the previous year: Tuesday 2 January belongs to the week from Sunday
        // 31 December.
        row("week across the year", "2024-01-02 08:00:00.000", "week", "2023-12-31 00:00:00.000",
            "2024-01-06 23:59:59.999");
        row("month", "2024-03-06 14:30:15.250", "month", "2024-03-01 00:00:00.000", "2024-03-31 23:59:59.999");
        row("month leap February", "2024-02-29 12:00:00.000", "month", "2024-02-01 00:00:00.000",
            "2024-02-29 23:59:59.999");
        row("month December", "2023-12-31 23:59:59.999", "month", "2023-12-01 00:00:00.000", "2023-12-31 23:59:59.999");
        // Custom ranges end at the current instant, not at midnight. Counts of 0, 1 and a negative
        // number all give just today.
        row("custom 0 days", "2024-03-06 14:30:15.250", "custom 0", "2024-03-06 00:00:00.000",
            "2024-03-06 14:30:15.250");
        row("custom 1 day", "2024-03-06 14:30:15.250", "custom 1", "2024-03-06 00:00:00.000",
            "2024-03-06 14:30:15.250");
        row("custom negative", "2024-03-06 14:30:15.250", "custom -4", "2024-03-06 00:00:00.000",
            "2024-03-06 14:30:15.250");
        // A custom range of n days starts at midnight n-1 days back, so 7 days from 6 March starts
        // on 29 February, counting the leap day.
        row("custom 7 days", "2024-03-06 14:30:15.250", "custom 7", "2024-02-29 00:00:00.000",
            "2024-03-06 14:30:15.250");
        row("custom 30 days", "2024-03-06 14:30:15.250", "custom 30", "2024-02-06 00:00:00.000",
            "2024-03-06 14:30:15.250");
    }

    void rangesFollowTheClock()
    {
        QFETCH(QString, now);
        QFETCH(QString, range);
        QFETCH(QString, start);
        QFETCH(QString, end);

        Clock::setFixed(at(now));
        DateRange actual;
        if (range == QLatin1String("today"))
            actual = getTodayRange();
        else if (range == QLatin1String("week"))
            actual = getWeekRange();
        else if (range == QLatin1String("month"))
            actual = getMonthRange();
        else
            actual = getCustomRange(range.section(u' ', 1).toInt());
        QCOMPARE(actual.startDate, at(start));
        QCOMPARE(actual.endDate, at(end));
    }

    // A day that loses an hour to summer time is 23 hours long, not 24.
    void shortDayEndsAtTheRealNextMidnight()
    {
        useTimeZone("Europe/Paris");
        // On this day Paris moves from UTC+1 to UTC+2, so noon is taken at offset 2.
        Clock::setFixed(at(QStringLiteral("2024-03-31 12:00:00.000"), 2));
        const DateRange today = getTodayRange();
        // Midnight falls before the change, at UTC+1, while the last millisecond falls after it,
        // at UTC+2. The span is therefore one hour short of a full day.
        QCOMPARE(today.startDate, at(QStringLiteral("2024-03-31 00:00:00.000"), 1));
        QCOMPARE(today.endDate, at(QStringLiteral("2024-03-31 23:59:59.999"), 2));
        QCOMPARE(today.endDate - today.startDate, qint64(23) * 3600 * 1000 - 1);
    }
};

QTEST_GUILESS_MAIN(TestDateFormat)
#include "tst_date_format.moc"
