/*
 * Drives the expenses screen through a test environment in French, with the clock fixed for each
 * test. It checks the expense list, the reminders and their dialogs, and what each change does to
 * the cash drawer. ExpensesFixture opens the screen through the router and waits for its first
 * load; andWaitReload connects a spy before an action so that the reload a successful change
 * starts is awaited. Notices are read from the shared modal as title|message, either at once or,
 * with awaitNotice, once they appear. Records are seeded inside the local data lock, and dialog
 * answers are set in advance through DialogHost.
 */
#include "app/Clock.h"
#include "app/CurrencyFormat.h"
#include "app/DataLock.h"
#include "app/DateFormat.h"
#include "app/Translator.h"
#include "features/cash/services/CashLedger.h"
#include "features/expenses/ui/ExpenseCard.h"
#include "features/expenses/ui/ExpenseCategoryPicker.h"
#include "features/expenses/ui/ExpensesScreen.h"
#include "features/expenses/ui/ExpensesScreens.h"
#include "features/expenses/ui/NewExpenseDialog.h"
#include "features/expenses/ui/NewReminderDialog.h"
#include "features/expenses/ui/ReminderRow.h"
#include "services/ProtectedServices.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/ChoiceButtons.h"
#include "shell/kit/Input.h"
#include "shell/kit/Modal.h"
#include "shell/navigation/AppHeader.h"
#include "shell/navigation/DialogHost.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/Router.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "support/ui/ScreenTestEnvironment.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <ctime>

namespace {

// One hour and one day in milliseconds, used to place records around kNow.
constexpr qint64 kHour = 3'600'000;
constexpr qint64 kDay = 24 * kHour;
// The clock every test runs at, set in init(); expense and reminder times are offsets from it.
const qint64 kNow = QDateTime(QDate(2026, 3, 10), QTime(12, 0)).toMSecsSinceEpoch();

QString fr(const char* key)
{
    return Translator::translate(Language::French, QString::fromLatin1(key));
}

// A stored expense; category and method default to OTHER and CASH.
QJsonObject storedExpense(const QString& id, const QString& title, double amount, qint64 at,
    const QString& category = QStringLiteral("OTHER"), const QString& method = QStringLiteral("CASH"))
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("title"), title }, { QStringLiteral("amount"), amount },
        { QStringLiteral("category"), category }, { QStringLiteral("payment_method"), method },
        { QStringLiteral("created_at"), at } };
}

// A stored reminder of 100 in the RENT category that warns 3 days before its due date and has
// never been paid.
QJsonObject storedReminder(const QString& id, const QString& title, qint64 due, const QString& recurrence)
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("title"), title }, { QStringLiteral("amount"), 100 },
        { QStringLiteral("category"), QStringLiteral("RENT") }, { QStringLiteral("recurrence"), recurrence },
        { QStringLiteral("due_date"), due }, { QStringLiteral("remind_days_before"), 3 },
        { QStringLiteral("last_paid_at"), QJsonValue::Null }, { QStringLiteral("created_at"), kNow } };
}

// The expenses screen opened through the navigation on a fresh shop.
struct ExpensesFixture
{
    // Each fixture starts in French, left to right, with no pending answer, and registers the
    // expenses routes before open() pushes "/expenses".
    ExpensesFixture()
    {
        setTranslationLanguage(QStringLiteral("fr"));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        DialogHost::clearNextAnswer();
        registerExpensesScreens(env.context());
    }

    // Writes a record list inside the data lock and waits for the write; key and records are
    // captured by value for the job.
    void seed(const QString& key, const QJsonArray& records)
    {
        LocalStore& store = env.business().store();
        withLocalDataLock([&store, key, records] { store.webSave(key, records); }).waitForFinished();
    }

    // Navigates to the screen and waits for its first load; null when the route shows another
    // screen type.
    ExpensesScreen* open()
    {
        env.frame().navigation()->router().push(QStringLiteral("/expenses"));
        screen = qobject_cast<ExpensesScreen*>(env.frame().navigation()->currentScreen());
        if (screen)
            reloaded();
        return screen;
    }

    // Reloads the current screen and reports whether loaded arrives within five seconds; the spy
    // is connected first so the signal is not missed.
    bool reloaded()
    {
        QSignalSpy spy(screen, &ExpensesScreen::loaded);
        screen->reload();
        return spy.wait(5000);
    }

