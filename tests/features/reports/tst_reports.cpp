/*
 * Tests the reporting layer over a local store. ReportingPeriods turns a named or custom filter
 * into a millisecond range and a previous range. The trend report splits a range into hour, day or
 * month buckets. The sales, profit, inventory, debt, offer-impact and recent-sales reports and the
 * dashboard metrics read stored sales, lines, returns, expenses, products and customers.
 * DataPeriodMonths lists the months holding data and picks a default. Sales history purges, whole
 * or by month, are checked against deleting each sale and against cash and stock balances. Shop
 * either creates a temporary directory or opens an existing one. The time zone is set once at
 * start so local days are 24 hours long.
 */
#include "app/Clock.h"
#include "app/CodeError.h"
#include "app/Translator.h"
#include "features/cash/services/CashLedger.h"
#include "features/cash/services/CashRepository.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/reports/services/AnalyticsService.h"
#include "features/reports/services/DataPeriodMonths.h"
#include "features/reports/services/ReportingPeriods.h"
#include "features/reports/services/ReportsService.h"
#include "features/sales/services/SalesRepository.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"
#include "wiring/BusinessContext.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <ctime>
#include <memory>

namespace {

// Milliseconds in one day; exact only because the zone set in initTestCase has no daylight saving.
constexpr qint64 kDay = 86'400'000;

// Local-time instant in milliseconds, so its value depends on the TZ set in initTestCase.
qint64 at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms)).toMSecsSinceEpoch();
}

QJsonObject filterOf(const QString& key, const QJsonValue& start = {}, const QJsonValue& end = {})
{
    QJsonObject filter { { QStringLiteral("dateRange"), key } };
    if (!start.isUndefined())
        filter.insert(QStringLiteral("customStartDate"), start);
    if (!end.isUndefined())
        filter.insert(QStringLiteral("customEndDate"), end);
    return filter;
}

// A custom filter with both bounds given in milliseconds.
QJsonObject custom(qint64 start, qint64 end)
{
    return filterOf(QStringLiteral("custom"), start, end);
}

// Missing or non-numeric fields read as 0.
double num(const QJsonObject& object, const char* field)
{
    return object.value(QLatin1String(field)).toDouble();
}

// The figures are copied first, so id, created_at and payment_method always take the given values.
QJsonObject sale(const QString& id, qint64 createdAt, const QString& method, const QJsonObject& figures)
{
    QJsonObject record = figures;
    record.insert(QStringLiteral("id"), id);
    record.insert(QStringLiteral("created_at"), createdAt);
    record.insert(QStringLiteral("payment_method"), method);
    return record;
}

// The line id joins sale and product ids, e.g. "a-gone", so one sale can hold several products.
QJsonObject line(const QString& saleId, const QString& productId, double quantity, double price,
    double offerDiscount = 0, double profit = 0)
{
    return { { QStringLiteral("id"), saleId + u'-' + productId }, { QStringLiteral("sale_id"), saleId },
        { QStringLiteral("product_id"), productId }, { QStringLiteral("quantity"), quantity },
        { QStringLiteral("selling_price"), price }, { QStringLiteral("offer_discount"), offerDiscount },
        { QStringLiteral("total_item_profit"), profit } };
}

QJsonObject expense(const QString& id, qint64 createdAt, double amount, const QString& method)
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("title"), QStringLiteral("Loyer") },
        { QStringLiteral("created_at"), createdAt }, { QStringLiteral("amount"), amount },
        { QStringLiteral("payment_method"), method } };
}

QJsonObject product(const QString& id, const QString& name, double stock, double cost, double price)
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("name"), name },
        { QStringLiteral("stock_quantity"), stock }, { QStringLiteral("cost_price"), cost },
        { QStringLiteral("selling_price"), price } };
}

// A data directory with the drawer wired in and the services under test.
struct Shop
{
    // With no path, the Shop owns a new temporary directory; with a path, it opens that directory
    // and owns none, as with PurgeFixture's copies. dir is declared before context, so it exists
    // when context's initializer reads dir->path().
    explicit Shop(const QString& path = {})
        : dir(path.isEmpty() ? std::make_unique<TestDataDir>() : nullptr)
        , context(std::make_unique<BusinessContext>(path.isEmpty() ? dir->path() : path))
    {
    }

    std::unique_ptr<TestDataDir> dir;
    std::unique_ptr<BusinessContext> context;
    // Bound after context is built, because members initialize in declaration order; reports and
    // analytics then share this store.
    LocalStore& store = context->store();
    ReportsService reports { store };
    AnalyticsService analytics { store };

    // Writes records straight into the store, with none of the repositories' checks or side
    // effects.
    void put(const QString& key, const QJsonArray& records) { store.webSave(key, records); }
};

// Runs the action and returns the code of what it throws.
QString codeOf(const std::function<void()>& action)
{
    return failureCode(failureOf(action));
}

} // namespace

class TestReports : public QObject
{
    Q_OBJECT

private slots:
    // Setting TZ then calling tzset makes the C library, and local-time conversion through it, use
    // that zone for the whole run.
    void initTestCase()
    {
        // No daylight saving: local days are 24 hours in every fixture.
        qputenv("TZ", "Africa/Algiers");
        tzset();
        // Silences every logging category under the app's prefix for the run.
        QLoggingCategory::setFilterRules(QStringLiteral("tillvane.*=false"));
    }
    void cleanup() { Clock::reset(); }

    void periods_data();
    void periods();
    void daysWhoseMidnightIsSkipped();
    void invalidPeriods_data();
    void invalidPeriods();
    void trendBuckets_data();
    void trendBuckets();
    void trendPlacesRecordsInTheirBuckets();
    void salesAndProfitFigures();
    void noSalesGiveZeroMarginAndBasket();
    void offerImpactCountsWhatWasKeptAndPaid();
    void inventoryAndDebts();
    void recentSalesNewestFirstWithinTheRange();
    void dataPeriodMonths();
    void onePassPurgeEqualsDeletingEachSale();
    void purgeOfThreeCashSales();
    void monthCleanUpKeepsBalancesAndDropsReports();
};

