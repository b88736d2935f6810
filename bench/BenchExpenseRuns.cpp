/*
 * Times expense writes and the expenses screen's load on a stored shop. expenseWrites creates
 * numbered expenses, then twenty monthly reminders, then pays those reminders in turn, timing each
 * create and each payment. Afterwards it checks that the expense count and the cash balance moved
 * by exactly what the loops predict. expensesScreenLoad repeats the calls the screen makes when
 * shown, and checks that each load returns every stored expense.
 */
#include "BenchRuns.h"
#include "BenchShop.h"
#include "Samples.h"
#include "Stopwatch.h"
#include "app/Clock.h"
#include "features/cash/services/CashRepository.h"
#include "features/expenses/services/ExpenseRemindersRepository.h"
#include "features/expenses/services/ExpensesRepository.h"
#include "store/WebKeys.h"

#include <QJsonObject>

#include <cmath>

namespace {

// A shop keeps a handful of bills to remind; each is paid many times over the months.
constexpr int kBenchReminders = 20;

// Builds expense number index. The amount cycles from 150 to 199 with the index, and the payment
// is CARD when index is a multiple of 3 and CASH otherwise: index 1 gives 151 in cash, index 3
// gives 153 by card.
QJsonObject benchExpense(int index)
{
    return { { QStringLiteral("title"), QStringLiteral("Frais %1").arg(index) },
        { QStringLiteral("amount"), 150 + index % 50 }, { QStringLiteral("category"), QStringLiteral("TRANSPORT") },
        { QStringLiteral("payment_method"), index % 3 == 0 ? QStringLiteral("CARD") : QStringLiteral("CASH") },
        { QStringLiteral("note"), QStringLiteral("Livraison") } };
}

} // namespace

namespace BenchRuns {

QJsonObject expenseWrites(const QString& dataDirectory, int samples)
{
    BenchShop shop(dataDirectory);
    const qint64 expensesBefore = shop.count(WebKeys::expenses);
    const double balanceBefore = shop.call([](ServiceSet& set) { return set.cash->getBalance(); });

    Samples creations;
    // The expected change of the drawer in minor units, kept as an integer so the final comparison
    // is exact.
    qint64 cashMinor = 0;
    for (int i = 0; i < samples; ++i) {
        const QJsonObject input = benchExpense(i);
        Stopwatch clock;
        const QString id = shop.call([input](ServiceSet& set) { return set.expenses->createExpense(input); });
        creations.add(clock.elapsedMs());
        require(!id.isEmpty(), "createExpense answered no id");
        // Only cash expenses leave the drawer: index 1 subtracts 15100, while index 0 and index 3
        // subtract nothing.
        if (input.value(QStringLiteral("payment_method")).toString() == QLatin1String("CASH"))
            cashMinor -= qint64(input.value(QStringLiteral("amount")).toDouble() * 100);
    }

    QStringList reminders;
    // Due dates start now and are spaced one day (86400000 ms) apart.
    for (int i = 0; i < kBenchReminders; ++i) {
        const QJsonObject input { { QStringLiteral("title"), QStringLiteral("Facture %1").arg(i) },
            { QStringLiteral("amount"), 1000 + i }, { QStringLiteral("recurrence"), QStringLiteral("monthly") },
            { QStringLiteral("due_date"), Clock::nowMs() + i * 86400000LL } };
        reminders.append(shop.call([input](ServiceSet& set) { return set.reminders->createReminder(input); }));
    }
    Samples payments;
    for (int i = 0; i < samples; ++i) {
        // Payments cycle over the twenty reminders, so with 200 samples each reminder is paid ten
        // times.
        const QString id = reminders.at(i % kBenchReminders);
        const QString method = i % 2 == 0 ? QStringLiteral("CASH") : QStringLiteral("CARD");
        Stopwatch clock;
        shop.call([id, method](ServiceSet& set) { set.reminders->markPaid(id, method); });
        payments.add(clock.elapsedMs());
        // Even payments are in cash for reminder i % 20, whose amount is 1000 + i % 20: payment 22
        // goes to reminder 2 and subtracts 100200.
        if (i % 2 == 0)
            cashMinor -= (1000 + i % kBenchReminders) * 100;
    }

    const double balance = shop.call([](ServiceSet& set) { return set.cash->getBalance(); });
    // The check expects each markPaid to store one expense besides those created directly, hence
    // twice the samples.
    require(shop.count(WebKeys::expenses) == expensesBefore + 2 * samples, "not every expense was stored");
    // The balance difference is scaled to minor units and rounded before the comparison, so
    // fractional drift in the doubles does not fail the check.
    require(std::llround((balance - balanceBefore) * 100) == cashMinor, "the drawer did not give out the cash");
    return { { QStringLiteral("create"), creations.toJson() }, { QStringLiteral("markPaid"), payments.toJson() } };
}

QJsonObject expensesScreenLoad(const QString& dataDirectory, int samples)
{
    BenchShop shop(dataDirectory);
    const qint64 stored = shop.count(WebKeys::expenses);
    Samples loads;
    for (int i = 0; i < samples; ++i) {
        Stopwatch clock;
        // What the screen asks for in one call when it is shown.
        const auto [expenses, total] = shop.call([](ServiceSet& set) {
            const QJsonArray all = set.expenses->getAllExpenses();
            const double sum = set.expenses->getTotalExpenses();
            // The reminders' answer is discarded; the call is made only so that its cost falls
            // inside the timed span.
            set.reminders->getAllReminders();
            return std::make_pair(all, sum);
        });
        loads.add(clock.elapsedMs());
        require(expenses.size() == stored, "the screen's load missed stored expenses");
        // A store holding expenses must report a positive total; an empty store may report zero.
        require(total > 0 || stored == 0, "the total of the expenses is 0");
    }
    return { { QStringLiteral("samples"), loads.toJson() }, { QStringLiteral("expenses"), stored } };
}

} // namespace BenchRuns