    // Runs `action` and waits for the reload a successful change starts.
    template <typename Action> bool andWaitReload(Action action)
    {
        QSignalSpy spy(screen, &ExpensesScreen::loaded);
        action();
        return spy.wait(5000);
    }

    // Clears the field and types key by key, so the field's input filter sees each character:
    // "12a,5x0" ends as "12,50".
    void type(Input* input, const QString& text)
    {
        input->lineEdit()->clear();
        QTest::keyClicks(input->lineEdit(), text);
    }

    // Title and message of the visible modal joined by '|', or an empty string when none is shown.
    QString shownNotice()
    {
        Modal* modal = env.frame().dialogs()->modal();
        if (!modal->isVisible())
            return {};
        auto* title = modal->findChild<QLabel*>(QStringLiteral("dialogTitle"));
        auto* message = modal->findChild<QLabel*>(QStringLiteral("dialogMessage"));
        return (title ? title->text() : QString()) + u'|' + (message ? message->text() : QString());
    }

    // The notice shown after a call that ends later.
    QString awaitNotice()
    {
        // Polls for the modal for up to five seconds; the "no notice" text makes a timeout plain
        // in the failing comparison.
        if (!QTest::qWaitFor([this] { return env.frame().dialogs()->modal()->isVisible(); }, 5000))
            return QStringLiteral("no notice");
        return shownNotice();
    }

    void dismissNotice()
    {
        // Clicks the modal's OK button when it has one; otherwise does nothing.
        if (auto* ok = env.frame().dialogs()->modal()->findChild<Button*>(QStringLiteral("dialogOk")))
            QTest::mouseClick(ok, Qt::LeftButton);
    }

    // Drawer balance in minor units; cash expenses make it negative on a fresh shop.
    qint64 drawerMinor() { return env.business().cashLedger().balanceMinor(); }

    ScreenTestEnvironment env;
    ExpensesScreen* screen = nullptr;
};

} // namespace

class TestExpensesScreen : public QObject
{
    Q_OBJECT

private slots:
    // Sets the zone once and makes the C library read it, so local times follow it.
    void initTestCase()
    {
        qputenv("TZ", "Africa/Algiers");
        tzset();
    }
    void init() { Clock::setFixed(kNow); }
    void cleanup()
    {
        DialogHost::clearNextAnswer();
        Clock::reset();
    }

    void emptyShopShowsEmptyStatesAndTheHeader()
    {
        // A fresh shop shows a zero total, both empty states and no error, under the screen's own
        // header title and subtitle.
        ExpensesFixture f;
        ExpensesScreen* screen = f.open();
        QVERIFY(screen);
        QVERIFY(!screen->showsError());
        QCOMPARE(screen->totalText(), formatCurrency(0));
        QVERIFY(screen->showsNoReminders());
        QVERIFY(screen->showsNoExpenses());
        AppHeader* header = f.env.frame().navigation()->currentHeader();
        QCOMPARE(header->title(), fr("message122"));
        QCOMPARE(header->subtitle(), fr("message123"));
    }