// Each row gives a named key, the instant used as now, the expected range and the expected
// previous range. An Undefined previous stands for "none".
void TestReports::periods_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<QJsonValue>("previous");

    const auto range = [](qint64 start, qint64 end) { return QJsonValue(ReportingPeriods::makeRange(start, end)); };
    // All named rows but two take this Wednesday 15:00 as now; their ranges end at the end of that
    // day, not at now.
    const qint64 wednesday = at(2026, 3, 11, 15);
    const qint64 endOfWednesday = at(2026, 3, 12) - 1;
    QTest::newRow("thisWeek on Wednesday 15:00: Sunday on, the whole week before")
        << "thisWeek" << wednesday << at(2026, 3, 8) << endOfWednesday << range(at(2026, 3, 1), at(2026, 3, 8) - 1);
    QTest::newRow("today: yesterday before it")
        << "today" << wednesday << at(2026, 3, 11) << endOfWednesday << range(at(2026, 3, 10), at(2026, 3, 11) - 1);
    QTest::newRow("yesterday") << "yesterday" << wednesday << at(2026, 3, 10) << at(2026, 3, 11) - 1
                               << range(at(2026, 3, 9), at(2026, 3, 10) - 1);
    // Seven days including today: 5 to 11 March. The previous period is the seven days from 26
    // February to 4 March.
    QTest::newRow("7days: the seven days before")
        << "7days" << wednesday << at(2026, 3, 5) << endOfWednesday << range(at(2026, 2, 26), at(2026, 3, 5) - 1);
    // 30 days including 5 March start on 4 February. The 30 days before that run from 5 January to
    // 3 February.
    QTest::newRow("30days rolls into February") << "30days" << at(2026, 3, 5, 9) << at(2026, 2, 4) << at(2026, 3, 6) - 1
                                                << range(at(2026, 1, 5), at(2026, 2, 4) - 1);
    QTest::newRow("thisMonth: the whole of last month before it")
        << "thisMonth" << wednesday << at(2026, 3, 1) << endOfWednesday << range(at(2026, 2, 1), at(2026, 3, 1) - 1);
    // Its previous period is the 28 days before 1 February, as long as February, not the whole of
    // January.
    QTest::newRow("lastMonth on 31 March is February")
        << "lastMonth" << at(2026, 3, 31, 10) << at(2026, 2, 1) << at(2026, 3, 1) - 1
        << range(at(2026, 2, 1) - 28 * kDay, at(2026, 2, 1) - 1);
    // December has 31 days, so its previous period is the 31 days before 1 December.
    QTest::newRow("lastMonth on 1 January is December")
        << "lastMonth" << at(2027, 1, 1, 9) << at(2026, 12, 1) << at(2027, 1, 1) - 1
        << range(at(2026, 12, 1) - 31 * kDay, at(2026, 12, 1) - 1);
    // "all" starts at 0 and has no previous period.
    QTest::newRow("all: no previous period") << "all" << wednesday << qint64(0) << endOfWednesday << QJsonValue();
}

void TestReports::periods()
{
    QFETCH(QString, key);
    QFETCH(qint64, now);
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(QJsonValue, previous);

    QCOMPARE(ReportingPeriods::range(key, now), ReportingPeriods::makeRange(start, end));
    // Null is what previousRange returns when there is no previous period.
    QCOMPARE(
        ReportingPeriods::previousRange(key, now), previous.isUndefined() ? QJsonValue(QJsonValue::Null) : previous);
    // Without a time of its own the clock's now is used.
    Clock::setFixed(now);
    QCOMPARE(ReportingPeriods::rangeOfFilter(filterOf(key)), ReportingPeriods::makeRange(start, end));
}

// Where the clocks go forward at midnight, the day starts at its first moment and the hours
// buckets of the trend start there too.
void TestReports::daysWhoseMidnightIsSkipped()
{
    // Switches zone temporarily. Every value is computed here, and the zone is restored before any
    // QCOMPARE, so a failing comparison, which returns early, cannot leave the wrong zone for
    // later tests.
    qputenv("TZ", "America/Santiago");
    tzset();
    const QDate changeDay(2026, 9, 6);
    const qint64 firstMoment = changeDay.startOfDay().toMSecsSinceEpoch();
    const qint64 noon = QDateTime(changeDay, QTime(12, 0)).toMSecsSinceEpoch();
    const QJsonObject today = ReportingPeriods::range(QStringLiteral("today"), noon);
    const QJsonObject yesterday = ReportingPeriods::range(QStringLiteral("yesterday"), noon);
    // Read while the changed zone is active: the day's first moment is 01:00 local, since midnight
    // does not exist.
    const QTime startTime = QDateTime::fromMSecsSinceEpoch(ReportingPeriods::startOf(today)).time();
    const qint64 nextDay = QDate(2026, 9, 7).startOfDay().toMSecsSinceEpoch();
    qputenv("TZ", "Africa/Algiers");
    tzset();

    QCOMPARE(ReportingPeriods::startOf(today), firstMoment);
    QCOMPARE(startTime, QTime(1, 0));
    // Today still ends one millisecond before the next day's first moment.
    QCOMPARE(ReportingPeriods::endOf(today), nextDay - 1);
    // Yesterday ends where today starts, with no gap and no overlap.
    QCOMPARE(ReportingPeriods::endOf(yesterday), firstMoment - 1);
}

// Each row is a filter that must be rejected.
void TestReports::invalidPeriods_data()
{
    QTest::addColumn<QJsonObject>("filter");
    const qint64 t = at(2026, 3, 11, 15);
    QTest::newRow("end before start") << custom(t, t - 1);
    QTest::newRow("missing end") << filterOf(QStringLiteral("custom"), t);
    QTest::newRow("bound given as text") << filterOf(QStringLiteral("custom"), QStringLiteral("NaN"), t);
    QTest::newRow("start before 1970") << custom(-1, t);
    // Past the upper limit named in the row.
    QTest::newRow("end after year 9999") << filterOf(QStringLiteral("custom"), 0, 253402300800000.0);
    QTest::newRow("end of 1e308") << filterOf(QStringLiteral("custom"), 0, 1e308);
    QTest::newRow("unknown key") << filterOf(QStringLiteral("fortnight"));
    QTest::newRow("no key") << QJsonObject {};
}

