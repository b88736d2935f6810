/*
 * Drives the data-period screen and the dashboard through a test environment, with French text, a
 * fixed clock and the Algiers time zone. It checks what the screens show and what they change in
 * the local store and the cash drawer. DataFixture opens the data screen through the router and
 * waits for its first load; seed, load and balanceMinor reach the store and ledger only inside the
 * local data lock and block until the job ends. runConfirmed answers the next confirmation in
 * advance, clicks a button and waits for both the run and the reload it triggers. DashboardFixture
 * adds a seeded shop and a standalone dashboard that is shown only when a test calls
 * shownAndLoaded.
 */
#include "app/Clock.h"
#include "app/CurrencyFormat.h"
#include "app/DataLock.h"
#include "app/Translator.h"
#include "features/cash/services/CashLedger.h"
#include "features/reports/ui/DashboardScreen.h"
#include "features/reports/ui/DataPeriodScreen.h"
#include "features/reports/ui/DataScreens.h"
#include "features/reports/ui/TickOption.h"
#include "settings/Preferences.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChipButton.h"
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

#include <QDateTime>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <ctime>

namespace {

// One day in milliseconds; the failure test sets the clock this far before the epoch.
constexpr qint64 kDayForFailure = 86'400'000;

// Milliseconds since the epoch of a local wall-clock hour; it reads the TZ that initTestCase sets,
// so the timestamps built here are Algiers times.
qint64 localTime(int year, int month, int day, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0)).toMSecsSinceEpoch();
}

// French text for a translation key, so expected strings follow the catalogue instead of being
// copied into the test.
QString fr(const char* key)
{
    return Translator::translate(Language::French, QString::fromLatin1(key));
}

// A stored cash sale whose gross profit is half its net, so two sales of 100 and 200 give a profit
// of 150.
QJsonObject cashSaleAt(const QString& id, qint64 createdAt, double net)
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("payment_method"), QStringLiteral("CASH") },
        { QStringLiteral("net_amount"), net }, { QStringLiteral("gross_profit"), net / 2 },
        { QStringLiteral("created_at"), createdAt } };
}

// The data-period screen opened through the navigation, on 12 March at 10:00.
struct DataFixture
{
    // Every fixture starts in French, left to right, with no pending dialog answer and the clock
    // at the fixed fixture time; the data screens are registered before open() pushes "/data".
    DataFixture()
    {
        setTranslationLanguage(QStringLiteral("fr"));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        DialogHost::clearNextAnswer();
        Clock::setFixed(localTime(2026, 3, 12, 10));
        registerDataScreens(env.context());
    }

    LocalStore& store() { return env.business().store(); }

    // Writes a whole record list under key inside the data lock. Key and records are captured by
    // value because the job runs on the data thread, and waitForFinished keeps the test from
    // reading before the write lands.
    void seed(const QString& key, const QJsonArray& records)
    {
        LocalStore& target = store();
        withLocalDataLock([&target, key, records] { target.webSave(key, records); }).waitForFinished();
    }

    // Reads a key back through the data lock and blocks on the job's result.
    QJsonArray load(const QString& key)
    {
        LocalStore& source = store();
        return withLocalDataLock([&source, key] { return source.webLoad(key); }).result();
    }

    // Drawer balance in minor units, read inside the lock so it sees every write seeded before it.
    qint64 balanceMinor()
    {
        CashLedger& ledger = env.business().cashLedger();
        return withLocalDataLock([&ledger] { return ledger.balanceMinor(); }).result();
    }

    // Navigates to the data screen and waits up to five seconds for its load. It returns null when
    // the route shows another screen type, which the tests catch with QVERIFY; a slow load is not
    // reported here but shows up in later checks.
    DataPeriodScreen* open()
    {
        env.frame().navigation()->router().push(QStringLiteral("/data"));
        screen = qobject_cast<DataPeriodScreen*>(env.frame().navigation()->currentScreen());
        if (screen) {
            // The spy is connected before reload so the loaded signal of this reload is recorded.
            QSignalSpy spy(screen, &DataPeriodScreen::loaded);
            screen->reload();
            spy.wait(5000);
        }
        return screen;
    }