    // Keyboard only: Enter saves from any field, the dialog starts over after a save.
    void newExpenseIsSavedWithEnterAndTheDialogResets()
    {
        ExpensesFixture f;
        ExpensesScreen* screen = f.open();
        NewExpenseDialog* dialog = screen->expenseDialog();
        // Return on the focused add button opens the dialog with cash and the OTHER category
        // chosen.
        screen->addExpenseButton()->setFocus();
        QTest::keyClick(screen->addExpenseButton(), Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->methodChoice()->current(), QStringLiteral("CASH"));
        QCOMPARE(dialog->categoryPicker()->current(), QStringLiteral("OTHER"));

        // The surrounding spaces are trimmed on save: the card shows the title without them.
        f.type(dialog->titleInput(), QStringLiteral("  Loyer du local "));
        // Letters are dropped as they are typed and the comma stays as the decimal mark.
        f.type(dialog->amountInput(), QStringLiteral("12a,5x0"));
        QCOMPARE(dialog->amountInput()->text(), QStringLiteral("12,50"));
        QTest::mouseClick(dialog->categoryPicker()->chip(QStringLiteral("RENT")), Qt::LeftButton);
        f.type(dialog->noteInput(), QStringLiteral("mars"));
        // Enter in the note field saves the whole form.
        QVERIFY(f.andWaitReload([&] { QTest::keyClick(dialog->noteInput()->lineEdit(), Qt::Key_Return); }));

        // After the save the dialog is closed and reset to empty fields and the default category.
        QVERIFY(!dialog->isVisible());
        QVERIFY(dialog->titleInput()->text().isEmpty());
        QVERIFY(dialog->amountInput()->text().isEmpty());
        QCOMPARE(dialog->categoryPicker()->current(), QStringLiteral("OTHER"));
        // "12,50" is 12.50, as in the drawer's fields, not 12.
        QCOMPARE(screen->totalText(), formatCurrency(12.5));
        // A cash expense of 12.50 takes 1250 minor units out of the empty drawer.
        QCOMPARE(f.drawerMinor(), -1250);
        const QList<ExpenseCard*> cards = screen->expenseCards();
        QCOMPARE(cards.size(), 1);
        // Card texts in order: title, category label, date line, note line, amount.
        QCOMPARE(cards.first()->texts(),
            (QStringList { QStringLiteral("Loyer du local"), fr("message108"),
                fr("message115") + u' ' + formatDate(kNow), fr("message116") + QStringLiteral(" mars"),
                formatCurrency(12.5) }));

        // A card expense leaves the drawer alone.
        dialog->open();
        f.type(dialog->titleInput(), QStringLiteral("Internet"));
        f.type(dialog->amountInput(), QStringLiteral("30"));
        QTest::mouseClick(dialog->methodChoice()->button(QStringLiteral("CARD")), Qt::LeftButton);
        QVERIFY(f.andWaitReload([&] { QTest::mouseClick(dialog->saveButton(), Qt::LeftButton); }));
        QCOMPARE(screen->expenseCards().size(), 2);
        QCOMPARE(f.drawerMinor(), -1250);
        // The total adds both methods: 12.5 + 30.
        QCOMPARE(screen->totalText(), formatCurrency(42.5));
    }

