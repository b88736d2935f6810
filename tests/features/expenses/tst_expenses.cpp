/*
 * Tests expenses, expense reminders and their effect on the cash drawer, each against a fresh data
 * directory. Shop wires one BusinessContext to the two repositories and the ledger. Its
 * fingerprint serialises what they store, so a refused call can be shown to have written nothing.
 * The schedule rules (reminder status, next monthly due date) are checked as data-driven tables.
 * The repositories are then driven through create, delete, purge and payment, including a payment
 * aborted by database triggers and one killed around the commit. init fixes the clock at kNow
 * before every test and cleanup restores it.
 */
#include "app/Clock.h"
#include "app/JsonText.h"
#include "features/cash/services/CashLedger.h"
#include "features/expenses/services/ExpenseRemindersRepository.h"
#include "features/expenses/services/ExpensesRepository.h"
#include "features/expenses/services/ReminderSchedule.h"
#include "store/LocalStore.h"
#include "store/SqliteDatabase.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"
#include "wiring/BusinessContext.h"

#include <QDateTime>
#include <QJsonObject>
#include <QtTest>

#include <ctime>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An hour and a day in milliseconds, the unit of every timestamp here.
constexpr qint64 kHour = 3'600'000;
constexpr qint64 kDay = 24 * kHour;
const qint64 kNow = QDateTime(QDate(2026, 3, 10), QTime(12, 0)).toMSecsSinceEpoch();

// Gives milliseconds for a local date and time of day, midnight unless given; due dates and
// payment times are built with it.
qint64 at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second)).toMSecsSinceEpoch();
}

QJsonObject field(const QJsonArray& records, qsizetype index)
{
    return records.at(index).toObject();
}

// Runs the action and names its failure: the application's key when the failure has one, otherwise
// failureCode, so one refusal column can hold both kinds of name.
QString key(const std::function<void()>& action)
{
    const std::exception_ptr failure = failureOf(action);
    const QString appKey = failureKey(failure);
    return appKey.isEmpty() ? failureCode(failure) : appKey;
}

// One data directory with the drawer wired into its store.
struct Shop
{
    // Members are built in declaration order: the directory first, then the context on its path,
    // then references into the context and the repositories built on them. Reordering them would
    // use a member before it exists.
    TestDataDir dir;
    BusinessContext context { dir.path() };
    LocalStore& store = context.store();
    CashLedger& ledger = context.cashLedger();
    ExpensesRepository expenses { store };
    ExpenseRemindersRepository reminders { store, expenses };

    // What a refused call must leave alone.
    QString fingerprint()
    {
        // As stored, not as cached: a cached copy writes its numbers the way they were given.
        store.invalidateWebCache();
        // Concatenates expenses, reminders and the ledger's movements as JSON text; two equal
        // fingerprints mean none of the three changed.
        return jsonText(store.webLoad(WebKeys::expenses)) + jsonText(store.webLoad(WebKeys::expenseReminders))
            + jsonText(ledger.readWebCash());
    }

    // Creates a reminder in category RENT and returns its id; the fields not passed take the
    // repository's defaults.
    QString remind(const QString& title, double amount, const QString& recurrence, qint64 due)
    {
        return reminders.createReminder({ { QStringLiteral("title"), title }, { QStringLiteral("amount"), amount },
            { QStringLiteral("recurrence"), recurrence }, { QStringLiteral("due_date"), due },
            { QStringLiteral("category"), QStringLiteral("RENT") } });
    }
};

