/*
 * Tests the reports screen and its parts in French and Arabic. The parts are the trend chart's
 * labels, scale, selection and table; the bar chart's sizes and mirroring; the custom range
 * picker; and growth badges. ReportsFixture builds a one-product shop with a fixed clock, seeds
 * the store and records sales on the data thread. It then opens the screen through the router and
 * waits for its `loaded` signal. Screen tests change the store only through withLocalDataLock
 * futures they wait on, so the data is in place before the UI reads it. init and cleanup reset
 * language and clock between tests.
 */
#include "app/Clock.h"
#include "app/CurrencyFormat.h"
#include "app/DataLock.h"
#include "app/Translator.h"
#include "features/reports/ui/BarChart.h"
#include "features/reports/ui/CustomRangePicker.h"
#include "features/reports/ui/GrowthBadge.h"
#include "features/reports/ui/OfferImpactDialog.h"
#include "features/reports/ui/ProfitReportPanel.h"
#include "features/reports/ui/ReportsScreen.h"
#include "features/reports/ui/ReportsScreens.h"
#include "features/reports/ui/SalesReportPanel.h"
#include "features/reports/ui/StockReportPanel.h"
#include "features/reports/ui/TrendChart.h"
#include "features/sales/services/SalesRepository.h"
#include "features/settings/services/PrivacyPin.h"
#include "services/ProtectedServices.h"
#include "settings/Preferences.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/kit/Badge.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChoiceButtons.h"
#include "shell/kit/Modal.h"
#include "shell/kit/StatCard.h"
#include "shell/navigation/DialogHost.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/Router.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "support/ui/ScreenTestEnvironment.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Translates a key into French, so expected texts follow the translation tables instead of being
// written out.
QString fr(const char* key)
{
    return Translator::translate(Language::French, QString::fromLatin1(key));
}