    void refusedExpenseKeepsTheDialogAndEscapeCloses()
    {
        ExpensesFixture f;
        ExpensesScreen* screen = f.open();
        NewExpenseDialog* dialog = screen->expenseDialog();
        dialog->open();
        // A missing title is refused with one message, and an amount of only a comma with another.
        f.type(dialog->amountInput(), QStringLiteral("20"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QCOMPARE(f.awaitNotice(), fr("message022") + u'|' + fr("message133"));
        f.dismissNotice();
        f.type(dialog->titleInput(), QStringLiteral("Loyer"));
        f.type(dialog->amountInput(), QStringLiteral(","));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QCOMPARE(f.awaitNotice(), fr("message022") + u'|' + fr("message134"));
        f.dismissNotice();
        // The refused saves leave the dialog open with what was typed.
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->titleInput()->text(), QStringLiteral("Loyer"));

        // Escape closes the dialog without saving, so the reload finds no expense.
        QTest::keyClick(dialog->titleInput()->lineEdit(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QVERIFY(f.reloaded());
        QVERIFY(screen->expenseCards().isEmpty());
    }

    void newReminderDialogFiltersResetsAndSaves()
    {
        ExpensesFixture f;
        ExpensesScreen* screen = f.open();
        NewReminderDialog* dialog = screen->reminderDialog();
        QTest::mouseClick(screen->addReminderButton(), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        // Monthly is the default recurrence.
        QCOMPARE(dialog->recurrenceChoice()->current(), QStringLiteral("monthly"));
        f.type(dialog->titleInput(), QStringLiteral("Electricite"));
        f.type(dialog->amountInput(), QStringLiteral("4200"));
        // The date field keeps only digits and dashes: "2026/03-1x2" becomes "202603-12".
        f.type(dialog->dateInput(), QStringLiteral("2026/03-1x2"));
        QCOMPARE(dialog->dateInput()->text(), QStringLiteral("202603-12"));
        // The days field keeps digits, at most two: "1a23" becomes "12".
        f.type(dialog->daysInput(), QStringLiteral("1a23"));
        QCOMPARE(dialog->daysInput()->text(), QStringLiteral("12"));

        // Not a calendar day: refused before anything is called.
        f.type(dialog->dateInput(), QStringLiteral("2026-02-30"));
        QTest::keyClick(dialog->dateInput()->lineEdit(), Qt::Key_Return);
        // Read at once with shownNotice, because the date is checked on the spot before any
        // service call.
        QCOMPARE(f.shownNotice(), fr("message020") + u'|' + fr("product.expiryInvalid"));
        f.dismissNotice();

        f.type(dialog->dateInput(), QStringLiteral("2026-03-12"));
        // An empty days field is saved as the default of 3.
        f.type(dialog->daysInput(), QString());
        QVERIFY(f.andWaitReload([&] { QTest::keyClick(dialog->daysInput()->lineEdit(), Qt::Key_Return); }));
        QVERIFY(!dialog->isVisible());
        const QList<ReminderRow*> rows = screen->reminderRows();
        QCOMPARE(rows.size(), 1);
        const QJsonObject reminder = rows.first()->reminder();
        // The due date is midnight at the start of the entered day.
        QCOMPARE(reminder.value(QStringLiteral("due_date")).toInteger(),
            QDateTime(QDate(2026, 3, 12), QTime(0, 0)).toMSecsSinceEpoch());
        QCOMPARE(reminder.value(QStringLiteral("remind_days_before")).toInt(), 3);
        QCOMPARE(reminder.value(QStringLiteral("recurrence")).toString(), QStringLiteral("monthly"));
        // Due two days after the clock time, inside the 3-day warning, so the row reads as due
        // soon.
        QCOMPARE(rows.first()->status(), QStringLiteral("due-soon"));

        // Opened again, it starts empty.
        dialog->titleInput()->setText(QStringLiteral("reste"));
        dialog->close();
        QTest::mouseClick(screen->addReminderButton(), Qt::LeftButton);
        QVERIFY(dialog->titleInput()->text().isEmpty());
        QVERIFY(dialog->dateInput()->text().isEmpty());
        QCOMPARE(dialog->recurrenceChoice()->current(), QStringLiteral("monthly"));
        dialog->close();
    }

    void remindersShowStatusInDueOrderWithOnePayRowOpen()
    {
        ExpensesFixture f;
        // Seeded out of order; rows come back sorted by due date, the overdue one first.
        f.seed(WebKeys::expenseReminders,
            { storedReminder(
                  QStringLiteral("r-later"), QStringLiteral("Assurance"), kNow + 10 * kDay, QStringLiteral("once")),
                storedReminder(
                    QStringLiteral("r-monthly"), QStringLiteral("Loyer"), kNow + 8 * kDay, QStringLiteral("monthly")),
                storedReminder(
                    QStringLiteral("r-soon"), QStringLiteral("Internet"), kNow + kDay, QStringLiteral("monthly")),
                storedReminder(
                    QStringLiteral("r-late"), QStringLiteral("Eau"), kNow - 2 * kDay, QStringLiteral("once")) });
        ExpensesScreen* screen = f.open();
        const QList<ReminderRow*> rows = screen->reminderRows();
        QCOMPARE(rows.size(), 4);
        QVERIFY(!screen->showsNoReminders());
        // The date line is everything after the first line break of the summary.
        const auto dateLine = [](ReminderRow* row) { return row->summaryText().section(u'\n', 1); };
        QCOMPARE(rows.at(0)->summaryText().section(u'\n', 0, 0), QStringLiteral("Eau · ") + formatCurrency(100));
        // A past due date reads overdue, one within the 3 warning days reads due soon, and the
        // others show their recurrence.
        QCOMPARE(dateLine(rows.at(0)), formatDate(kNow - 2 * kDay) + QStringLiteral(" · ") + fr("exp.overdue"));
        QCOMPARE(dateLine(rows.at(1)), formatDate(kNow + kDay) + QStringLiteral(" · ") + fr("exp.dueSoon"));
        QCOMPARE(dateLine(rows.at(2)), formatDate(kNow + 8 * kDay) + QStringLiteral(" · ") + fr("exp.monthly"));
        QCOMPARE(dateLine(rows.at(3)), formatDate(kNow + 10 * kDay) + QStringLiteral(" · ") + fr("exp.once"));

        QTest::mouseClick(rows.at(0)->payButton(), Qt::LeftButton);
        QVERIFY(rows.at(0)->isPayRowOpen());
        QTest::mouseClick(rows.at(0)->methodChoice()->button(QStringLiteral("CARD")), Qt::LeftButton);
        // Opening a second pay row closes the first; cancel closes it as well.
        QTest::mouseClick(rows.at(2)->payButton(), Qt::LeftButton);
        QVERIFY(!rows.at(0)->isPayRowOpen());
        QVERIFY(rows.at(2)->isPayRowOpen());
        QTest::mouseClick(rows.at(2)->cancelPayButton(), Qt::LeftButton);
        QVERIFY(!rows.at(2)->isPayRowOpen());
        // Opened again, cash is chosen first.
        QTest::mouseClick(rows.at(0)->payButton(), Qt::LeftButton);
        QCOMPARE(rows.at(0)->methodChoice()->current(), QStringLiteral("CASH"));
    }

    void payingByCardRemovesAOnceReminderAndLeavesTheDrawer()
    {
        ExpensesFixture f;
        f.seed(WebKeys::expenseReminders,
            { storedReminder(QStringLiteral("r1"), QStringLiteral("Eau"), kNow - kDay, QStringLiteral("once")),
                storedReminder(
                    QStringLiteral("r2"), QStringLiteral("Loyer"), kNow + kDay, QStringLiteral("monthly")) });
        ExpensesScreen* screen = f.open();
        // The first row is the overdue once reminder.
        ReminderRow* row = screen->reminderRows().first();
        QTest::mouseClick(row->payButton(), Qt::LeftButton);
        QTest::mouseClick(row->methodChoice()->button(QStringLiteral("CARD")), Qt::LeftButton);
        QVERIFY(f.andWaitReload([&] { QTest::mouseClick(row->confirmPayButton(), Qt::LeftButton); }));
        // The notice comes around the reload, so it is awaited rather than read at once.
        QCOMPARE(f.awaitNotice(), fr("message076") + u'|' + fr("exp.paid"));
        f.dismissNotice();

        // A paid once reminder is removed and leaves one card expense behind, with the drawer
        // still at 0.
        QCOMPARE(screen->reminderRows().size(), 1);
        QCOMPARE(
            screen->reminderRows().first()->reminder().value(QStringLiteral("id")).toString(), QStringLiteral("r2"));
        QCOMPARE(screen->expenseCards().size(), 1);
        QCOMPARE(screen->expenseCards().first()->expense().value(QStringLiteral("payment_method")).toString(),
            QStringLiteral("CARD"));
        QCOMPARE(f.drawerMinor(), 0);

        // The monthly one in cash moves a month on and takes the money out of the drawer.
        ReminderRow* monthly = screen->reminderRows().first();
        QTest::mouseClick(monthly->payButton(), Qt::LeftButton);
        QVERIFY(f.andWaitReload([&] { QTest::mouseClick(monthly->confirmPayButton(), Qt::LeftButton); }));
        f.dismissNotice();
        // The monthly due date moves one calendar month on from its old due date, and paying in
        // cash takes 100, or 10000 minor units, out of the drawer.
        QCOMPARE(screen->reminderRows().first()->reminder().value(QStringLiteral("due_date")).toInteger(),
            QDateTime::fromMSecsSinceEpoch(kNow + kDay).addMonths(1).toMSecsSinceEpoch());
        QCOMPARE(f.drawerMinor(), -10000);
    }

    void deletionsAskFirst()
    {
        ExpensesFixture f;
        f.seed(WebKeys::expenses,
            { storedExpense(QStringLiteral("e1"), QStringLiteral("Câble"), 25.5, kNow, QStringLiteral("EQUIPMENT")),
                storedExpense(
                    QStringLiteral("e2"), QStringLiteral("Divers"), 5, kNow - kDay, QStringLiteral("GIFTS")) });
        f.seed(WebKeys::expenseReminders,
            { storedReminder(QStringLiteral("r1"), QStringLiteral("Eau"), kNow + kDay, QStringLiteral("once")) });
        ExpensesScreen* screen = f.open();
        QList<ExpenseCard*> cards = screen->expenseCards();
        QCOMPARE(cards.size(), 2);
        // The card says "Équipement" where the dialogs say "Matériel"; an unknown category shows its key.
        QCOMPARE(cards.at(0)->texts().at(1), fr("message113"));
        QCOMPARE(cards.at(1)->texts().at(1), QStringLiteral("GIFTS"));
        QCOMPARE(screen->totalText(), formatCurrency(30.5));

        // A refused confirmation deletes nothing; the manual reload still shows both cards.
        DialogHost::setNextAnswer(false);
        QTest::mouseClick(cards.at(0)->deleteButton(), Qt::LeftButton);
        QVERIFY(f.reloaded());
        QCOMPARE(screen->expenseCards().size(), 2);

        const qint64 before = f.drawerMinor();
        DialogHost::setNextAnswer(true);
        cards = screen->expenseCards();
        // Deleting the first card, the cash expense of 25.50, puts 2550 minor units back in the
        // drawer.
        QVERIFY(f.andWaitReload([&] { QTest::mouseClick(cards.at(0)->deleteButton(), Qt::LeftButton); }));
        QCOMPARE(screen->expenseCards().size(), 1);
        QCOMPARE(f.drawerMinor() - before, 2550);

        DialogHost::setNextAnswer(true);
        ReminderRow* row = screen->reminderRows().first();
        // Deleting a reminder also asks first, and removing the last one brings back the empty
        // state.
        QVERIFY(f.andWaitReload([&] { QTest::mouseClick(row->deleteButton(), Qt::LeftButton); }));
        QVERIFY(screen->reminderRows().isEmpty());
        QVERIFY(screen->showsNoReminders());
    }

    void longHistoryIsLaidOutAsItIsScrolled()
    {
        ExpensesFixture f;
        QJsonArray expenses;
        // Three full pages and five more cards, all paid by card so the drawer stays untouched,
        // one hour apart from newest to oldest.
        const int count = 3 * ExpensesScreen::cardsPerPage + 5;
        for (int i = 0; i < count; ++i)
            expenses.append(storedExpense(QStringLiteral("e%1").arg(i), QStringLiteral("Frais %1").arg(i), 1,
                kNow - i * kHour, QStringLiteral("OTHER"), QStringLiteral("CARD")));
        f.seed(WebKeys::expenses, expenses);
        ExpensesScreen* screen = f.open();
        // The count and total cover every expense while fewer cards are laid out.
        QCOMPARE(screen->expenseCount(), count);
        QVERIFY(screen->expenseCards().size() < count);
        QCOMPARE(screen->totalText(), formatCurrency(count));

        QScrollBar* bar = screen->findChild<QScrollArea*>()->verticalScrollBar();
        // Each round lets layout run, scrolls to the bottom and waits, for at most 20 rounds,
        // until every card exists.
        for (int i = 0; i < 20 && screen->expenseCards().size() < count; ++i) {
            QCoreApplication::processEvents();
            bar->setValue(bar->maximum());
            QTest::qWait(20);
        }
        const QList<ExpenseCard*> cards = screen->expenseCards();
        QCOMPARE(cards.size(), count);
        // Newest first: e0 has the latest time and the last card the oldest.
        QCOMPARE(cards.first()->expense().value(QStringLiteral("id")).toString(), QStringLiteral("e0"));
        QCOMPARE(cards.last()->expense().value(QStringLiteral("id")).toString(), QStringLiteral("e%1").arg(count - 1));
        // A reload (after a change) keeps what was laid out, so the list does not jump back.
        QVERIFY(f.reloaded());
        QCOMPARE(screen->expenseCards().size(), count);
    }

    void aClosedGateShowsTheError()
    {
        ExpensesFixture f;
        // A gate that always answers false wraps the local services, so every call the screen
        // makes is blocked.
        ProtectedServices closed(createLocalServices(f.env.business()), [] { return false; });
        // Built directly with the frame as parent and stored in the fixture so reloaded() acts on
        // it; it is deleted by hand at the end.
        auto* screen = new ExpensesScreen(closed, &f.env.frame());
        f.screen = screen;
        QVERIFY(f.reloaded());
        QVERIFY(screen->showsError());
        QCOMPARE(screen->errorText(), fr("message020") + u'|' + fr("team.dataBlocked"));
        delete screen;
    }

    void arabicLaysOutRightToLeft()
    {
        ExpensesFixture f;
        // Language and direction are switched after the fixture's French setup and restored at the
        // end.
        setTranslationLanguage(QStringLiteral("ar"));
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        f.seed(WebKeys::expenses, { storedExpense(QStringLiteral("e1"), QStringLiteral("كراء"), 10, kNow) });
        ExpensesScreen* screen = f.open();
        QCOMPARE(
            screen->addExpenseButton()->title(), Translator::translate(Language::Arabic, QStringLiteral("message124")));
        // The label of the default category comes from the Arabic catalogue.
        QCOMPARE(screen->expenseCards().first()->texts().at(1),
            Translator::translate(Language::Arabic, QStringLiteral("message114")));
        QCOMPARE(screen->layoutDirection(), Qt::RightToLeft);
        setTranslationLanguage(QStringLiteral("fr"));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
};

QTEST_MAIN(TestExpensesScreen)
#include "tst_expenses_screen.moc"