// Range resolution, the trend report and the sales report throw the same code. The two
// previous-period functions return null instead of throwing.
void TestReports::invalidPeriods()
{
    QFETCH(QJsonObject, filter);
    Shop shop;
    const QString invalid = QStringLiteral("Invalid reporting range");
    QCOMPARE(codeOf([&] { ReportingPeriods::rangeOfFilter(filter); }), invalid);
    QCOMPARE(ReportingPeriods::previousRangeOfFilter(filter), QJsonValue(QJsonValue::Null));
    QCOMPARE(codeOf([&] { shop.reports.getTrendReport(filter); }), invalid);
    QCOMPARE(codeOf([&] { shop.reports.getSalesReport(filter); }), invalid);
    QCOMPARE(shop.reports.getPreviousPeriodFigures(filter), QJsonValue(QJsonValue::Null));

    // A custom range of 1,000 ms has the 1,000 ms before it as its previous period.
    const qint64 t = at(2026, 3, 11, 15);
    QCOMPARE(ReportingPeriods::previousRangeOfFilter(custom(t, t + 999)),
        QJsonValue(ReportingPeriods::makeRange(t - 1000, t - 1)));
}

// Each row gives a custom range, the expected granularity and bucket count, the first bucket's end
// and the last bucket's start.
void TestReports::trendBuckets_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<QString>("granularity");
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("firstEnd");
    QTest::addColumn<qint64>("lastStart");

    const qint64 jan1 = at(2026, 1, 1);
    // Hours count from 10:30, not from whole hours: buckets start at 10:30, 11:30, 12:30, 13:30
    // and 14:30, and the fifth ends at 15:10.
    QTest::newRow("within one day: hours from the start")
        << at(2026, 3, 11, 10, 30) << at(2026, 3, 11, 15, 10) << "hour" << 5 << at(2026, 3, 11, 11, 30) - 1
        << at(2026, 3, 11, 14, 30);
    // Exactly 92 days is still daily. The end falls on 3 April 00:00, so a 93rd bucket covers that
    // single instant.
    QTest::newRow("92 days: daily") << jan1 << jan1 + 92 * kDay << "day" << 93 << at(2026, 1, 2) - 1 << at(2026, 4, 3);
    // One millisecond more switches to months: January to April, 4 buckets.
    QTest::newRow("just over 92 days: monthly")
        << jan1 << jan1 + 92 * kDay + 1 << "month" << 4 << at(2026, 2, 1) - 1 << at(2026, 4, 1);
    // 15 January to 10 June gives 6 months. The first runs from 15 January 12:00 to the end of
    // January; the last from 1 June to 10 June 08:00.
    QTest::newRow("months partial at both ends")
        << at(2026, 1, 15, 12) << at(2026, 6, 10, 8) << "month" << 6 << at(2026, 2, 1) - 1 << at(2026, 6, 1);
    QTest::newRow("two days: the first bucket is partial") << at(2026, 3, 10, 18) << at(2026, 3, 11, 23, 59, 59, 999)
                                                           << "day" << 2 << at(2026, 3, 11) - 1 << at(2026, 3, 11);
}

// The first bucket starts at the range start and the last ends at the range end. The loop below
// checks there is no gap between buckets.
void TestReports::trendBuckets()
{
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(QString, granularity);
    QFETCH(int, count);
    QFETCH(qint64, firstEnd);
    QFETCH(qint64, lastStart);

    Shop shop;
    const QJsonObject trend = shop.reports.getTrendReport(custom(start, end));
    QCOMPARE(trend.value(QStringLiteral("granularity")).toString(), granularity);
    const QJsonArray points = trend.value(QStringLiteral("points")).toArray();
    QCOMPARE(points.size(), count);
    QCOMPARE(qint64(num(points.first().toObject(), "start")), start);
    QCOMPARE(qint64(num(points.first().toObject(), "end")), firstEnd);
    QCOMPARE(qint64(num(points.last().toObject(), "start")), lastStart);
    QCOMPARE(qint64(num(points.last().toObject(), "end")), end);
    // Contiguous: each bucket starts one millisecond after the one before ends.
    for (qsizetype i = 1; i < points.size(); ++i)
        QCOMPARE(qint64(num(points.at(i).toObject(), "start")), qint64(num(points.at(i - 1).toObject(), "end")) + 1);
}

void TestReports::trendPlacesRecordsInTheirBuckets()
{
    Shop shop;
    // Wednesday 11 March, so "thisWeek" runs from Sunday 8 March to the end of the 11th.
    Clock::setFixed(at(2026, 3, 11, 15));
    const QJsonObject amount { { QStringLiteral("net_amount"), 100 }, { QStringLiteral("gross_profit"), 30 } };
    // s1 at the first and s2 at the last millisecond of Monday 9 March fall in the same day
    // bucket. "old" is outside the week.
    shop.put(WebKeys::sales,
        { sale(QStringLiteral("s1"), at(2026, 3, 9), QStringLiteral("CASH"), amount),
            sale(QStringLiteral("s2"), at(2026, 3, 9, 23, 59, 59, 999), QStringLiteral("DEBT"), amount),
            sale(QStringLiteral("s3"), at(2026, 3, 11, 14), QStringLiteral("CARD"), amount),
            sale(QStringLiteral("old"), at(2026, 2, 1), QStringLiteral("CASH"), amount) });
    shop.put(WebKeys::expenses,
        { expense(QStringLiteral("e1"), at(2026, 3, 10, 12), 45, QStringLiteral("CARD")),
            expense(QStringLiteral("e0"), at(2026, 1, 20), 10, QStringLiteral("CASH")) });

    const QJsonObject week = shop.reports.getTrendReport(filterOf(QStringLiteral("thisWeek")));
    const QJsonArray days = week.value(QStringLiteral("points")).toArray();
    QCOMPARE(days.size(), 4); // Sunday 8 to Wednesday 11
    const auto point = [&](int index) { return days.at(index).toObject(); };
    // s1 + s2 = 100 + 100 and profit 30 + 30. Only the DEBT sale s2 adds to debt.
    QCOMPARE(num(point(1), "sales"), 200.0);
    QCOMPARE(num(point(1), "profit"), 60.0);
    QCOMPARE(num(point(1), "debt"), 100.0);
    // Tuesday has only the card expense of 45. Expenses of any method lower profit.
    QCOMPARE(num(point(2), "profit"), -45.0);
    QCOMPARE(num(point(3), "sales"), 100.0);
    QCOMPARE(num(point(3), "debt"), 0.0);

    // "all" starts at the earliest sale or expense: the expense of 20 January.
    const QJsonObject all = shop.reports.getTrendReport(filterOf(QStringLiteral("all")));
    QCOMPARE(all.value(QStringLiteral("range")).toObject(),
        ReportingPeriods::makeRange(at(2026, 1, 20), at(2026, 3, 12) - 1));
    QCOMPARE(all.value(QStringLiteral("granularity")).toString(), QStringLiteral("day"));
    // Daily because 51 days is within the 92-day limit.
    QCOMPARE(all.value(QStringLiteral("points")).toArray().size(), 51); // 12 + 28 + 11 days
}