    // Confirms the next question and waits for the run and the reload after it.
    bool runConfirmed(Button* button)
    {
        // The answer is set before the click so the confirmation the button asks for is answered
        // yes.
        DialogHost::setNextAnswer(true);
        // Both spies exist before the click so neither signal can be missed while the other is
        // awaited.
        QSignalSpy finished(screen, &DataPeriodScreen::runFinished);
        QSignalSpy reloaded(screen, &DataPeriodScreen::loaded);
        QTest::mouseClick(button, Qt::LeftButton);
        // Busy from the click until the answer.
        if (!screen->isRunning() || button->isEnabled() || !button->isLoading())
            return false;
        // The reload can arrive while waiting for runFinished, so a count already above zero
        // counts as done.
        return finished.wait(5000) && (reloaded.count() > 0 || reloaded.wait(5000));
    }

    // Title and message of the visible modal joined by '|', or an empty string when none is shown;
    // a missing label leaves its side empty.
    QString shownNotice()
    {
        Modal* modal = env.frame().dialogs()->modal();
        if (!modal->isVisible())
            return {};
        auto* title = modal->findChild<QLabel*>(QStringLiteral("dialogTitle"));
        auto* message = modal->findChild<QLabel*>(QStringLiteral("dialogMessage"));
        return (title ? title->text() : QString()) + u'|' + (message ? message->text() : QString());
    }

    ScreenTestEnvironment env;
    DataPeriodScreen* screen = nullptr;
};

} // namespace

class TestDataDashboard : public QObject
{
    Q_OBJECT

private slots:
    // The zone is set once, before any fixture, and tzset makes the C library read it so QDateTime
    // local times follow it.
    void initTestCase()
    {
        qputenv("TZ", "Africa/Algiers");
        tzset();
    }
    // Restores the shared dialog answer and the real clock so a failing test does not carry them
    // into the next one.
    void cleanup()
    {
        DialogHost::clearNextAnswer();
        Clock::reset();
    }

    void withoutSalesOnlyTheFullPurgeIsOffered();
    void monthsFromTheFirstSaleWithFebruaryChosen();
    void monthCleanUpRunsInvoicesThenLogAndKeepsTheBalance();
    void fullPurgeOfThreeCashSales();
    void dashboardFiguresListsAndPrivacy();
    void dashboardShowsOnlyTheLastPeriodChosen();
    void dashboardDropsAnswersAfterItWasLeft();
    void dashboardFailureShowsNoData();
};

// With no sales there is no month card, and the purge button stays disabled until at least one
// option is ticked; ticking the debts option twice returns both the tick mark and the button to
// where they started.
void TestDataDashboard::withoutSalesOnlyTheFullPurgeIsOffered()
{
    DataFixture f;
    DataPeriodScreen* screen = f.open();
    QVERIFY(screen);
    QVERIFY(!screen->showsMonthCard());
    QVERIFY(screen->months().isEmpty());
    QVERIFY(screen->purgeConfirmButton()->isVisibleTo(screen));
    // Nothing ticked: nothing to confirm.
    QVERIFY(!screen->purgeConfirmButton()->isEnabled());
    QTest::mouseClick(screen->debtsOption(), Qt::LeftButton);
    QCOMPARE(screen->debtsOption()->tickText(), QStringLiteral("✓"));
    QVERIFY(screen->purgeConfirmButton()->isEnabled());
    QTest::mouseClick(screen->debtsOption(), Qt::LeftButton);
    QCOMPARE(screen->debtsOption()->tickText(), QString());
    QVERIFY(!screen->purgeConfirmButton()->isEnabled());
}