// Milliseconds since the epoch for a local date and time, in the same time zone the screen uses.
qint64 localMs(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

// A trend report of daily buckets from 1 March with these sales, profits twice the sales.
QJsonObject dailyTrend(const QList<double>& sales)
{
    // Each point spans one local day: its start plus 86399999 ms, one millisecond short of 24
    // hours.
    QJsonArray points;
    for (int i = 0; i < sales.size(); ++i) {
        const qint64 start = localMs(2026, 3, 1 + i);
        points.append(QJsonObject { { QStringLiteral("start"), double(start) },
            { QStringLiteral("end"), double(start + 86399999) }, { QStringLiteral("sales"), sales.at(i) },
            { QStringLiteral("profit"), 2 * sales.at(i) }, { QStringLiteral("debt"), 0 } });
    }
    // The range runs from the first day's start to one millisecond before the day after the last
    // point.
    const double first = localMs(2026, 3, 1);
    return { { QStringLiteral("points"), points }, { QStringLiteral("granularity"), QStringLiteral("day") },
        { QStringLiteral("range"),
            QJsonObject { { QStringLiteral("startDate"), first },
                { QStringLiteral("endDate"), double(localMs(2026, 3, 1 + int(sales.size())) - 1) } } } };
}

void useLanguage(const char* language)
{
    // Arabic is the only language that switches the layout to right-to-left. Every other code uses
    // left-to-right.
    const bool arabic = qstrcmp(language, "ar") == 0;
    setTranslationLanguage(QString::fromLatin1(language));
    QGuiApplication::setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
}

// Same as fr above, with named parameters such as a count filled into the text.
QString fr(const char* key, const QVariantMap& params)
{
    return Translator::translate(Language::French, QString::fromLatin1(key), params);
}

// The reports screen opened through the navigation on a shop of one product, stock 10.
struct ReportsFixture
{
    // Clears any queued dialog answer and fixes the clock, so that periods and the picker's
    // default range are predictable.
    ReportsFixture()
    {
        useLanguage("fr");
        DialogHost::clearNextAnswer();
        // Screens are registered before the router is used in open().
        Clock::setFixed(localMs(2026, 3, 18, 15, 0));
        registerReportsScreens(env.context());
        // A single product, stock 10, cost 60, price 100: each unit sold brings 100 in sales and
        // 40 in profit.
        seed(WebKeys::products,
            { QJsonObject { { QStringLiteral("id"), QStringLiteral("p1") },
                { QStringLiteral("name"), QStringLiteral("Lait") }, { QStringLiteral("stock_quantity"), 10 },
                { QStringLiteral("cost_price"), 60 }, { QStringLiteral("selling_price"), 100 },
                { QStringLiteral("created_at"), 1 } } });
        // The customer that debt sales are charged to.
        seed(WebKeys::customers,
            { QJsonObject { { QStringLiteral("id"), QStringLiteral("c1") },
                { QStringLiteral("name"), QStringLiteral("Ali") }, { QStringLiteral("total_spent"), 0 },
                { QStringLiteral("debt_balance"), 0 } } });
    }

    void seed(const QString& key, const QJsonArray& records)
    {
        LocalStore& store = env.business().store();
        // Runs on the data thread under the lock, and waits, so the records are stored before the
        // test goes on.
        withLocalDataLock([&store, key, records] { store.webSave(key, records); }).waitForFinished();
    }

    QJsonObject storedProduct()
    {
        LocalStore& store = env.business().store();
        QJsonArray products;
        withLocalDataLock([&store, &products] { products = store.webLoad(WebKeys::products); }).waitForFinished();
        // Assumes the seeded product is the first and only record.
        return products.first().toObject();
    }

    QString sell(double quantity, const QString& method = QStringLiteral("CASH"))
    {
        const QJsonObject line { { QStringLiteral("product_id"), QStringLiteral("p1") },
            { QStringLiteral("quantity"), quantity }, { QStringLiteral("selling_price"), 100 },
            { QStringLiteral("cost_price"), 60 } };
        // Price and cost are sent with the line, and match the seeded product.
        QJsonObject input { { QStringLiteral("items"), QJsonArray { line } },
            { QStringLiteral("payment_method"), method } };
        // A debt sale needs a customer, so only DEBT sales name c1.
        if (method == QLatin1String("DEBT"))
            input.insert(QStringLiteral("customer_id"), QStringLiteral("c1"));
        QString id;
        BusinessContext& business = env.business();
        withLocalDataLock([&business, &id, input] {
            // The sale is created on the data thread, and stock drops there too, as
            // deletingARecentSaleRestoresStock checks.
            id = createLocalServices(business).sales->createSale(input);
        }).waitForFinished();
        return id;
    }

    // Opened through the navigation; waits for the load its showing starts.
    ReportsScreen* open()
    {
        env.frame().navigation()->router().push(QStringLiteral("/reports"));
        screen = qobject_cast<ReportsScreen*>(env.frame().navigation()->currentScreen());
        // If showing did not start a load, there is nothing to wait for. Otherwise the screen is
        // returned only once `loaded` arrives.
        if (screen && !screen->isLoading())
            return screen;
        return screen && waitLoaded() ? screen : nullptr;
    }

    bool waitLoaded()
    {
        QSignalSpy spy(screen, &ReportsScreen::loaded);
        return spy.wait(5000);
    }

    bool choose(const QString& period)
    {
        // The spy is attached before the click, so a `loaded` emitted during the click is not
        // missed.
        QSignalSpy spy(screen, &ReportsScreen::loaded);
        QTest::mouseClick(screen->periodButton(period), Qt::LeftButton);
        return spy.wait(5000);
    }

    QString shownNotice()
    {
        Modal* modal = env.frame().dialogs()->modal();
        // A hidden modal counts as no notice and gives an empty string.
        if (!modal->isVisible())
            return {};
        auto* title = modal->findChild<QLabel*>(QStringLiteral("dialogTitle"));
        auto* message = modal->findChild<QLabel*>(QStringLiteral("dialogMessage"));
        // Gives "title|message". A missing label leaves its side empty.
        return (title ? title->text() : QString()) + u'|' + (message ? message->text() : QString());
    }

    ScreenTestEnvironment env;
    ReportsScreen* screen = nullptr;
};

template <typename W> W* shown(W* widget)
{
    // 700 pixels wide, with 200 pixels spare in height, so the widget lays out with room around
    // its size hint.
    widget->resize(700, widget->sizeHint().height() + 200);
    widget->show();
    // Only warns: the tests that follow still read geometry and keys from the widget.
    if (!QTest::qWaitForWindowExposed(widget))
        qWarning("window not exposed");
    return widget;
}

} // namespace

class TestReportsScreen : public QObject
{
    Q_OBJECT

private slots:
    void init() { useLanguage("fr"); }

    void cleanup()
    {
        // Resets French and the real clock, so an Arabic data row or a fixed time does not carry
        // into the next test.
        useLanguage("fr");
        Clock::reset();
    }