void TestReports::salesAndProfitFigures()
{
    Shop shop;
    // Today is 11 March; "yesterday" and the "old" expense fall outside today's range.
    Clock::setFixed(at(2026, 3, 11, 15));
    const qint64 today = at(2026, 3, 11, 9);
    shop.put(WebKeys::products, { product(QStringLiteral("p1"), QStringLiteral("Lait"), 10, 40, 60) });
    shop.put(WebKeys::sales,
        { sale(QStringLiteral("a"), today, QStringLiteral("CASH"),
              { { QStringLiteral("net_amount"), 100 }, { QStringLiteral("total_cost"), 60 },
                  { QStringLiteral("gross_profit"), 40 } }),
            // Without gross_profit: net amount − total cost.
            sale(QStringLiteral("b"), today, QStringLiteral("CARD"),
                { { QStringLiteral("net_amount"), 50 }, { QStringLiteral("total_cost"), 20 } }),
            // Without net_amount: total_amount; without cost: 0.
            sale(QStringLiteral("c"), today, QStringLiteral("DEBT"), { { QStringLiteral("total_amount"), 80 } }),
            sale(QStringLiteral("d"), today, QStringLiteral("CHEQUE"),
                { { QStringLiteral("net_amount"), 10 }, { QStringLiteral("gross_profit"), QStringLiteral("5") } }),
            sale(QStringLiteral("yesterday"), at(2026, 3, 10, 9), QStringLiteral("CASH"),
                { { QStringLiteral("net_amount"), 999 } }) });
    // Line revenue is quantity × price: gone 2 × 30 = 60 and Lait 1 × 60 = 60. The sale
    // "yesterday" is out of range and ignored.
    QJsonArray lines { line(QStringLiteral("a"), QStringLiteral("gone"), 2, 30),
        line(QStringLiteral("b"), QStringLiteral("p1"), 1, 60),
        line(QStringLiteral("yesterday"), QStringLiteral("p1"), 100, 60) };
    // Eleven more products, each below the tie of 60: the eleventh best is left out.
    for (int i = 1; i <= 11; ++i)
        lines.append(line(QStringLiteral("c"), QStringLiteral("x%1").arg(i), 1, i));
    shop.put(WebKeys::saleItems, lines);
    shop.put(WebKeys::expenses,
        { expense(QStringLiteral("cash"), today, 15, QStringLiteral("CASH")),
            expense(QStringLiteral("card"), today, 25, QStringLiteral("CARD")),
            expense(QStringLiteral("old"), at(2026, 3, 1), 500, QStringLiteral("CASH")) });

    const QJsonObject today_ = filterOf(QStringLiteral("today"));
    const QJsonObject sales = shop.reports.getSalesReport(today_);
    // 100 + 50 + 80 + 10; the 999 of yesterday is excluded.
    QCOMPARE(num(sales, "totalRevenue"), 240.0);
    QCOMPARE(num(sales, "totalSales"), 4.0);
    // 240 / 4 sales = 60.
    QCOMPARE(num(sales, "averageOrderValue"), 60.0);
    const QJsonArray top = sales.value(QStringLiteral("topProducts")).toArray();
    QCOMPARE(top.size(), 10);
    // A tie keeps the order of first occurrence; a gone product is named generically.
    QCOMPARE(top.at(0).toObject().value(QStringLiteral("name")).toString(), t(QStringLiteral("message271")));
    QCOMPARE(top.at(1).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Lait"));
    QCOMPARE(num(top.at(1).toObject(), "revenue"), 60.0);
    // Ranked after the two 60s come x11 down to x4, so the tenth entry earns 4 and x1 to x3 are
    // dropped.
    QCOMPARE(num(top.at(9).toObject(), "revenue"), 4.0);
    const QJsonArray byMethod = sales.value(QStringLiteral("byMethod")).toArray();
    QCOMPARE(byMethod.size(), 3);
    // The CHEQUE sale d is counted under CASH: 100 + 10 over 2 sales. There are exactly three
    // methods.
    const QList<std::tuple<QString, double, double>> expectedMethods { { QStringLiteral("CASH"), 110, 2 },
        { QStringLiteral("CARD"), 50, 1 }, { QStringLiteral("DEBT"), 80, 1 } };
    for (int i = 0; i < 3; ++i) {
        const QJsonObject entry = byMethod.at(i).toObject();
        QCOMPARE(entry.value(QStringLiteral("method")).toString(), std::get<0>(expectedMethods.at(i)));
        QCOMPARE(num(entry, "revenue"), std::get<1>(expectedMethods.at(i)));
        QCOMPARE(num(entry, "count"), std::get<2>(expectedMethods.at(i)));
    }

    // Profits 40 + 30 + 80 + 10 (a profit stored as text counts as absent); the card expense
    // lowers the net profit like the cash one.
    const QJsonObject profit = shop.reports.getProfitReport(today_);
    // Sale d's profit is recomputed as 10 − 0.
    QCOMPARE(num(profit, "grossProfit"), 160.0);
    QCOMPARE(num(profit, "cogs"), 80.0);
    QCOMPARE(num(profit, "expenses"), 40.0);
    QCOMPARE(num(profit, "netProfit"), 120.0);
    // Net profit over revenue: 120 / 240 = 50 %.
    QCOMPARE(num(profit, "profitMargin"), 50.0);
    const QJsonArray profitByMethod = profit.value(QStringLiteral("profitByMethod")).toArray();
    // CASH 40 + 10, CARD 30, DEBT 80.
    QCOMPARE(num(profitByMethod.at(0).toObject(), "profit"), 50.0);
    QCOMPARE(num(profitByMethod.at(1).toObject(), "profit"), 30.0);
    QCOMPARE(num(profitByMethod.at(2).toObject(), "profit"), 80.0);

    const QJsonObject metrics = shop.analytics.getDashboardMetrics(ReportingPeriods::rangeOfFilter(today_));
    QCOMPARE(num(metrics, "revenue"), 240.0);
    QCOMPARE(num(metrics, "totalExpenses"), 40.0);
    QCOMPARE(num(metrics, "netProfit"), 120.0);
    QCOMPARE(num(metrics, "salesCount"), 4.0);
    QCOMPARE(num(metrics, "averageBasketValue"), 60.0);
    // Stock value is stock × cost: 10 × 40 for p1, the only product.
    QCOMPARE(num(metrics, "currentStockValue"), 400.0);

    // The previous day holds one sale of 999 and nothing else.
    const QJsonObject previous = shop.reports.getPreviousPeriodFigures(today_).toObject();
    QCOMPARE(num(previous, "revenue"), 999.0);
    QCOMPARE(num(previous, "salesCount"), 1.0);
    // Yesterday has no cost and no expense, so the whole 999 is net profit.
    QCOMPARE(num(previous, "netProfit"), 999.0);
    QCOMPARE(shop.reports.getPreviousPeriodFigures(filterOf(QStringLiteral("all"))), QJsonValue(QJsonValue::Null));

    const QJsonObject profits = shop.reports.getProductProfits(today_);
    QVERIFY(profits.contains(QStringLiteral("p1")));
    QVERIFY(!profits.contains(QStringLiteral("yesterday")));
}

// With no sales, margin and average basket are 0 rather than a division by zero, and net profit is
// just −30 from the expense.
void TestReports::noSalesGiveZeroMarginAndBasket()
{
    Shop shop;
    Clock::setFixed(at(2026, 3, 11, 15));
    shop.put(WebKeys::expenses, { expense(QStringLiteral("e"), at(2026, 3, 11, 8), 30, QStringLiteral("CASH")) });
    const QJsonObject today = filterOf(QStringLiteral("today"));
    const QJsonObject metrics = shop.analytics.getDashboardMetrics(ReportingPeriods::rangeOfFilter(today));
    QCOMPARE(num(metrics, "profitMargin"), 0.0);
    QCOMPARE(num(metrics, "averageBasketValue"), 0.0);
    QCOMPARE(num(metrics, "netProfit"), -30.0);
    QCOMPARE(num(shop.reports.getProfitReport(today), "profitMargin"), 0.0);
    const QJsonObject sales = shop.reports.getSalesReport(today);
    QCOMPARE(num(sales, "averageOrderValue"), 0.0);
    // All three methods are listed even with no sales.
    QCOMPARE(sales.value(QStringLiteral("byMethod")).toArray().size(), 3);
}

void TestReports::offerImpactCountsWhatWasKeptAndPaid()
{
    Shop shop;
    const qint64 t = at(2026, 3, 11, 10);
    shop.put(WebKeys::products, { product(QStringLiteral("p1"), QStringLiteral("Jus"), 5, 5, 10) });
    // "half" is a debt sale of 20 with 10 collected, so half of it counts. "unpaid" has nothing
    // collected, so none of it counts.
    shop.put(WebKeys::sales,
        { sale(QStringLiteral("cash"), t, QStringLiteral("CASH"), { { QStringLiteral("net_amount"), 32 } }),
            sale(QStringLiteral("unpaid"), t, QStringLiteral("DEBT"), { { QStringLiteral("net_amount"), 15 } }),
            sale(QStringLiteral("half"), t, QStringLiteral("DEBT"),
                { { QStringLiteral("net_amount"), 20 }, { QStringLiteral("debt_paid_amount"), 10 } }) });
    shop.put(WebKeys::saleItems,
        { // Quantity 4 with 1 refunded: three quarters.
            line(QStringLiteral("cash"), QStringLiteral("p1"), 4, 10, 8, 12),
            line(QStringLiteral("unpaid"), QStringLiteral("p1"), 2, 10, 5, 6),
            // Half paid; −0.025 rounds toward +∞ to −0.02.
            line(QStringLiteral("half"), QStringLiteral("gone"), 1, 10, 3, -0.05),
            line(QStringLiteral("half"), QStringLiteral("nooffer"), 1, 10, 0, 4) });
    // Both returns are on the cash sale, but only the REFUNDED one lowers the kept quantity; the
    // STOCK one is ignored.
    shop.put(WebKeys::returns,
        { QJsonObject { { QStringLiteral("id"), QStringLiteral("r1") },
              { QStringLiteral("sale_id"), QStringLiteral("cash") },
              { QStringLiteral("product_id"), QStringLiteral("p1") }, { QStringLiteral("quantity"), 1 },
              { QStringLiteral("return_type"), QStringLiteral("REFUNDED") }, { QStringLiteral("created_at"), t } },
            QJsonObject { { QStringLiteral("id"), QStringLiteral("r2") },
                { QStringLiteral("sale_id"), QStringLiteral("cash") },
                { QStringLiteral("product_id"), QStringLiteral("p1") }, { QStringLiteral("quantity"), 1 },
                { QStringLiteral("return_type"), QStringLiteral("STOCK") }, { QStringLiteral("created_at"), t } } });

    // The "nooffer" line has no offer discount and is not listed, hence two entries.
    const QJsonArray impact = shop.reports.getOfferImpact(custom(at(2026, 3, 11), at(2026, 3, 12) - 1));
    QCOMPARE(impact.size(), 2);
    const QJsonObject jus = impact.at(0).toObject();
    QCOMPARE(jus.value(QStringLiteral("name")).toString(), QStringLiteral("Jus"));
    // The unpaid debt line adds nothing.
    QCOMPARE(num(jus, "quantity"), 3.0);
    // Per kept unit: regular revenue 3 × 10, reduction 8 × 3/4, offered revenue 30 − 6, actual
    // profit 12 × 3/4.
    QCOMPARE(num(jus, "regularRevenue"), 30.0);
    QCOMPARE(num(jus, "reduction"), 6.0);
    QCOMPARE(num(jus, "offeredRevenue"), 24.0);
    QCOMPARE(num(jus, "actualProfit"), 9.0);
    // Regular profit is actual profit plus reduction: 9 + 6.
    QCOMPARE(num(jus, "regularProfit"), 15.0);
    const QJsonObject gone = impact.at(1).toObject();
    // A product that is not stored is named by its id.
    QCOMPARE(gone.value(QStringLiteral("name")).toString(), QStringLiteral("gone"));
    // Half of the paid debt line: quantity 1 × 0.5, reduction 3 × 0.5, regular revenue 10 × 0.5.
    QCOMPARE(num(gone, "quantity"), 0.5);
    QCOMPARE(num(gone, "reduction"), 1.5);
    QCOMPARE(num(gone, "actualProfit"), -0.02);
    QCOMPARE(num(gone, "regularRevenue"), 5.0);
}

void TestReports::inventoryAndDebts()
{
    Shop shop;
    QJsonObject archived = product(QStringLiteral("old"), QStringLiteral("Ancien"), 100, 100, 100);
    archived.insert(QStringLiteral("is_active"), false);
    // Only the value false archives: 0 does not.
    QJsonObject zeroActive = product(QStringLiteral("z"), QStringLiteral("Zéro"), 2, 1, 2);
    zeroActive.insert(QStringLiteral("is_active"), 0);
    zeroActive.insert(QStringLiteral("unit"), QStringLiteral("kg"));
    QJsonObject untracked = product(QStringLiteral("u"), QStringLiteral("Service"), 7, 3, 4);
    untracked.insert(QStringLiteral("stock_tracked"), false);
    shop.put(WebKeys::products,
        { product(QStringLiteral("a"), QStringLiteral("Riz"), 10, 5, 8),
            product(QStringLiteral("b"), QStringLiteral("Sel"), 0, 1, 2), archived, zeroActive, untracked,
            product(QStringLiteral("c"), QStringLiteral("Thé"), 3, 20, 30) });

    const QJsonObject report = shop.reports.getInventoryReport();
    // Six stored, one archived: 5.
    QCOMPARE(num(report, "totalProducts"), 5.0);
    // Value is stock × cost: Riz 10 × 5, Sel 0, Zéro 2 × 1, Service 7 × 3 and Thé 3 × 20, 133 in
    // all. The untracked product is still counted.
    QCOMPARE(num(report, "totalStockValue"), 50.0 + 0 + 2 + 21 + 60);
    QCOMPARE(num(report, "totalRetailValue"), 80.0 + 0 + 4 + 28 + 90);
    // Retail 202 minus cost 133.
    QCOMPARE(num(report, "potentialProfit"), 202.0 - 133.0);
    QCOMPARE(num(report, "totalUnitsInStock"), 22.0);
    QCOMPARE(num(report, "lowStockProducts"), 2.0); // Zéro (2) and Thé (3); Service is not tracked
    // Sel at 0 is out of stock and not also counted as low.
    QCOMPARE(num(report, "outOfStockProducts"), 1.0);
    const QJsonArray top = report.value(QStringLiteral("topStockedProducts")).toArray();
    // Sel, with no stock, is not listed.
    QCOMPARE(top.size(), 4);
    // Ordered by value, not units: Thé's 3 units outrank Riz's 10.
    QCOMPARE(top.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Thé"));
    QCOMPARE(top.at(1).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Riz"));
    const QJsonArray units = report.value(QStringLiteral("stockByUnit")).toArray();
    QCOMPARE(units.size(), 2);
    // Products without a unit count as "piece": Riz, Sel, Service and Thé, with 10 + 0 + 7 + 3 =
    // 20 units. Zéro alone is "kg".
    QCOMPARE(units.at(0).toObject(),
        (QJsonObject { { QStringLiteral("unit"), QStringLiteral("piece") }, { QStringLiteral("count"), 4 },
            { QStringLiteral("totalQuantity"), 20 } }));

    shop.put(WebKeys::customers,
        { QJsonObject { { QStringLiteral("id"), QStringLiteral("c1") }, { QStringLiteral("debt_balance"), 10 } },
            QJsonObject { { QStringLiteral("id"), QStringLiteral("c2") }, { QStringLiteral("debt_balance"), 0 } },
            QJsonObject { { QStringLiteral("id"), QStringLiteral("c3") }, { QStringLiteral("debt_balance"), 30 } },
            QJsonObject { { QStringLiteral("id"), QStringLiteral("c4") }, { QStringLiteral("debt_balance"), -5 } },
            QJsonObject { { QStringLiteral("id"), QStringLiteral("c5") } } });
    const QJsonObject debts = shop.reports.getOutstandingDebts();
    // Only positive balances count: 10 + 30. The negative and the missing balances are left out.
    QCOMPARE(num(debts, "total"), 40.0);
    const QJsonArray debtors = debts.value(QStringLiteral("customers")).toArray();
    QCOMPARE(debtors.size(), 2);
    // The largest debt is listed first.
    QCOMPARE(debtors.at(0).toObject().value(QStringLiteral("id")).toString(), QStringLiteral("c3"));
}

void TestReports::recentSalesNewestFirstWithinTheRange()
{
    Shop shop;
    QJsonArray sales;
    // 25 sales a minute apart on 11 March, plus one the next day outside the range.
    for (int i = 0; i < 25; ++i)
        sales.append(sale(QStringLiteral("s%1").arg(i), at(2026, 3, 11, 8) + i * 60'000, QStringLiteral("CASH"), {}));
    sales.append(sale(QStringLiteral("tomorrow"), at(2026, 3, 12, 8), QStringLiteral("CASH"), {}));
    shop.put(WebKeys::sales, sales);
    const QJsonObject day = custom(at(2026, 3, 11), at(2026, 3, 12) - 1);
    const QJsonArray recent = shop.reports.getRecentSales(day);
    // The default limit is 20: s24 down to s5, newest first.
    QCOMPARE(recent.size(), 20);
    QCOMPARE(recent.first().toObject().value(QStringLiteral("id")).toString(), QStringLiteral("s24"));
    QCOMPARE(recent.last().toObject().value(QStringLiteral("id")).toString(), QStringLiteral("s5"));
    QCOMPARE(shop.reports.getRecentSales(day, 3).size(), 3);
}

void TestReports::dataPeriodMonths()
{
    const qint64 now = at(2026, 3, 12, 10);
    // First sale 20 November 2025, now 12 March 2026.
    const QList<DataPeriodMonths::Month> months = DataPeriodMonths::build(at(2025, 11, 20, 9), now);
    QStringList keys;
    for (const DataPeriodMonths::Month& month : months)
        keys.append(month.key);
    // Newest first, from the current month back to the first sale's month. Months are zero-based
    // in the key, so "2026-2" is March.
    QCOMPARE(keys.join(u' '), QStringLiteral("2026-2 2026-1 2026-0 2025-11 2025-10"));
    // February: the newest month already over.
    QCOMPARE(DataPeriodMonths::initialChoice(months, now), 1);
    QCOMPARE(months.at(1).start, at(2026, 2, 1));
    // A month's end is the next month's first instant, exclusive.
    QCOMPARE(months.at(1).end, at(2026, 3, 1));
    // The current month ends just after now, so it covers up to now.
    QCOMPARE(months.at(0).end, now + 1);
    QCOMPARE(months.at(4).start, at(2025, 11, 1));
    QVERIFY(DataPeriodMonths::build(std::nullopt, now).isEmpty());
    // A first sale this month: listed, never chosen.
    const QList<DataPeriodMonths::Month> current = DataPeriodMonths::build(at(2026, 3, 2), now);
    QCOMPARE(current.size(), 1);
    QCOMPARE(DataPeriodMonths::initialChoice(current, now), -1);
}

namespace {

// A shop with real sales: cash with a refunded return, on debt partly collected, and a debt
// receipt of a separate collection.
struct PurgeFixture
{
    // Holds the data that copy() duplicates; its Shop is closed when the constructor returns.
    TestDataDir dir;

    PurgeFixture()
    {
        // Stamps every record of the fixture at 10:00 on 11 March.
        Clock::setFixed(at(2026, 3, 11, 10));
        Shop shop(dir.path());
        CashRepository cash(shop.context->cashLedger(), shop.store);
        CustomersRepository customers(shop.store, cash);
        SalesRepository sales(shop.store, *shop.context->operations(), shop.context->cashLedger());
        cash.adjust(QStringLiteral("opening"), 1000, QString());
        QJsonObject milk = product(QStringLiteral("milk"), QStringLiteral("Lait"), 50, 40, 60);
        QJsonObject bread = product(QStringLiteral("bread"), QStringLiteral("Pain"), 30, 10, 15);
        shop.put(WebKeys::products, { milk, bread });
        const QString customer = customers.createCustomer({ { QStringLiteral("name"), QStringLiteral("Amine") } });
        // Every sale is at price 60 and cost 40, whatever the product.
        const auto sell = [&](const QString& productId, double quantity, const QString& method) {
            return sales.createSale(
                { { QStringLiteral("payment_method"), method }, { QStringLiteral("customer_id"), customer },
                    { QStringLiteral("items"),
                        QJsonArray { QJsonObject { { QStringLiteral("product_id"), productId },
                            { QStringLiteral("quantity"), quantity }, { QStringLiteral("selling_price"), 60 },
                            { QStringLiteral("cost_price"), 40 } } } } });
        };
        const QString cashSale = sell(QStringLiteral("milk"), 4, QStringLiteral("CASH"));
        sell(QStringLiteral("bread"), 3, QStringLiteral("DEBT"));
        sell(QStringLiteral("milk"), 2, QStringLiteral("DEBT"));
        sell(QStringLiteral("bread"), 1, QStringLiteral("CASH"));
        // A payment recorded on the customer, then a separate debt collection through the drawer.
        customers.recordDebtPayment(customer, 70);
        cash.recordDebtCollection(customer, 20);
        // The refunded return is appended straight to the store, with no repository involved.
        QJsonArray returns = shop.store.webLoad(WebKeys::returns);
        returns.append(QJsonObject { { QStringLiteral("id"), QStringLiteral("ret") },
            { QStringLiteral("sale_id"), cashSale }, { QStringLiteral("product_id"), QStringLiteral("milk") },
            { QStringLiteral("quantity"), 1 }, { QStringLiteral("return_type"), QStringLiteral("REFUNDED") },
            { QStringLiteral("created_at"), at(2026, 3, 11, 9) } });
        shop.put(WebKeys::returns, returns);
    }

    QString copy()
    {
        // Never deleted, so the directory outlives the Shop that opens it.
        auto* target = new QTemporaryDir; // lives as long as the test process
        // Copies only the top-level files; each call gives an independent copy, so both purge
        // strategies start from the same data.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            QFile::copy(QDir(dir.path()).filePath(name), QDir(target->path()).filePath(name));
        return target->path();
    }
};

// The end state that must not depend on how the sales were deleted; movement ids are random.
QString endState(Shop& shop)
{
    // Reads from storage, not from a cache the deletions may have left behind.
    shop.store.invalidateWebCache();
    QString text;
    for (const QString& key : { WebKeys::products, WebKeys::customers, WebKeys::sales, WebKeys::saleItems,
             WebKeys::returns, WebKeys::debtReceipts, WebKeys::debtPayments })
        text += QString::fromUtf8(QJsonDocument(shop.store.webLoad(key)).toJson(QJsonDocument::Compact)) + u'\n';
    // Stock movements are compared without their ids.
    for (const QJsonValue& value : shop.store.webLoad(WebKeys::inventoryLogs)) {
        QJsonObject movement = value.toObject();
        movement.remove(QStringLiteral("id"));
        text += QString::fromUtf8(QJsonDocument(movement).toJson(QJsonDocument::Compact)) + u'\n';
    }
    // The drawer's ledger is part of the state both paths must agree on.
    text += QString::fromUtf8(QJsonDocument(shop.context->cashLedger().readWebCash()).toJson(QJsonDocument::Compact));
    return text;
}

} // namespace

void TestReports::onePassPurgeEqualsDeletingEachSale()
{
    PurgeFixture fixture;
    // Both paths run at the same instant, so records they stamp match.
    Clock::setFixed(at(2026, 3, 11, 18));

    Shop oneByOne(fixture.copy());
    SalesRepository byEach(oneByOne.store, *oneByOne.context->operations(), oneByOne.context->cashLedger());
    // Path one deletes sale by sale.
    for (const QString& id : byEach.getAllSaleIds())
        byEach.deleteSale(id);
    // The end states below must match on debtReceipts too, and this path empties them by hand.
    oneByOne.store.webSave(WebKeys::debtReceipts, {});

    Shop onePass(fixture.copy());
    SalesRepository purge(onePass.store, *onePass.context->operations(), onePass.context->cashLedger());
    // Path two purges in one call and reports four sales.
    QCOMPARE(purge.purgeSalesHistory(), (QJsonObject { { QStringLiteral("sales"), 4 } }));

    const QString expected = endState(oneByOne);
    QCOMPARE(endState(onePass), expected);
    // The fixture exercises what matters: stock came back less the return, the debt went to 0.
    QVERIFY(expected.contains(QStringLiteral("\"stock_quantity\":49")));
    // Balance in minor units: only the opening 1000 remains.
    QCOMPARE(CashLedger::cashBalance(onePass.context->cashLedger().readWebCash()), qint64(1000 * 100));
}

void TestReports::purgeOfThreeCashSales()
{
    Shop shop;
    Clock::setFixed(at(2026, 3, 11, 10));
    CashRepository cash(shop.context->cashLedger(), shop.store);
    SalesRepository sales(shop.store, *shop.context->operations(), shop.context->cashLedger());
    cash.adjust(QStringLiteral("opening"), 500, QString());
    shop.put(WebKeys::products, { product(QStringLiteral("p"), QStringLiteral("Café"), 10, 50, 100) });
    for (int i = 0; i < 3; ++i)
        sales.createSale({ { QStringLiteral("payment_method"), QStringLiteral("CASH") },
            { QStringLiteral("items"),
                QJsonArray { QJsonObject { { QStringLiteral("product_id"), QStringLiteral("p") },
                    { QStringLiteral("quantity"), 1 }, { QStringLiteral("selling_price"), 100 },
                    { QStringLiteral("cost_price"), 50 } } } } });
    // Opening 500 plus 3 cash sales of 100.
    QCOMPARE(cash.getBalance(), 800.0);
    sales.purgeSalesHistory();
    // The purge takes the sales' cash back out and returns the 3 units to stock.
    QCOMPARE(cash.getBalance(), 500.0);
    QCOMPARE(
        shop.store.webLoad(WebKeys::products).first().toObject().value(QStringLiteral("stock_quantity")).toDouble(),
        10.0);
    QVERIFY(shop.store.webLoad(WebKeys::sales).isEmpty());
}

void TestReports::monthCleanUpKeepsBalancesAndDropsReports()
{
    Shop shop;
    CashRepository cash(shop.context->cashLedger(), shop.store);
    SalesRepository sales(shop.store, *shop.context->operations(), shop.context->cashLedger());
    // Opening in January, before any sale, so January is not in the month list.
    Clock::setFixed(at(2026, 1, 5, 10));
    cash.adjust(QStringLiteral("opening"), 1000, QString());
    shop.put(WebKeys::products, { product(QStringLiteral("p"), QStringLiteral("Café"), 10, 50, 100) });
    Clock::setFixed(at(2026, 2, 10, 10));
    // February: a cash sale of 5 × 100, then a debt sale of 1 × 100.
    sales.createSale({ { QStringLiteral("payment_method"), QStringLiteral("CASH") },
        { QStringLiteral("items"),
            QJsonArray {
                QJsonObject { { QStringLiteral("product_id"), QStringLiteral("p") }, { QStringLiteral("quantity"), 5 },
                    { QStringLiteral("selling_price"), 100 }, { QStringLiteral("cost_price"), 50 } } } } });
    // A debt invoice of the month: the clean-up leaves what the customer owes.
    CustomersRepository customers(shop.store, cash);
    const QString customer = customers.createCustomer({ { QStringLiteral("name"), QStringLiteral("Amine") } });
    sales.createSale(
        { { QStringLiteral("payment_method"), QStringLiteral("DEBT") }, { QStringLiteral("customer_id"), customer },
            { QStringLiteral("items"),
                QJsonArray { QJsonObject { { QStringLiteral("product_id"), QStringLiteral("p") },
                    { QStringLiteral("quantity"), 1 }, { QStringLiteral("selling_price"), 100 },
                    { QStringLiteral("cost_price"), 50 } } } } });
    Clock::setFixed(at(2026, 2, 12, 10));
    // A withdrawal of 200 in February, then now moves to 12 March.
    cash.adjust(QStringLiteral("withdraw"), 200, QStringLiteral("Banque"));
    Clock::setFixed(at(2026, 3, 12, 10));
    // Invalidates the cache first so the debt is read as stored after the purges.
    const auto debtOf = [&] {
        shop.store.invalidateWebCache();
        return shop.store.webLoad(WebKeys::customers)
            .first()
            .toObject()
            .value(QStringLiteral("debt_balance"))
            .toDouble();
    };
    QCOMPARE(debtOf(), 100.0);

    const QList<DataPeriodMonths::Month> months
        = DataPeriodMonths::build(sales.getFirstSaleAt().toInteger(), Clock::nowMs());
    const DataPeriodMonths::Month february = months.at(DataPeriodMonths::initialChoice(months, Clock::nowMs()));
    QCOMPARE(february.key, QStringLiteral("2026-1"));
    const QJsonObject februaryFilter = custom(february.start, february.end - 1);
    // 500 cash + 100 debt.
    QCOMPARE(num(shop.reports.getSalesReport(februaryFilter), "totalRevenue"), 600.0);

    // Sales and cash movements are purged separately over the same half-open month.
    sales.purgeSalesPeriod(february.start, february.end);
    cash.purgeMovementsPeriod(february.start, february.end);
    // 1000 + 500 − 200: the month's net cash stays in the balance.
    QCOMPARE(cash.getBalance(), 1300.0);
    QCOMPARE(
        shop.store.webLoad(WebKeys::products).first().toObject().value(QStringLiteral("stock_quantity")).toDouble(),
        4.0);
    QCOMPARE(debtOf(), 100.0);
    QCOMPARE(num(shop.reports.getSalesReport(februaryFilter), "totalRevenue"), 0.0);
    QCOMPARE(num(shop.reports.getOutstandingDebts(), "total"), 100.0);
    // The opening and one archive line of +300 dated the month's last millisecond.
    const QJsonArray movements = cash.getMovements();
    QCOMPARE(movements.size(), 2);
    const QJsonObject archive = movements.first().toObject();
    QCOMPARE(qint64(num(archive, "created_at")), february.end - 1);
    // The archive line is February's net cash, 500 − 200 = 300, in minor units.
    QCOMPARE(num(archive, "amount_minor"), 30000.0);
}

QTEST_GUILESS_MAIN(TestReports)
#include "tst_reports.moc"