void TestDataDashboard::monthsFromTheFirstSaleWithFebruaryChosen()
{
    DataFixture f;
    // Sales in November and February, with the clock in March.
    f.seed(WebKeys::sales,
        { cashSaleAt(QStringLiteral("nov"), localTime(2025, 11, 20, 9), 100),
            cashSaleAt(QStringLiteral("feb"), localTime(2026, 2, 3, 9), 100) });
    DataPeriodScreen* screen = f.open();
    QVERIFY(screen);
    QVERIFY(screen->showsMonthCard());
    QStringList chips;
    for (const ChipButton* chip : screen->monthChips())
        chips.append(chip->text());
    // Chips run from the current month back to the month of the first sale, newest first,
    // including months with no sale.
    QCOMPARE(chips.join(QStringLiteral(", ")),
        QStringLiteral("mars 2026, février 2026, janvier 2026, décembre 2025, novembre 2025"));
    // The key pairs the year with a zero-based month: February is "2026-1" and November "2025-10";
    // here the second chip, the previous month, starts chosen.
    QCOMPARE(screen->chosenMonthKey(), QStringLiteral("2026-1"));
    QVERIFY(screen->monthChips().at(1)->isChecked());

    // The options wait for a tick; choosing another month unticks them.
    QVERIFY(screen->monthInvoicesOption()->isEnabled());
    QVERIFY(!screen->monthConfirmButton()->isEnabled());
    // Ticking a single option is enough to enable the confirm button.
    QTest::mouseClick(screen->monthLogOption(), Qt::LeftButton);
    QVERIFY(screen->monthConfirmButton()->isEnabled());
    // The fifth chip is November; switching month clears the tick and disables confirm again.
    QTest::mouseClick(screen->monthChips().at(4), Qt::LeftButton);
    QCOMPARE(screen->chosenMonthKey(), QStringLiteral("2025-10"));
    QVERIFY(!screen->monthLogOption()->isChecked());
    QVERIFY(!screen->monthConfirmButton()->isEnabled());
}

void TestDataDashboard::monthCleanUpRunsInvoicesThenLogAndKeepsTheBalance()
{
    DataFixture f;
    CashLedger& ledger = f.env.business().cashLedger();
    // The clock is moved before each write so the ledger stamps every movement with its own time:
    // an opening in January, a sale and a withdrawal in February, a sale in March.
    Clock::setFixed(localTime(2026, 1, 5, 9));
    withLocalDataLock([&ledger] {
        ledger.adjustWebCash(QStringLiteral("opening"), 1000, QString());
    }).waitForFinished();
    // The drawer books each sale when it is stored.
    Clock::setFixed(localTime(2026, 2, 3, 9));
    f.seed(WebKeys::sales, { cashSaleAt(QStringLiteral("a"), localTime(2026, 2, 3, 9), 500) });
    Clock::setFixed(localTime(2026, 2, 20, 9));
    withLocalDataLock([&ledger] {
        ledger.adjustWebCash(QStringLiteral("withdraw"), 200, QStringLiteral("Banque"));
    }).waitForFinished();
    Clock::setFixed(localTime(2026, 3, 2, 9));
    // The March sale is added to the stored list rather than replacing it, so the February sale is
    // still there to be cleaned.
    QJsonArray sales = f.load(WebKeys::sales);
    sales.prepend(cashSaleAt(QStringLiteral("b"), localTime(2026, 3, 2, 9), 70));
    f.seed(WebKeys::sales, sales);
    Clock::setFixed(localTime(2026, 3, 12, 10));
    // Taken with the clock back at the fixture time, to compare against the balance after the
    // clean-up.
    const qint64 before = f.balanceMinor();

    DataPeriodScreen* screen = f.open();
    QVERIFY(screen);
    // The previous month, February, is the default choice.
    QCOMPARE(screen->chosenMonthKey(), QStringLiteral("2026-1"));
    QTest::mouseClick(screen->monthInvoicesOption(), Qt::LeftButton);
    QTest::mouseClick(screen->monthLogOption(), Qt::LeftButton);
    QVERIFY(f.runConfirmed(screen->monthConfirmButton()));

    QCOMPARE(f.shownNotice(), fr("data.purgeDone") + u'|' + fr("data.purgeMonthDone"));
    // Cleaning a month's invoices and log must leave the drawer total unchanged.
    QCOMPARE(f.balanceMinor(), before);
    // February's invoice is gone, March's stays; the month is folded into one archive line.
    sales = f.load(WebKeys::sales);
    QCOMPARE(sales.size(), 1);
    QCOMPARE(sales.first().toObject().value(QStringLiteral("id")).toString(), QStringLiteral("b"));
    int archives = 0;
    for (const QJsonValue& movement : ledger.readWebCash()) {
        const qint64 time = qint64(movement.toObject().value(QStringLiteral("created_at")).toDouble());
        // Counts movements dated in February. The February sale of 500 minus the withdrawal of 200
        // must leave one line of 300, that is 30000 minor units, stamped at the last millisecond
        // of February.
        if (time >= localTime(2026, 2, 1) && time < localTime(2026, 3, 1)) {
            ++archives;
            QCOMPARE(time, localTime(2026, 3, 1) - 1);
            QCOMPARE(movement.toObject().value(QStringLiteral("amount_minor")).toDouble(), 30000.0);
        }
    }
    QCOMPARE(archives, 1);
    // After the run both options are unticked and the screen is no longer busy.
    QVERIFY(!screen->monthInvoicesOption()->isChecked());
    QVERIFY(!screen->monthLogOption()->isChecked());
    QVERIFY(!screen->isRunning());
}