    void trendLabelsEverySixthPointAndTheLast_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("labelled");
        // The expected lists fit a step of count / 6 rounded up, with the last point always
        // labelled. For 31 the step is 6 and 30 falls on it. For 8 the step is 2, giving 0, 2, 4,
        // 6, then 7 is added.
        QTest::newRow("31 days") << 31 << QList<int> { 0, 6, 12, 18, 24, 30 };
        QTest::newRow("last off the step") << 8 << QList<int> { 0, 2, 4, 6, 7 };
        QTest::newRow("six or fewer: all") << 3 << QList<int> { 0, 1, 2 };
        QTest::newRow("one point") << 1 << QList<int> { 0 };
    }

    void trendLabelsEverySixthPointAndTheLast()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, labelled);
        TrendChart chart;
        chart.setTrend(dailyTrend(QList<double>(count, 10.0)), TrendChart::Measure::Sales);
        QCOMPARE(chart.labelledPoints(), labelled);
        // Point labels are day names in French, starting from the trend's first day.
        QCOMPARE(chart.pointLabels().at(0), QStringLiteral("1 mars"));
    }

    void trendScaleFollowsTheValues_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        // low = min(0, smallest), high = max(0, largest): below by 8 % of the span only when negative.
        QTest::newRow("all negative") << QList<double> { -100, -50 } << -108.0 << 12.0;
        QTest::newRow("positive") << QList<double> { 0, 50, 100 } << 0.0 << 112.0;
        // Span 200: the bottom is -50 - 16 = -66 and the top is 150 + 24 = 174.
        QTest::newRow("both signs") << QList<double> { -50, 150 } << -66.0 << 174.0;
        // With no span, 1 is used, so the top becomes 0.12 and the axis never collapses.
        QTest::newRow("all zero: span 1") << QList<double> { 0, 0 } << 0.0 << 0.12;
    }

    void trendScaleFollowsTheValues()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        TrendChart chart;
        chart.setTrend(dailyTrend(values), TrendChart::Measure::Sales);
        // Both sides get 1 added so that a minimum of zero compares sensibly, since qFuzzyCompare
        // fails near 0.
        QVERIFY(qFuzzyCompare(1 + chart.axisMinimum(), 1 + minimum));
        QVERIFY(qFuzzyCompare(chart.axisMaximum(), maximum));
        const QStringList grid = chart.valueAxisLabels();
        QCOMPARE(grid.size(), 5);
        // Five grid labels, spread evenly from the axis minimum to the axis maximum in four steps.
        const double step = (maximum - minimum) / 4;
        for (int i = 0; i < 5; ++i)
            QCOMPARE(grid.at(i), formatCompactCurrency(minimum + i * step));
    }

    void trendNotesZerosAndSumsTheMeasure()
    {
        TrendChart chart;
        chart.setTrend(dailyTrend({ 0, 0, 0 }), TrendChart::Measure::Sales);
        // A series that is all zero shows the zero note, with the plain chart hint.
        QVERIFY(chart.showsZeroNote());
        QCOMPARE(chart.hintText(), fr("reports.chartHint"));

        // Profit points are twice the sales in dailyTrend, so 10, 0 and 25.5 become 20, 0 and 51,
        // summing to 71.
        chart.setTrend(dailyTrend({ 10, 0, 25.5 }), TrendChart::Measure::Profit);
        QVERIFY(!chart.showsZeroNote());
        QCOMPARE(chart.sumText(), formatCurrency(71));
        QCOMPARE(chart.values(), (QList<double> { 20, 0, 51 }));
        QVERIFY(chart.rangeText().contains(QStringLiteral(" — ")));

        // The debt measure reads the points' debt, which is 0 in dailyTrend, and shows its own
        // hint.
        chart.setTrend(dailyTrend({ 10 }), TrendChart::Measure::Debt);
        QCOMPARE(chart.hintText(), fr("reports.debtHint"));
        QCOMPARE(chart.sumText(), formatCurrency(0));
    }

    void trendSelectsByClickAndArrows()
    {
        auto* chart = shown(new TrendChart);
        chart->setTrend(dailyTrend({ 5, 40, 15, 30 }), TrendChart::Measure::Sales);
        QCoreApplication::processEvents();
        const QPointF third = chart->pointPosition(2);
        // The click goes to the child under the point, the chart's viewport, in that child's own
        // coordinates.
        QWidget* viewport = chart->childAt(third.toPoint());
        QVERIFY(viewport);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->mapFrom(chart, third.toPoint()));
        QCOMPARE(chart->selectedPoint(), 2);
        // The selection reads as the point's label, a colon, and its value.
        QCOMPARE(chart->selectionText(), chart->pointLabels().at(2) + QStringLiteral(": ") + formatCurrency(15));

        QTest::keyClick(chart, Qt::Key_Right);
        QCOMPARE(chart->selectedPoint(), 3);
        QTest::keyClick(chart, Qt::Key_Right); // stays on the last
        QCOMPARE(chart->selectedPoint(), 3);
        // Five presses from the last point overshoot the start, which shows that selection stops
        // at the first point.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(chart, Qt::Key_Left);
        QCOMPARE(chart->selectedPoint(), 0);
        delete chart;
    }

    void trendTableListsEveryPoint()
    {
        TrendChart chart;
        chart.setTrend(dailyTrend({ 5, 12.5 }), TrendChart::Measure::Sales);
        // The table starts hidden. The toggle's title says what a click will do.
        QVERIFY(!chart.showsTable());
        QCOMPARE(chart.tableToggle()->title(), fr("reports.showTable"));
        QTest::mouseClick(chart.tableToggle(), Qt::LeftButton);
        QVERIFY(chart.showsTable());
        QCOMPARE(chart.tableToggle()->title(), fr("reports.hideTable"));
        const QStringList labels = chart.pointLabels();
        // One row per point, written "label|value".
        QCOMPARE(chart.tableRows(),
            (QStringList { labels.at(0) + u'|' + formatCurrency(5), labels.at(1) + u'|' + formatCurrency(12.5) }));
    }

    void trendRunsLeftToRightInBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("axisOnRight");
        QTest::newRow("fr") << QStringLiteral("fr") << false;
        QTest::newRow("ar") << QStringLiteral("ar") << true;
    }

    void trendRunsLeftToRightInBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(bool, axisOnRight);
        useLanguage(language.toLatin1().constData());
        auto* chart = shown(new TrendChart);
        chart->setTrend(dailyTrend({ 5, 40, 15, 30 }), TrendChart::Measure::Sales);
        QCoreApplication::processEvents();
        // Time runs left to right in both languages. Only the value axis swaps sides in Arabic.
        QVERIFY(chart->pointPosition(0).x() < chart->pointPosition(3).x());
        QCOMPARE(chart->valueAxisOnRight(), axisOnRight);
        delete chart;
    }

    void barLabelsAndLengths()
    {
        QCOMPARE(BarChart::shownLabel(QStringLiteral("Fourteen chars")), QStringLiteral("Fourteen chars"));
        // A label longer than 14 characters keeps 13 of them and adds an ellipsis.
        QCOMPARE(BarChart::shownLabel(QStringLiteral("Fifteen chars!!")), QStringLiteral("Fifteen chars…"));
        // The largest value gets the full 120. Others scale in proportion, so 250 out of 500 gives
        // 60.
        QCOMPARE(BarChart::barLength(500, 500), 120.0);
        QCOMPARE(BarChart::barLength(250, 500), 60.0);
        // 1 out of 1000 would be 0.12, which is raised to the 2-pixel minimum.
        QCOMPARE(BarChart::barLength(1, 1000), 2.0); // never under 2
        // The largest, 0.5, is raised to 1, so 0.5 gives half of 120.
        QCOMPARE(BarChart::barLength(0.5, 0.5), 60.0); // largest taken as at least 1

        BarChart empty;
        QCOMPARE(empty.emptyText(), fr("reports.noStock"));
    }

    void barsMirrorInArabic_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fr") << QStringLiteral("fr");
        QTest::newRow("ar") << QStringLiteral("ar");
    }

    void barsMirrorInArabic()
    {
        QFETCH(QString, language);
        useLanguage(language.toLatin1().constData());
        auto* chart = shown(new BarChart);
        chart->setItems({ { QStringLiteral("Huile de table 5 L"), 9000 }, { QStringLiteral("Sucre"), 3000 } });
        QCOMPARE(chart->labelText(0), QStringLiteral("Huile de tabl…"));
        QCOMPARE(chart->valueText(1), formatCompactCurrency(3000));
        // 9000 against 3000, so the first bar must be the wider one.
        QVERIFY(chart->barRect(0).width() > chart->barRect(1).width());
        for (int i = 0; i < 2; ++i) {
            const QRectF label = chart->labelRect(i);
            const QRectF bar = chart->barRect(i);
            const QRectF value = chart->valueRect(i);
            // Rows stack from the top, each rowPitch below the one before.
            QCOMPARE(label.top(), qreal(i * BarChart::rowPitch));
            // Arabic mirrors each row: the value, then the bar, then the label, from left to
            // right. French runs label, bar, value.
            if (language == QLatin1String("ar")) {
                QVERIFY(label.left() >= bar.right());
                QVERIFY(value.right() <= bar.left());
            } else {
                QVERIFY(label.right() <= bar.left());
                QVERIFY(value.left() >= bar.right());
            }
        }
        delete chart;
    }

    void pickerStartsOnTheLastSevenDays()
    {
        const qint64 now = localMs(2026, 3, 18, 15, 20);
        Clock::setFixed(now);
        CustomRangePicker picker;
        // 604800000 ms is seven days, 7 × 86400000, so by default the range ends now and starts a
        // week earlier.
        QCOMPARE(picker.start(), now - 604800000);
        QCOMPARE(picker.end(), now);
        QVERIFY(picker.applyButton()->isEnabled());
        QVERIFY(!picker.showsInvalid());
        QSignalSpy applied(&picker, &CustomRangePicker::applied);
        QTest::mouseClick(picker.applyButton(), Qt::LeftButton);
        QCOMPARE(applied.count(), 1);
        QCOMPARE(applied.at(0).at(0).toLongLong(), now - 604800000);
        QCOMPARE(applied.at(0).at(1).toLongLong(), now);
    }

    void pickerEditsAFieldAndRefusesReversedBounds()
    {
        CustomRangePicker picker;
        picker.setRange(localMs(2026, 3, 10, 9, 30), localMs(2026, 3, 12, 18, 45));
        QTest::mouseClick(picker.endButton(), Qt::LeftButton);
        QCOMPARE(picker.openedField(), CustomRangePicker::Field::End);
        // The calendar's weeks start on Sunday, and its title is the French month name and year.
        QCOMPARE(picker.calendar()->firstDayOfWeek(), Qt::Sunday);
        QCOMPARE(picker.calendarTitle(), QStringLiteral("mars 2026"));

        // A day keeps the field's hour and minute; before the start, Apply is refused.
        emit picker.calendar()->clicked(QDate(2026, 3, 5));
        // The day changes and the time stays 18:45, so the end now falls before the start on day
        // 10.
        QCOMPARE(picker.end(), localMs(2026, 3, 5, 18, 45));
        QVERIFY(picker.showsInvalid());
        QVERIFY(!picker.applyButton()->isEnabled());
        QSignalSpy applied(&picker, &CustomRangePicker::applied);
        QTest::mouseClick(picker.applyButton(), Qt::LeftButton);
        QCOMPARE(applied.count(), 0);

        // Steppers move by an hour or a minute; Cancel brings back both values from the opening.
        QTest::mouseClick(picker.stepButton(CustomRangePicker::hourMs), Qt::LeftButton);
        QTest::mouseClick(picker.stepButton(-CustomRangePicker::minuteMs), Qt::LeftButton);
        // 18:45, plus an hour, minus a minute, gives 19:44, on the end field that is still open.
        QCOMPARE(picker.end(), localMs(2026, 3, 5, 19, 44));
        QTest::mouseClick(picker.cancelButton(), Qt::LeftButton);
        // Cancel restores the values the field had when opened, so the range is valid again and
        // Apply comes back.
        QCOMPARE(picker.end(), localMs(2026, 3, 12, 18, 45));
        QCOMPARE(picker.openedField(), CustomRangePicker::Field::None);
        QVERIFY(picker.applyButton()->isEnabled());
    }

    void pickerCalendarKeysAndClosing()
    {
        auto* picker = shown(new CustomRangePicker);
        picker->setRange(localMs(2026, 1, 30, 8, 0), localMs(2026, 2, 2, 8, 0));
        QTest::mouseClick(picker->startButton(), Qt::LeftButton);
        QCOMPARE(picker->openedField(), CustomRangePicker::Field::Start);
        QCOMPARE(picker->calendarTitle(), QStringLiteral("janvier 2026"));

        // Arrows move the day, across the month's end; the title follows the page.
        QWidget* grid = picker->calendar()->focusProxy() ? picker->calendar()->focusProxy() : picker->calendar();
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Right);
        // Two Rights from 30 January pass the 31st and land on 1 February, with the hour kept.
        QCOMPARE(picker->start(), localMs(2026, 2, 1, 8, 0));
        QCOMPARE(picker->calendarTitle(), QStringLiteral("février 2026"));

        // Closing keeps what was chosen: Escape, or the open field touched again.
        QTest::keyClick(grid, Qt::Key_Escape);
        QCOMPARE(picker->openedField(), CustomRangePicker::Field::None);
        QCOMPARE(picker->start(), localMs(2026, 2, 1, 8, 0));
        // The first click opens the start field and the second, on the same button, closes it.
        QTest::mouseClick(picker->startButton(), Qt::LeftButton);
        QTest::mouseClick(picker->startButton(), Qt::LeftButton);
        QCOMPARE(picker->openedField(), CustomRangePicker::Field::None);
        delete picker;
    }

    void growthBadges_data()
    {
        QTest::addColumn<double>("current");
        QTest::addColumn<QJsonValue>("previous");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("up");
        const QString vs = QStringLiteral(" · ") + fr("reports.vsPrevious");
        // With nothing before and nothing now there is no badge. A rise from zero shows "new" and
        // no percentage.
        QTest::newRow("0 after 0: none") << 0.0 << QJsonValue(0) << QString() << true;
        QTest::newRow("50 after 0: new") << 50.0 << QJsonValue(0) << QStringLiteral("▲ ") + fr("reports.growthNew")
                                         << true;
        // Whole percentages lose the decimal: (150 - 200) / 200 = -25 %.
        QTest::newRow("150 after 200: whole") << 150.0 << QJsonValue(200) << QStringLiteral("▼ -25%") + vs << false;
        // 10 / 300 is 3.33 %, shown with one decimal and a French comma.
        QTest::newRow("310 after 300: one decimal")
            << 310.0 << QJsonValue(300) << QStringLiteral("▲ +3,3%") + vs << true;
        // The change is divided by the size of the previous value: (-50 - -100) / 100 = +50 %, so
        // a smaller loss counts as a rise.
        QTest::newRow("loss after loss") << -50.0 << QJsonValue(-100) << QStringLiteral("▲ +50%") + vs << true;
        // A null previous value, with no earlier period, gives no badge.
        QTest::newRow("no previous period") << 80.0 << QJsonValue(QJsonValue::Null) << QString() << true;
    }

    void growthBadges()
    {
        QFETCH(double, current);
        QFETCH(QJsonValue, previous);
        QFETCH(QString, text);
        QFETCH(bool, up);
        const std::optional<GrowthBadge> badge = GrowthBadge::compare(current, previous);
        QCOMPARE(badge.has_value(), !text.isEmpty());
        if (badge) {
            QCOMPARE(badge->text, text);
            QCOMPARE(badge->up, up);
        }
    }

    void switchingPeriodWhileLoadingShowsOnlyTheLast()
    {
        ReportsFixture f;
        f.sell(2);
        // Hold the data thread so that both loads wait behind it.
        QSemaphore gate;
        // Data-lock tasks run one after another, so this task blocks the thread and every load
        // queued behind it.
        withLocalDataLock([&gate] { gate.acquire(); });
        // The screen is pushed by hand, not through open(), because open() would wait for a load
        // the gate holds back.
        f.env.frame().navigation()->router().push(QStringLiteral("/reports"));
        f.screen = qobject_cast<ReportsScreen*>(f.env.frame().navigation()->currentScreen());
        QVERIFY(f.screen);
        QVERIFY(f.screen->isLoading());
        // Attached before the second load is asked for, so any answer, first or second, is
        // counted.
        QSignalSpy loads(f.screen, &ReportsScreen::loaded);
        QTest::mouseClick(f.screen->periodButton(QStringLiteral("30days")), Qt::LeftButton);
        gate.release();
        QVERIFY(loads.wait(5000));
        // One hundred milliseconds more, then exactly one `loaded` and the 30-day filter on
        // screen.
        QTest::qWait(100); // the first answer, had it not been dropped, would show by now
        QCOMPARE(loads.count(), 1);
        QCOMPARE(f.screen->shownFilter().value(QStringLiteral("dateRange")).toString(), QStringLiteral("30days"));
        QVERIFY(f.screen->showsContent());
    }

    void tabsShowTheirFigures()
    {
        ReportsFixture f;
        f.sell(3);
        f.sell(1, QStringLiteral("DEBT"));
        ReportsScreen* screen = f.open();
        QVERIFY(screen);
        SalesReportPanel* sales = screen->salesPanel();
        // 3 units paid in cash and 1 on debt, at 100 each, make 400 over two sales.
        QCOMPARE(sales->revenueCard()->value(), formatCurrency(400));
        QCOMPARE(sales->countCard()->value(), QStringLiteral("2"));
        // One row per payment method, each "name|count · total": one sale of 300, none, and one
        // sale of 100.
        QCOMPARE(sales->methodRows(),
            (QStringList { fr("message411") + u'|' + fr("reports.saleCount", { { QStringLiteral("count"), 1 } })
                    + QStringLiteral(" · ") + formatCurrency(300),
                fr("message163") + u'|' + fr("reports.saleCount", { { QStringLiteral("count"), 0 } })
                    + QStringLiteral(" · ") + formatCurrency(0),
                fr("message412") + u'|' + fr("reports.saleCount", { { QStringLiteral("count"), 1 } })
                    + QStringLiteral(" · ") + formatCurrency(100) }));
        QCOMPARE(sales->recentRows().size(), 2);
        QCOMPARE(screen->trendTitle(), fr("message051"));
        QCOMPARE(screen->trend()->sumText(), formatCurrency(400));

        screen->chooseTab(QStringLiteral("profit"));
        QCOMPARE(screen->trendTitle(), fr("message052"));
        // Four units at a margin of 100 - 60 = 40 give 160.
        QCOMPARE(screen->profitPanel()->grossCard()->value(), formatCurrency(160));
        screen->chooseTab(QStringLiteral("debts"));
        QCOMPARE(screen->trendTitle(), fr("reports.newDebt"));
        // Only the debt sale of 100 counts as new debt.
        QCOMPARE(screen->trend()->sumText(), formatCurrency(100));
        screen->chooseTab(QStringLiteral("stock"));
        // The stock tab has no trend, and its chart lists the single product.
        QVERIFY(!screen->showsTrend());
        QCOMPARE(screen->stockPanel()->productsCard()->value(), QStringLiteral("1"));
        QCOMPARE(screen->stockPanel()->topChart()->itemCount(), 1);
    }

    void periodHintsAndTheCustomRange()
    {
        ReportsFixture f;
        ReportsScreen* screen = f.open();
        QVERIFY(screen);
        // The week hint shows only for the thisWeek period.
        QVERIFY(!screen->showsWeekHint());
        QVERIFY(f.choose(QStringLiteral("thisWeek")));
        QVERIFY(screen->showsWeekHint());

        // Custom loads nothing until its bounds are applied.
        QTest::mouseClick(screen->periodButton(QStringLiteral("custom")), Qt::LeftButton);
        QVERIFY(screen->showsCustomIncomplete());
        // Choosing custom starts no load and opens the picker. The screen marks the range as
        // incomplete.
        QVERIFY(!screen->isLoading());
        QVERIFY(screen->picker()->isVisible());
        QSignalSpy loads(screen, &ReportsScreen::loaded);
        QTest::mouseClick(screen->picker()->applyButton(), Qt::LeftButton);
        QVERIFY(loads.wait(5000));
        QVERIFY(!screen->showsCustomIncomplete());
        const QJsonObject shown = screen->shownFilter();
        QCOMPARE(shown.value(QStringLiteral("dateRange")).toString(), QStringLiteral("custom"));
        // The picker's default range is what got applied: the fixed now, and seven days before it.
        QCOMPARE(qint64(shown.value(QStringLiteral("customEndDate")).toDouble()), Clock::nowMs());
        QCOMPARE(qint64(shown.value(QStringLiteral("customStartDate")).toDouble()), Clock::nowMs() - 604800000);
    }

    void aFailedLoadOffersRetry()
    {
        ReportsFixture f;
        // The services get a gate that answers false, so the load ends in the error state this
        // test expects.
        ProtectedServices closed(createLocalServices(f.env.business()), [] { return false; });
        // Built by hand on the frame, not through the router, so it is deleted at the end.
        auto* screen = new ReportsScreen(closed, f.env.preferences(), &f.env.frame());
        f.screen = screen;
        QSignalSpy loads(screen, &ReportsScreen::loaded);
        screen->reload();
        QVERIFY(loads.wait(5000));
        QVERIFY(screen->showsError());
        QCOMPARE(screen->errorText(), fr("reports.loadError"));
        QCOMPARE(screen->retryButton()->title(), fr("reports.retry"));
        QTest::mouseClick(screen->retryButton(), Qt::LeftButton);
        QVERIFY(loads.wait(5000));
        // The retry makes a second load, so two `loaded` signals in all.
        QCOMPARE(loads.count(), 2);
        delete screen;
    }

    void deletingARecentSaleRestoresStock()
    {
        ReportsFixture f;
        f.sell(3);
        // Selling 3 of 10 leaves 7 in the store before the screen opens.
        QCOMPARE(f.storedProduct().value(QStringLiteral("stock_quantity")).toDouble(), 7.0);
        ReportsScreen* screen = f.open();
        QVERIFY(screen);
        QCOMPARE(screen->salesPanel()->deleteButtons().size(), 1);
        // Queues a yes for the delete confirmation the click brings up.
        DialogHost::setNextAnswer(true);
        QSignalSpy loads(screen, &ReportsScreen::loaded);
        QTest::mouseClick(screen->salesPanel()->deleteButtons().first(), Qt::LeftButton);
        QVERIFY(loads.wait(5000));
        // The deleted sale's 3 units go back to stock, and the reload shows no sales and zero
        // revenue.
        QCOMPARE(f.storedProduct().value(QStringLiteral("stock_quantity")).toDouble(), 10.0);
        QCOMPARE(screen->salesPanel()->recentRows(), QStringList());
        QCOMPARE(screen->salesPanel()->revenueCard()->value(), formatCurrency(0));
        QCOMPARE(f.shownNotice(), fr("message076") + u'|' + fr("message397"));
    }

    void privacyMasksFiguresButNotChartsOrStockCounts()
    {
        ReportsFixture f;
        f.sell(2);
        ReportsScreen* screen = f.open();
        QVERIFY(screen);
        // The badge exists only when there is a previous period to compare with, so a 7-day period
        // is chosen.
        QVERIFY(f.choose(QStringLiteral("7days")));
        QVERIFY(screen->salesPanel()->revenueCard()->badge()->isVisibleTo(screen));
        f.env.preferences().setPrivacyHidden(true);
        // QTRY waits for the change, since the privacy setting reaches the cards through the event
        // loop.
        QTRY_COMPARE(screen->salesPanel()->revenueCard()->value(), MASKED_VALUE);
        QCOMPARE(screen->salesPanel()->countCard()->value(), MASKED_VALUE);
        QCOMPARE(screen->profitPanel()->netCard()->value(), MASKED_VALUE);
        QCOMPARE(screen->stockPanel()->valueCard()->value(), MASKED_VALUE);
        // Recent rows start with the masked amount, then "|".
        QVERIFY(screen->salesPanel()->recentRows().first().startsWith(MASKED_VALUE + u'|'));
        // The product count, the units left (10 - 2 = 8) and the trend values stay in clear.
        QCOMPARE(screen->stockPanel()->productsCard()->value(), QStringLiteral("1"));
        QCOMPARE(screen->stockPanel()->unitsCard()->value(), QStringLiteral("8"));
        QCOMPARE(screen->trend()->sumText(), formatCurrency(200));
        QVERIFY(screen->trend()->values().contains(200));
        f.env.preferences().setPrivacyHidden(false);
        QTRY_COMPARE(screen->salesPanel()->revenueCard()->value(), formatCurrency(200));
    }

    void allPeriodHasNoBadges()
    {
        ReportsFixture f;
        f.sell(2);
        ReportsScreen* screen = f.open();
        QVERIFY(screen);
        QVERIFY(f.choose(QStringLiteral("all")));
        QCOMPARE(screen->salesPanel()->revenueCard()->value(), formatCurrency(200));
        // The "all" period has no previous period to compare with, so no card shows a badge, on
        // either panel.
        QVERIFY(!screen->salesPanel()->revenueCard()->badge()->isVisibleTo(screen));
        QVERIFY(!screen->profitPanel()->netCard()->badge()->isVisibleTo(screen->profitPanel()));
    }

    void offerImpactOpensItsDialog()
    {
        ReportsFixture f;
        ReportsScreen* screen = f.open();
        QVERIFY(screen);
        screen->chooseTab(QStringLiteral("profit"));
        QSignalSpy shown(screen, &ReportsScreen::offerImpactShown);
        QTest::mouseClick(screen->profitPanel()->offersButton(), Qt::LeftButton);
        // The button shows it is loading until offerImpactShown arrives, then stops.
        QVERIFY(screen->profitPanel()->offersButton()->isLoading());
        QVERIFY(shown.wait(5000));
        QVERIFY(!screen->profitPanel()->offersButton()->isLoading());
        QVERIFY(screen->offerDialog()->isVisible());
        // No offers were seeded, so the dialog shows its empty text.
        QVERIFY(screen->offerDialog()->shownTexts().contains(fr("offers.empty")));
    }
};

QTEST_MAIN(TestReportsScreen)
#include "tst_reports_screen.moc"