// Makes the store's database refuse, through a second connection, every record that stores a
// payment date: the write after the expense inside a reminder payment fails there.
class PaymentDateBlocker
{
public:
    explicit PaymentDateBlocker(const QString& databasePath)
    {
        // Opens a separate connection on the store's database file, so the triggers live in the
        // database itself and fire on the store's own writes.
        sqlite3_open(databasePath.toUtf8().constData(), &m_db);
        // Matches a record body with a last_paid_at key whose value is not null. A new reminder
        // stored with last_paid_at null still passes, while the reminder written back after
        // payment is aborted with 'blocked'.
        const char* when = "WHEN instr(NEW.body, '\"last_paid_at\":') > 0 "
                           "AND instr(NEW.body, '\"last_paid_at\":null') = 0 "
                           "BEGIN SELECT RAISE(ABORT, 'blocked'); END";
        // Active only when both the insert and the update trigger were created; the test checks
        // this so a blocker that failed to install cannot let the payment pass unnoticed.
        m_active = sqlite3_exec(m_db,
                       (QByteArray("CREATE TRIGGER block_paid_insert BEFORE INSERT ON records ") + when).constData(),
                       nullptr, nullptr, nullptr)
                == SQLITE_OK
            && sqlite3_exec(m_db,
                   (QByteArray("CREATE TRIGGER block_paid_update BEFORE UPDATE ON records ") + when).constData(),
                   nullptr, nullptr, nullptr)
                == SQLITE_OK;
    }
    // Drops both triggers, so the same database accepts payments again once the blocker goes out
    // of scope.
    ~PaymentDateBlocker()
    {
        sqlite3_exec(m_db, "DROP TRIGGER IF EXISTS block_paid_insert; DROP TRIGGER IF EXISTS block_paid_update",
            nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    // Not copyable: a copy would share m_db and close the connection a second time.
    PaymentDateBlocker(const PaymentDateBlocker&) = delete;
    PaymentDateBlocker& operator=(const PaymentDateBlocker&) = delete;
    bool isActive() const { return m_active; }

private:
    sqlite3* m_db = nullptr;
    bool m_active = false;
};

} // namespace

class TestExpenses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Month arithmetic is local time: pin a zone without daylight saving.
        qputenv("TZ", "Africa/Algiers");
        // Makes the C library reread TZ after qputenv changed it.
        tzset();
    }
    // Every test starts at kNow, so stored created_at and last_paid_at values can be compared with
    // it.
    void init() { Clock::setFixed(kNow); }
    void cleanup() { Clock::reset(); }

    void reminderStatus_data()
    {
        // dueIn is the due date relative to kNow. An undefined daysBefore leaves
        // remind_days_before out so the default applies; undefined is used because 0 is itself a
        // value under test.
        QTest::addColumn<qint64>("dueIn");
        QTest::addColumn<QJsonValue>("daysBefore");
        QTest::addColumn<QString>("status");
        const QJsonValue absent(QJsonValue::Undefined);
        // With the default three days, a due date 2.5 days away falls inside the window (due-soon)
        // and one 4 days away falls outside it (upcoming).
        QTest::newRow("due in 2.5 days, default 3") << qint64(60 * kHour) << absent << QStringLiteral("due-soon");
        QTest::newRow("due in 4 days") << 4 * kDay << absent << QStringLiteral("upcoming");
        // A reminder less than a day past due still reads due-soon; from a full day late (24
        // hours, and 25) it is overdue.
        QTest::newRow("due 12 hours ago") << -12 * kHour << absent << QStringLiteral("due-soon");
        QTest::newRow("due 25 hours ago") << -25 * kHour << absent << QStringLiteral("overdue");
        QTest::newRow("exactly a day ago") << -kDay << absent << QStringLiteral("overdue");
        // With zero days before, only a due time already reached counts as due-soon; one hour
        // ahead is still upcoming.
        QTest::newRow("0 days, due in 1 hour") << kHour << QJsonValue(0) << QStringLiteral("upcoming");
        QTest::newRow("0 days, due now") << qint64(0) << QJsonValue(0) << QStringLiteral("due-soon");
        QTest::newRow("10 days, due in 9.5") << 9 * kDay + 12 * kHour << QJsonValue(10) << QStringLiteral("due-soon");
    }
    void reminderStatus()
    {
        QFETCH(qint64, dueIn);
        QFETCH(QJsonValue, daysBefore);
        QFETCH(QString, status);
        QJsonObject reminder { { QStringLiteral("due_date"), kNow + dueIn } };
        if (!daysBefore.isUndefined())
            reminder.insert(QStringLiteral("remind_days_before"), daysBefore);
        QCOMPARE(ReminderSchedule::reminderStatus(reminder, kNow), status);
    }

    void nextMonthlyDue_data()
    {
        // The rows show the next due date as the first monthly step after both the current due
        // date and the payment, keeping the time of day and clamping to the month's last day.
        QTest::addColumn<qint64>("due");
        QTest::addColumn<qint64>("paid");
        QTest::addColumn<qint64>("next");
        // 31 January clamps to the last day of February: 28 in 2026, and 29 in the leap year 2024.
        QTest::newRow("31 Jan paid 1 Feb") << at(2026, 1, 31, 10) << at(2026, 2, 1, 9) << at(2026, 2, 28, 10);
        QTest::newRow("31 Jan paid 1 Feb, leap year") << at(2024, 1, 31, 10) << at(2024, 2, 1) << at(2024, 2, 29, 10);
        // From 28 February the next is 28 March; only the stored date is passed in, so the earlier
        // 31st is not recovered.
        QTest::newRow("28 Feb paid 1 Mar") << at(2026, 2, 28, 10) << at(2026, 3, 1) << at(2026, 3, 28, 10);
        QTest::newRow("paid early") << at(2026, 5, 15, 9, 30) << at(2026, 5, 10) << at(2026, 6, 15, 9, 30);
        // Paid on 20 April for 15 January: 15 February, March and April all fall on or before the
        // payment, so the next due date is 15 May.
        QTest::newRow("paid months late") << at(2026, 1, 15) << at(2026, 4, 20) << at(2026, 5, 15);
        QTest::newRow("paid on the due day later") << at(2026, 4, 15, 8) << at(2026, 4, 15, 18) << at(2026, 5, 15, 8);
        QTest::newRow("December rolls over") << at(2026, 12, 20, 7) << at(2026, 12, 21) << at(2027, 1, 20, 7);
        // The 45 seconds and 500 milliseconds are dropped, so the next due date is 10:00:00 on 5
        // April.
        QTest::newRow("seconds dropped") << at(2026, 3, 5, 10, 0, 45) + 500 << at(2026, 3, 5) << at(2026, 4, 5, 10);
    }
    void nextMonthlyDue()
    {
        QFETCH(qint64, due);
        QFETCH(qint64, paid);
        QFETCH(qint64, next);
        // Compared as QDateTime so a failure prints readable dates rather than raw milliseconds.
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(ReminderSchedule::nextMonthlyDue(due, paid)),
            QDateTime::fromMSecsSinceEpoch(next));
    }

    void createExpenseStoresAndMovesTheDrawer()
    {
        Shop shop;
        // The title and note are trimmed and a blank note is dropped; with no payment_method the
        // expense is CASH.
        const QString id = shop.expenses.createExpense({ { QStringLiteral("title"), QStringLiteral("  Loyer ") },
            { QStringLiteral("amount"), 15 }, { QStringLiteral("category"), QStringLiteral("RENT") },
            { QStringLiteral("note"), QStringLiteral("   ") } });
        // Moves the clock on one millisecond, so the card expense is the newer one and is listed
        // first.
        Clock::setFixed(kNow + 1);
        const QString cardId = shop.expenses.createExpense({ { QStringLiteral("title"), QStringLiteral("Internet") },
            { QStringLiteral("amount"), 40 }, { QStringLiteral("payment_method"), QStringLiteral("CARD") },
            { QStringLiteral("note"), QStringLiteral(" mars ") } });

        const QJsonArray expenses = shop.expenses.getAllExpenses();
        QCOMPARE(expenses.size(), 2);
        QCOMPARE(field(expenses, 0).value(QStringLiteral("id")).toString(), cardId);
        QCOMPARE(field(expenses, 0).value(QStringLiteral("note")).toString(), QStringLiteral("mars"));
        const QJsonObject cash = field(expenses, 1);
        QCOMPARE(cash.value(QStringLiteral("title")).toString(), QStringLiteral("Loyer"));
        QCOMPARE(cash.value(QStringLiteral("payment_method")).toString(), QStringLiteral("CASH"));
        QVERIFY(!cash.contains(QStringLiteral("note")));
        QCOMPARE(cash.value(QStringLiteral("created_at")).toInteger(), kNow);

        // The card expense moves nothing.
        QJsonArray ledger = shop.ledger.readWebCash();
        QCOMPARE(ledger.size(), 1);
        // The cash movement's id carries the expense id and its effect in hundredths before and
        // after: 0 to -1500 for 15 on insert, and -1500 to 0 on delete.
        QCOMPARE(field(ledger, 0).value(QStringLiteral("id")).toString(),
            QStringLiteral("expense:") + id + QStringLiteral(":0:-1500"));
        QCOMPARE(field(ledger, 0).value(QStringLiteral("amount_minor")).toInteger(), -1500);
        QCOMPARE(field(ledger, 0).value(QStringLiteral("reason")).toString(), QStringLiteral("insert"));

        // Deleting both adds only the cash expense's reversal: two movements in all, and the
        // balance is back to 0.
        shop.expenses.deleteExpense(id);
        shop.expenses.deleteExpense(cardId);
        ledger = shop.ledger.readWebCash();
        QCOMPARE(ledger.size(), 2);
        QCOMPARE(field(ledger, 1).value(QStringLiteral("id")).toString(),
            QStringLiteral("expense:") + id + QStringLiteral(":-1500:0"));
        QCOMPARE(field(ledger, 1).value(QStringLiteral("reason")).toString(), QStringLiteral("delete"));
        QCOMPARE(shop.ledger.balanceMinor(), 0);
        QVERIFY(shop.expenses.getAllExpenses().isEmpty());
    }

    void createExpenseRefusals_data()
    {
        QTest::addColumn<QJsonObject>("input");
        QTest::addColumn<QString>("refusal");
        // The default method is a null QJsonValue and is left out, so those rows fall back to
        // CASH.
        const auto input = [](const QJsonValue& title, const QJsonValue& amount, const QJsonValue& method = {}) {
            QJsonObject out { { QStringLiteral("title"), title }, { QStringLiteral("amount"), amount } };
            if (!method.isNull())
                out.insert(QStringLiteral("payment_method"), method);
            return out;
        };
        QTest::newRow("blank title") << input(QStringLiteral("  "), 10) << QStringLiteral("message133");
        QTest::newRow("title not a text") << input(5, 10) << QStringLiteral("message133");
        QTest::newRow("amount 0") << input(QStringLiteral("Loyer"), 0) << QStringLiteral("message134");
        QTest::newRow("negative amount") << input(QStringLiteral("Loyer"), -3) << QStringLiteral("message134");
        QTest::newRow("amount as text") << input(QStringLiteral("Loyer"), QStringLiteral("12"))
                                        << QStringLiteral("message134");
        // Both title and amount are bad; the title's refusal wins, so the title is checked first.
        QTest::newRow("title checked first") << input(QString(), 0) << QStringLiteral("message133");
        // The drawer could not hold it: refused before any write, which the ledger would block on.
        QTest::newRow("cash beyond hundredths")
            << input(QStringLiteral("Loyer"), 1e16) << QStringLiteral("cash.invalid");
        QTest::newRow("card beyond the limit")
            << input(QStringLiteral("Loyer"), 1e16, QStringLiteral("CARD")) << QStringLiteral("input.amountTooLarge");
        QTest::newRow("method DEBT") << input(QStringLiteral("Loyer"), 5, QStringLiteral("DEBT"))
                                     << QStringLiteral("input.unknownChoice");
    }
    void createExpenseRefusals()
    {
        QFETCH(QJsonObject, input);
        QFETCH(QString, refusal);
        Shop shop;
        // The fingerprint taken before the refused call must equal the one taken after.
        const QString before = shop.fingerprint();
        QCOMPARE(key([&] { shop.expenses.createExpense(input); }), refusal);
        QCOMPARE(shop.fingerprint(), before);
    }

    // Older data: an expense without a method was paid in cash, and its deletion puts it back.
    void methodlessExpenseDeletedGivesTheAmountBack()
    {
        Shop shop;
        // Saved straight into the store with no payment_method.
        shop.store.webSave(WebKeys::expenses,
            { QJsonObject { { QStringLiteral("id"), QStringLiteral("old") },
                { QStringLiteral("title"), QStringLiteral("Ancien") }, { QStringLiteral("amount"), 25.5 },
                { QStringLiteral("created_at"), 1000 } } });
        const qint64 before = shop.ledger.balanceMinor();
        shop.expenses.deleteExpense(QStringLiteral("old"));
        // 25.5 returns as 2550 hundredths, credited back even though the record names no method.
        QCOMPARE(shop.ledger.balanceMinor() - before, 2550);
        const QJsonObject last = shop.ledger.readWebCash().last().toObject();
        QCOMPARE(last.value(QStringLiteral("reason")).toString(), QStringLiteral("delete"));
    }

    void purgeReversesEveryCashExpense()
    {
        Shop shop;
        // Cash expenses of 1 to 5 total 15, hence -1500 in the drawer; the card expense of 9 does
        // not touch it.
        for (int i = 1; i <= 5; ++i)
            shop.expenses.createExpense(
                { { QStringLiteral("title"), QStringLiteral("Frais %1").arg(i) }, { QStringLiteral("amount"), i } });
        shop.expenses.createExpense({ { QStringLiteral("title"), QStringLiteral("Carte") },
            { QStringLiteral("amount"), 9 }, { QStringLiteral("payment_method"), QStringLiteral("CARD") } });
        QCOMPARE(shop.ledger.balanceMinor(), -1500);

        // The purge reports all six expenses removed but reverses only the five cash ones,
        // bringing the balance back to 0.
        QCOMPARE(shop.expenses.purgeExpensesHistory().value(QStringLiteral("expenses")).toInt(), 6);
        QVERIFY(shop.expenses.getAllExpenses().isEmpty());
        int reversals = 0;
        for (const QJsonValue& movement : shop.ledger.readWebCash())
            reversals += movement.toObject().value(QStringLiteral("reason")).toString() == QLatin1String("delete");
        QCOMPARE(reversals, 5);
        QCOMPARE(shop.ledger.balanceMinor(), 0);
    }

    void totalIsExactAndBoundsAreInclusive()
    {
        Shop shop;
        // Uses card expenses so the drawer plays no part; the clock set before each write becomes
        // its created_at.
        const auto spend = [&](qint64 when, double amount) {
            Clock::setFixed(when);
            shop.expenses.createExpense({ { QStringLiteral("title"), QStringLiteral("x") },
                { QStringLiteral("amount"), amount }, { QStringLiteral("payment_method"), QStringLiteral("CARD") } });
        };
        spend(1000, 0.1);
        spend(2000, 0.2);
        spend(3000, 10);
        QCOMPARE(shop.expenses.getTotalExpenses(), 10.3);
        // Both bounds are inclusive. 1000 to 2000 takes 0.1 and 0.2, and 2000 to 3000 takes 0.2
        // and 10, while 1001 to 2999 keeps only 0.2.
        QCOMPARE(shop.expenses.getTotalExpenses(1000, 2000), 0.3);
        QCOMPARE(shop.expenses.getTotalExpenses(2000, 3000), 10.2);
        QCOMPARE(shop.expenses.getTotalExpenses(1001, 2999), 0.2);
        // With either bound missing, the whole total of 10.3 is expected, including the expenses
        // outside the bound that was given.
        QCOMPARE(shop.expenses.getTotalExpenses(2000, std::nullopt), 10.3);
        QCOMPARE(shop.expenses.getTotalExpenses(std::nullopt, 1000), 10.3);
    }

    void createReminderDefaultsAndOrder()
    {
        Shop shop;
        // No category, recurrence or remind_days_before is given, so the defaults show on the
        // stored record.
        const QString late = shop.reminders.createReminder({ { QStringLiteral("title"), QStringLiteral(" Loyer ") },
            { QStringLiteral("amount"), 30000 }, { QStringLiteral("due_date"), kNow + 5 * kDay } });
        const QString soon = shop.remind(QStringLiteral("Électricité"), 4200, QStringLiteral("monthly"), kNow + kDay);

        const QJsonArray stored = shop.store.webLoad(WebKeys::expenseReminders);
        QCOMPARE(field(stored, 0).value(QStringLiteral("id")).toString(), soon); // newest created first
        const QJsonObject reminder = field(stored, 1);
        QCOMPARE(reminder.value(QStringLiteral("title")).toString(), QStringLiteral("Loyer"));
        QCOMPARE(reminder.value(QStringLiteral("category")).toString(), QStringLiteral("OTHER"));
        QCOMPARE(reminder.value(QStringLiteral("recurrence")).toString(), QStringLiteral("once"));
        QCOMPARE(reminder.value(QStringLiteral("remind_days_before")).toInt(), 3);
        QVERIFY(reminder.value(QStringLiteral("last_paid_at")).isNull());
        QCOMPARE(reminder.value(QStringLiteral("created_at")).toInteger(), kNow);

        const QJsonArray listed = shop.reminders.getAllReminders();
        QCOMPARE(field(listed, 0).value(QStringLiteral("id")).toString(), soon); // earliest due first
        QCOMPARE(field(listed, 1).value(QStringLiteral("id")).toString(), late);

        shop.reminders.deleteReminder(soon);
        QCOMPARE(shop.reminders.getAllReminders().size(), 1);
    }

    void createReminderRefusals_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QString>("refusal");
        // Each row changes one field of the valid base reminder built in createReminderRefusals.
        const auto row = [](const char* name, const QString& fieldName, const QJsonValue& value, const char* refusal) {
            QTest::newRow(name) << QJsonObject { { fieldName, value } } << QString::fromLatin1(refusal);
        };
        row("blank title", QStringLiteral("title"), QStringLiteral(" "), "message022");
        row("amount 0", QStringLiteral("amount"), 0, "cash.invalid");
        row("amount as text", QStringLiteral("amount"), QStringLiteral("5"), "cash.invalid");
        row("amount beyond hundredths", QStringLiteral("amount"), 1e16, "cash.invalid");
        row("due date 0", QStringLiteral("due_date"), 0, "product.expiryInvalid");
        row("due date missing", QStringLiteral("due_date"), QJsonValue::Null, "product.expiryInvalid");
        // The base uses 90 days before, so 90 is accepted and 91 refused; fractions and negatives
        // are refused too.
        row("91 days before", QStringLiteral("remind_days_before"), 91, "product.expiryInvalid");
        row("2.5 days before", QStringLiteral("remind_days_before"), 2.5, "product.expiryInvalid");
        row("-1 days before", QStringLiteral("remind_days_before"), -1, "product.expiryInvalid");
        row("weekly", QStringLiteral("recurrence"), QStringLiteral("weekly"), "message022");
        // Checked in order: the title before the amount, the amount before the date.
        QTest::newRow("title before amount") << QJsonObject { { QStringLiteral("title"), QString() },
            { QStringLiteral("amount"), 0 } } << QStringLiteral("message022");
        // Amount -1 and due date 0 are both bad; cash.invalid shows the amount is checked before
        // the date.
        QTest::newRow("amount before date")
            << QJsonObject { { QStringLiteral("amount"), -1 }, { QStringLiteral("due_date"), 0 } }
            << QStringLiteral("cash.invalid");
        // 91 days and an unknown recurrence are both bad; the date-range key wins.
        QTest::newRow("date before recurrence") << QJsonObject { { QStringLiteral("remind_days_before"), 91 },
            { QStringLiteral("recurrence"), QStringLiteral("x") } }
                                                << QStringLiteral("product.expiryInvalid");
    }
    void createReminderRefusals()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QString, refusal);
        Shop shop;
        // A base that passes every check; the row's fields overwrite it, so each row fails on its
        // own fields alone.
        QJsonObject input { { QStringLiteral("title"), QStringLiteral("Loyer") }, { QStringLiteral("amount"), 100 },
            { QStringLiteral("due_date"), kNow }, { QStringLiteral("remind_days_before"), 90 } };
        for (auto it = changes.begin(); it != changes.end(); ++it)
            input.insert(it.key(), it.value());
        const QString before = shop.fingerprint();
        QCOMPARE(key([&] { shop.reminders.createReminder(input); }), refusal);
        QCOMPARE(shop.fingerprint(), before);
    }

    void payingAOnceReminderByCard()
    {
        Shop shop;
        const QString id = shop.remind(QStringLiteral("Assurance"), 800, QStringLiteral("once"), kNow + kDay);
        // Paid by card, a once reminder disappears, and its expense copies the title, category and
        // amount with no note.
        shop.reminders.markPaid(id, QStringLiteral("CARD"));

        QVERIFY(shop.reminders.getAllReminders().isEmpty());
        const QJsonArray expenses = shop.expenses.getAllExpenses();
        QCOMPARE(expenses.size(), 1);
        const QJsonObject expense = field(expenses, 0);
        QCOMPARE(expense.value(QStringLiteral("payment_method")).toString(), QStringLiteral("CARD"));
        QCOMPARE(expense.value(QStringLiteral("title")).toString(), QStringLiteral("Assurance"));
        QCOMPARE(expense.value(QStringLiteral("category")).toString(), QStringLiteral("RENT"));
        QCOMPARE(expense.value(QStringLiteral("amount")).toDouble(), 800.0);
        QVERIFY(!expense.contains(QStringLiteral("note")));
        // A card payment leaves the ledger with no movement at all.
        QVERIFY(shop.ledger.readWebCash().isEmpty());
    }

    void payingAMonthlyReminderInCashMovesIt()
    {
        Shop shop;
        // Due on 31 March, it moves to 30 April at the same hour; 300.5 paid in cash leaves -30050
        // hundredths.
        const qint64 due = at(2026, 3, 31, 10);
        const QString id = shop.remind(QStringLiteral("Loyer"), 300.5, QStringLiteral("monthly"), due);
        shop.reminders.markPaid(id);

        const QJsonObject moved = field(shop.reminders.getAllReminders(), 0);
        QCOMPARE(moved.value(QStringLiteral("due_date")).toInteger(), at(2026, 4, 30, 10));
        QCOMPARE(moved.value(QStringLiteral("last_paid_at")).toInteger(), kNow);
        QCOMPARE(shop.ledger.balanceMinor(), -30050);
        QCOMPARE(shop.expenses.getAllExpenses().size(), 1);
        // Expenses and reminders stay on this installation: nothing goes to the sync outbox.
        QVERIFY(shop.store.webLoad(WebKeys::outboxOperations).isEmpty());
    }

    void refusedPaymentsChangeNothing()
    {
        Shop shop;
        // A reminder from elsewhere whose amount the drawer cannot hold.
        shop.store.webSave(WebKeys::expenseReminders,
            { QJsonObject { { QStringLiteral("id"), QStringLiteral("huge") },
                { QStringLiteral("title"), QStringLiteral("Énorme") }, { QStringLiteral("amount"), 1e16 },
                { QStringLiteral("recurrence"), QStringLiteral("monthly") }, { QStringLiteral("due_date"), kNow } } });
        const QString before = shop.fingerprint();
        QCOMPARE(key([&] { shop.reminders.markPaid(QStringLiteral("huge")); }), QStringLiteral("cash.invalid"));
        QCOMPARE(key([&] { shop.reminders.markPaid(QStringLiteral("gone")); }), QStringLiteral("message022"));
        // The huge reminder paid with DEBT is refused as an unknown choice, so the method is
        // checked before the amount.
        QCOMPARE(key([&] { shop.reminders.markPaid(QStringLiteral("huge"), QStringLiteral("DEBT")); }),
            QStringLiteral("input.unknownChoice"));
        // None of the three refusals changed expenses, reminders or the ledger.
        QCOMPARE(shop.fingerprint(), before);
    }

    // The reminder's write fails after the expense was written: neither stays.
    void paymentFailingMidwayLeavesNoExpense()
    {
        Shop shop;
        const QString id = shop.remind(QStringLiteral("Loyer"), 500, QStringLiteral("monthly"), kNow);
        // Lets the drawer make its own first write before the fingerprint, as the matching call
        // does in aPaymentKilledMidwayIsWholeOrAbsent, so the comparison covers only the payment's
        // writes.
        shop.ledger.balanceMinor();
        const QString before = shop.fingerprint();
        {
            // The blocker's scope ends at the closing brace, which drops the triggers before the
            // state is checked and the payment retried.
            PaymentDateBlocker blocker(shop.dir.databasePath());
            QVERIFY(blocker.isActive());
            // Checks only that markPaid fails, not which key it fails with.
            QVERIFY(failureOf([&] { shop.reminders.markPaid(id); }));
        }
        QCOMPARE(shop.fingerprint(), before);
        QVERIFY(shop.expenses.getAllExpenses().isEmpty());
        QCOMPARE(shop.ledger.balanceMinor(), 0);

        // And once the store accepts it, the payment goes through whole.
        shop.reminders.markPaid(id);
        QCOMPARE(shop.expenses.getAllExpenses().size(), 1);
        // 500 paid in cash leaves -50000 hundredths.
        QCOMPARE(shop.ledger.balanceMinor(), -50000);
    }

    // A process killed while the payment commits (inside SQLite's commit hook) or right after it:
    // the next start finds the reminder unpaid with no expense, or paid, moved and in the drawer.
    void aPaymentKilledMidwayIsWholeOrAbsent_data()
    {
        QTest::addColumn<bool>("killedBeforeCommit");
        QTest::newRow("killed inside the commit") << true;
        QTest::newRow("killed right after it") << false;
    }
    void aPaymentKilledMidwayIsWholeOrAbsent()
    {
        QFETCH(bool, killedBeforeCommit);
        // The directory outlives every context below, so the parent can reopen what the child
        // wrote.
        TestDataDir dir;
        const qint64 due = at(2026, 3, 15, 9, 30);
        QString id;
        {
            BusinessContext context(dir.path());
            ExpensesRepository expenses(context.store());
            id = ExpenseRemindersRepository(context.store(), expenses)
                     .createReminder({ { QStringLiteral("title"), QStringLiteral("Loyer") },
                         { QStringLiteral("amount"), 250 }, { QStringLiteral("recurrence"), QStringLiteral("monthly") },
                         { QStringLiteral("due_date"), due } });
            context.cashLedger().balanceMinor(); // the drawer's own first write is not the payment's
        }
        // The child inherits the clock fixed at kNow by init, so a committed payment records
        // last_paid_at as kNow.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            BusinessContext context(dir.path());
            context.store().ensureReady();
            // The probe is called before and after the commit; when its flag matches the row's,
            // the child ends at once with code 7.
            context.store().database().setCommitProbe([killedBeforeCommit](bool beforeCommit) {
                if (beforeCommit == killedBeforeCommit)
                    _exit(7);
            });
            ExpensesRepository expenses(context.store());
            ExpenseRemindersRepository(context.store(), expenses).markPaid(id);
            // _exit skips destructors and exit handlers, as a killed process would. Reaching it
            // with 0 means the probe never fired, which the parent rejects.
            _exit(0);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        // Code 7 shows the child died at the chosen point rather than returning normally.
        QCOMPARE(WEXITSTATUS(status), 7);

        // A fresh context reads only what reached the database file.
        BusinessContext context(dir.path());
        ExpensesRepository expenses(context.store());
        const QJsonObject reminder = field(ExpenseRemindersRepository(context.store(), expenses).getAllReminders(), 0);
        const qsizetype stored = expenses.getAllExpenses().size();
        const qint64 balance = context.cashLedger().balanceMinor();
        // Before the commit nothing holds: no expense, no cash movement, and the reminder keeps
        // its due date and null last_paid_at.
        if (killedBeforeCommit) {
            QCOMPARE(stored, 0);
            QCOMPARE(balance, 0);
            QCOMPARE(reminder.value(QStringLiteral("due_date")).toInteger(), due);
            QVERIFY(reminder.value(QStringLiteral("last_paid_at")).isNull());
        } else {
            // After the commit everything holds: one expense, -25000 hundredths for 250, and the
            // due date moved from 15 March to 15 April at 9:30.
            QCOMPARE(stored, 1);
            QCOMPARE(balance, -25000);
            QCOMPARE(reminder.value(QStringLiteral("due_date")).toInteger(), at(2026, 4, 15, 9, 30));
            QCOMPARE(reminder.value(QStringLiteral("last_paid_at")).toInteger(), kNow);
        }
    }
};

// QTEST_GUILESS_MAIN runs the slots with a core application and no GUI; the moc include covers the
// Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TestExpenses)
#include "tst_expenses.moc"