void TestDataDashboard::fullPurgeOfThreeCashSales()
{
    DataFixture f;
    // One product with 7 in stock, sold one unit at a time in three cash sales of 100.
    f.seed(WebKeys::products,
        { QJsonObject { { QStringLiteral("id"), QStringLiteral("p") },
            { QStringLiteral("name"), QStringLiteral("Café") }, { QStringLiteral("stock_quantity"), 7 },
            { QStringLiteral("cost_price"), 50 }, { QStringLiteral("selling_price"), 100 } } });
    QJsonArray sales;
    QJsonArray lines;
    for (int i = 0; i < 3; ++i) {
        const QString id = QStringLiteral("s%1").arg(i);
        sales.append(cashSaleAt(id, localTime(2026, 3, 10, 9 + i), 100));
        lines.append(QJsonObject { { QStringLiteral("id"), id + QStringLiteral("-1") },
            { QStringLiteral("sale_id"), id }, { QStringLiteral("product_id"), QStringLiteral("p") },
            { QStringLiteral("quantity"), 1 }, { QStringLiteral("selling_price"), 100 } });
    }
    f.seed(WebKeys::saleItems, lines);
    f.seed(WebKeys::sales, sales);
    const qint64 before = f.balanceMinor();

    DataPeriodScreen* screen = f.open();
    QVERIFY(screen);
    QTest::mouseClick(screen->salesOption(), Qt::LeftButton);
    QVERIFY(f.runConfirmed(screen->purgeConfirmButton()));

    // Here the message uses the same key as the title.
    QCOMPARE(f.shownNotice(), fr("data.purgeDone") + u'|' + fr("data.purgeDone"));
    // Purging the sales takes their cash back out of the drawer, 3 × 100 = 300 or 30000 minor
    // units, and returns the sold units to stock: 7 + 3 = 10.
    QCOMPARE(f.balanceMinor(), before - 30000);
    QCOMPARE(f.load(WebKeys::products).first().toObject().value(QStringLiteral("stock_quantity")).toDouble(), 10.0);
    QVERIFY(f.load(WebKeys::sales).isEmpty());
    QVERIFY(!screen->salesOption()->isChecked());
    // The history is gone: so is the month list.
    QVERIFY(!screen->showsMonthCard());
}

namespace {

// The dashboard on its own, shown, on the fixture's shop.
struct DashboardFixture : DataFixture
{
    // The shop: Sucre with 3 in stock at cost 100, Yaourt with 20 at cost 10 and an expiry before
    // the clock time, and an inactive copy of Sucre that must stay out of the figures and lists.
    DashboardFixture()
    {
        QJsonObject expired { { QStringLiteral("id"), QStringLiteral("yaourt") },
            { QStringLiteral("name"), QStringLiteral("Yaourt") }, { QStringLiteral("stock_quantity"), 20 },
            { QStringLiteral("cost_price"), 10 }, { QStringLiteral("selling_price"), 15 },
            { QStringLiteral("expiry_date"), localTime(2026, 3, 1) } };
        QJsonObject low { { QStringLiteral("id"), QStringLiteral("sucre") },
            { QStringLiteral("name"), QStringLiteral("Sucre") }, { QStringLiteral("stock_quantity"), 3 },
            { QStringLiteral("cost_price"), 100 }, { QStringLiteral("selling_price"), 130 } };
        QJsonObject archived = low;
        archived.insert(QStringLiteral("id"), QStringLiteral("old"));
        archived.insert(QStringLiteral("name"), QStringLiteral("Ancien"));
        archived.insert(QStringLiteral("is_active"), false);
        seed(WebKeys::products, { low, expired, archived });
        // Today 300 in two sales, this week 1,000 more.
        seed(WebKeys::sales,
            { cashSaleAt(QStringLiteral("t1"), localTime(2026, 3, 12, 8), 100),
                cashSaleAt(QStringLiteral("t2"), localTime(2026, 3, 12, 9), 200),
                cashSaleAt(QStringLiteral("w1"), localTime(2026, 3, 8, 9), 1000) });
        // Built directly on the environment's services and preferences rather than through the
        // router, and not shown until shownAndLoaded.
        dashboard = std::make_unique<DashboardScreen>(env.services(), env.preferences());
        dashboard->resize(900, 900);
    }

    // Showing the dashboard starts its load; returns whether loaded arrives within five seconds.
    bool shownAndLoaded()
    {
        QSignalSpy spy(dashboard.get(), &DashboardScreen::loaded);
        dashboard->show();
        return spy.wait(5000);
    }

    // Value text of each stat card, in card order.
    QStringList values()
    {
        QStringList texts;
        for (const StatCard* card : dashboard->statCards())
            texts.append(card->value());
        return texts;
    }

    std::unique_ptr<DashboardScreen> dashboard;
};

} // namespace

void TestDataDashboard::dashboardFiguresListsAndPrivacy()
{
    DashboardFixture f;
    QVERIFY(f.shownAndLoaded());
    QList<StatCard*> cards = f.dashboard->statCards();
    // Card 0 is today's revenue, 100 + 200; card 2 counts today's two sales; card 3 is their gross
    // profit, 50 + 100.
    QCOMPARE(cards.at(0)->title(), fr("message051"));
    QCOMPARE(cards.at(0)->value(), formatCurrency(300));
    QCOMPARE(cards.at(0)->kind(), StatCard::Kind::Success);
    QCOMPARE(cards.at(2)->value(), QStringLiteral("2"));
    QCOMPARE(cards.at(3)->value(), formatCurrency(150));
    // The stock is today's and leaves out the archived product: 3 × 100 + 20 × 10.
    QCOMPARE(cards.at(4)->value(), formatCurrency(500));
    QVERIFY(f.dashboard->showsCashCard());
    // Card 6 is the drawer, which booked all three stored cash sales: 100 + 200 + 1000.
    QCOMPARE(cards.at(6)->value(), formatCurrency(1300));
    QCOMPARE(f.dashboard->detailTexts().first(), fr("message051") + u'|' + formatCurrency(300));
    // Only Yaourt is past its expiry, and only Sucre is listed as low stock with its remaining
    // count; the archived copy appears in neither list.
    QCOMPARE(f.dashboard->expiryTexts(), QStringList { QStringLiteral("Yaourt|") + fr("exp.expired") });
    QCOMPARE(f.dashboard->lowStockTexts(),
        QStringList { QStringLiteral("Sucre|")
            + t(QStringLiteral("dash.stockLeft"), { { QStringLiteral("n"), QStringLiteral("3") } }) });

    // Privacy: every figure card reads the mask; the stock hint under the stock card stays.
    f.env.preferences().setPrivacyHidden(true);
    // The preference and the cards update only after events are processed, so these checks poll.
    QTRY_VERIFY(f.env.preferences().values().privacyHidden);
    // Seven cards, each showing the same three-dot mask.
    QTRY_COMPARE(f.values(), QStringList(7, QStringLiteral("\u2022\u2022\u2022")));
    for (const QString& line : f.dashboard->detailTexts())
        QVERIFY2(line.endsWith(QStringLiteral("\u2022\u2022\u2022")), qPrintable(line));
    f.env.preferences().setPrivacyHidden(false);
    // Clearing the setting brings the real figure back.
    QTRY_COMPARE(f.dashboard->statCards().at(0)->value(), formatCurrency(300));
}

void TestDataDashboard::dashboardShowsOnlyTheLastPeriodChosen()
{
    DashboardFixture f;
    QVERIFY(f.shownAndLoaded());
    // The data thread is held while two periods are chosen: both loads wait, the first must not show.
    QSemaphore held;
    withLocalDataLock([&held] { held.acquire(); });
    QSignalSpy spy(f.dashboard.get(), &DashboardScreen::loaded);
    QTest::mouseClick(f.dashboard->periodChoice()->button(QStringLiteral("yesterday")), Qt::LeftButton);
    QTest::mouseClick(f.dashboard->periodChoice()->button(QStringLiteral("7days")), Qt::LeftButton);
    held.release();
    QVERIFY(spy.wait(5000));
    QVERIFY(waitForDataLockIdle());
    // waitForDataLockIdle makes sure the earlier load has run as well, so a single loaded signal
    // shows that its answer was dropped.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(f.dashboard->period(), QStringLiteral("7days"));
    // The seven-day figure includes the sale of the 8th: 100 + 200 + 1000.
    QCOMPARE(f.dashboard->statCards().at(0)->value(), formatCurrency(1300));
}

void TestDataDashboard::dashboardDropsAnswersAfterItWasLeft()
{
    DashboardFixture f;
    QVERIFY(f.shownAndLoaded());
    QSemaphore held;
    withLocalDataLock([&held] { held.acquire(); });
    QSignalSpy spy(f.dashboard.get(), &DashboardScreen::loaded);
    // The load for the new period queues behind the held job, and the dashboard is hidden before
    // that load runs.
    f.dashboard->choosePeriod(QStringLiteral("30days"));
    f.dashboard->hide();
    held.release();
    QVERIFY(waitForDataLockIdle());
    // No loaded signal, and the figures still show today's 300: the answer that came after hiding
    // was dropped.
    QCOMPARE(spy.count(), 0);
    QCOMPARE(f.dashboard->statCards().at(0)->value(), formatCurrency(300));
}

void TestDataDashboard::dashboardFailureShowsNoData()
{
    DashboardFixture f;
    // No period can be placed before 1970: the metrics fail.
    Clock::setFixed(-kDayForFailure);
    QVERIFY(f.shownAndLoaded());
    QVERIFY(f.dashboard->showsNoData());
    QVERIFY(!f.dashboard->showsCashCard());
    // Only the notice title is compared; the message part is not checked.
    QCOMPARE(f.shownNotice().section(u'|', 0, 0), fr("message020"));
}

QTEST_MAIN(TestDataDashboard)
#include "tst_data_dashboard.moc"
