/*
 * Keeps expense reminders as one JSON array under a store key, checks each field of a new one
 * before prepending it, and reads them back sorted by due date without opening a transaction.
 * Paying a reminder builds its expense through ExpensesRepository::newExpense, inserts it with
 * insertExpense and saves the advanced or removed reminder, all inside one store transaction.
 */
#include "features/expenses/services/ExpenseRemindersRepository.h"

#include "app/AppConstants.h"
#include "app/AppError.h"
#include "app/Clock.h"
#include "app/Uuid.h"
#include "features/expenses/services/ExpensesRepository.h"
#include "features/expenses/services/ReminderSchedule.h"
#include "services/BoundaryLimits.h"
#include "services/ChoiceBoundary.h"
#include "services/NumberBoundary.h"
#include "services/TextBoundary.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <exception>

Q_LOGGING_CATEGORY(lcReminders, "tillvane.expenses")

namespace {

const QString kReminderId = QStringLiteral("id");
const QString kReminderTitle = QStringLiteral("title");
const QString kReminderAmount = QStringLiteral("amount");
const QString kReminderCategory = QStringLiteral("category");
const QString kReminderRecurrence = QStringLiteral("recurrence");
const QString kReminderDueDate = QStringLiteral("due_date");
const QString kReminderDaysBefore = QStringLiteral("remind_days_before");
const QString kReminderLastPaid = QStringLiteral("last_paid_at");
const QString kReminderCreatedAt = QStringLiteral("created_at");
const QString kOnce = QStringLiteral("once");
const QString kMonthly = QStringLiteral("monthly");

bool isAbsent(const QJsonValue& value)
{
    return value.isUndefined() || value.isNull();
}

// Records without a numeric due_date sort as 0, ahead of every dated one.
double dueDateOf(const QJsonValue& record)
{
    const QJsonValue value = record.toObject().value(kReminderDueDate);
    return value.isDouble() ? value.toDouble() : 0.0;
}

// The same error serves a bad due date and a bad remind_days_before.
AppError invalidDate()
{
    return AppError(QStringLiteral("product.expiryInvalid"));
}

} // namespace

ExpenseRemindersRepository::ExpenseRemindersRepository(LocalStore& store, ExpensesRepository& expenses)
    : m_store(store)
    , m_expenses(expenses)
{
}

QJsonArray ExpenseRemindersRepository::getAllReminders()
{
    try {
        const QJsonArray stored = m_store.webLoad(WebKeys::expenseReminders);
        QList<QJsonValue> sorted(stored.begin(), stored.end());
        // stable_sort keeps stored order among equal due dates; an exception from loading is
        // logged and yields an empty array.
        std::stable_sort(sorted.begin(), sorted.end(),
            [](const QJsonValue& a, const QJsonValue& b) { return dueDateOf(a) < dueDateOf(b); });
        QJsonArray out;
        for (const QJsonValue& value : std::as_const(sorted))
            out.append(value);
        return out;
    } catch (const std::exception& error) {
        qCWarning(lcReminders) << "Error fetching reminders:" << error.what();
        return {};
    }
}

QString ExpenseRemindersRepository::createReminder(const QJsonObject& input)
{
    const QJsonValue titleValue = input.value(kReminderTitle);
    // A non-string title becomes empty and is refused like a missing one.
    const QString title = titleValue.isString() ? titleValue.toString().trimmed() : QString();
    if (title.isEmpty())
        throw AppError(QStringLiteral("message022"));
    TextBoundary::require(title, BoundaryLimits::maxNameLength);

    const QJsonValue amountValue = input.value(kReminderAmount);
    // A missing or non-numeric amount becomes NaN, which fails amount > 0, so one test refuses
    // absent, zero, negative and non-number amounts.
    const double amount = amountValue.isDouble() ? amountValue.toDouble() : std::nan("");
    // Paying it must fit the drawer's hundredths, so the limit is checked now.
    if (!(amount > 0) || !NumberBoundary::isAmount(amount))
        throw AppError(QStringLiteral("cash.invalid"));

    const QJsonValue dueValue = input.value(kReminderDueDate);
    const double due = dueValue.isDouble() ? dueValue.toDouble() : std::nan("");
    // The due date must be a positive finite millisecond time no later than maxTimeMs; it is
    // stored truncated to a whole number.
    if (!std::isfinite(due) || due <= 0 || due > double(BoundaryLimits::maxTimeMs))
        throw invalidDate();

    const QJsonValue daysValue = input.value(kReminderDaysBefore);
    // Absent or null keeps the default of 3 days; otherwise it must be a whole number from 0 to
    // 90, so 2.5, 91 or a string, which becomes NaN, are refused.
    double daysBefore = 3;
    if (!isAbsent(daysValue)) {
        daysBefore = daysValue.isDouble() ? daysValue.toDouble() : std::nan("");
        if (!(daysBefore >= 0 && daysBefore <= 90) || std::floor(daysBefore) != daysBefore)
            throw invalidDate();
    }

    const QJsonValue recurrenceValue = input.value(kReminderRecurrence);
    QString recurrence = kOnce;
    if (!isAbsent(recurrenceValue)) {
        // Comparing against JSON strings refuses any other value, numbers included, and matching
        // is exact, so "Monthly" is refused.
        if (recurrenceValue != QJsonValue(kOnce) && recurrenceValue != QJsonValue(kMonthly))
            throw AppError(QStringLiteral("message022"));
        recurrence = recurrenceValue.toString();
    }

    const QJsonValue categoryValue = input.value(kReminderCategory);
    TextBoundary::requireValue(categoryValue, BoundaryLimits::maxCodeLength, TextBoundary::LineBreaks::Refused, true);
    // An empty or whitespace-only category falls back to OTHER below.
    const QString category = categoryValue.toString().trimmed();

    QJsonObject reminder;
    reminder.insert(kReminderId, generateUUID());
    reminder.insert(kReminderTitle, title);
    reminder.insert(kReminderAmount, amount);
    reminder.insert(kReminderCategory, category.isEmpty() ? QStringLiteral("OTHER") : category);
    reminder.insert(kReminderRecurrence, recurrence);
    reminder.insert(kReminderDueDate, qint64(due));
    reminder.insert(kReminderDaysBefore, int(daysBefore));
    // A new reminder starts unpaid, with last_paid_at present and null.
    reminder.insert(kReminderLastPaid, QJsonValue::Null);
    reminder.insert(kReminderCreatedAt, Clock::nowMs());

    m_store.transaction([&](StoreTransaction& transaction) {
        QJsonArray reminders = transaction.load(WebKeys::expenseReminders);
        // Stored newest first; reading reorders by due date anyway.
        reminders.prepend(reminder);
        transaction.save(WebKeys::expenseReminders, reminders);
    });
    return reminder.value(kReminderId).toString();
}

void ExpenseRemindersRepository::deleteReminder(const QString& id)
{
    m_store.transaction([&](StoreTransaction& transaction) {
        const QJsonArray reminders = transaction.load(WebKeys::expenseReminders);
        QJsonArray kept;
        for (const QJsonValue& value : reminders) {
            if (value.toObject().value(kReminderId).toString() != id)
                kept.append(value);
        }
        // Every record with the id is dropped, duplicates included, and the list is saved only
        // when at least one matched, so an unknown id writes nothing.
        if (kept.size() != reminders.size())
            transaction.save(WebKeys::expenseReminders, kept);
    });
}

void ExpenseRemindersRepository::markPaid(const QString& id, const QString& method)
{
    // The method is checked before the store is touched, so a bad method changes nothing.
    ChoiceBoundary::require(method, { PaymentMethods::Cash, PaymentMethods::Card });
    // The expense and the moved reminder commit together: paid twice is never possible, and a
    // refused expense leaves the reminder as it was.
    m_store.transaction([&](StoreTransaction& transaction) {
        QJsonArray reminders = transaction.load(WebKeys::expenseReminders);
        qsizetype index = -1;
        for (qsizetype i = 0; i < reminders.size(); ++i) {
            // An empty id never matches, so it always ends in the not-found error.
            if (!id.isEmpty() && reminders.at(i).toObject().value(kReminderId).toString() == id) {
                index = i;
                break;
            }
        }
        if (index < 0)
            throw AppError(QStringLiteral("message022"));
        const QJsonObject reminder = reminders.at(index).toObject();
        // newExpense checks the reminder's title, amount and category again and may throw here,
        // before anything is saved.
        const QJsonObject expense
            = ExpensesRepository::newExpense({ { QStringLiteral("title"), reminder.value(kReminderTitle) },
                { QStringLiteral("amount"), reminder.value(kReminderAmount) },
                { QStringLiteral("category"), reminder.value(kReminderCategory) },
                { QStringLiteral("payment_method"), method } });

        const qint64 now = Clock::nowMs();
        // A monthly reminder gets its next due date from nextMonthlyDue, fed the stored due date
        // and now, and last_paid_at set to now; any other recurrence value removes the reminder.
        if (reminder.value(kReminderRecurrence).toString() == kMonthly) {
            QJsonObject moved = reminder;
            moved.insert(kReminderDueDate,
                ReminderSchedule::nextMonthlyDue(qint64(reminder.value(kReminderDueDate).toDouble()), now));
            moved.insert(kReminderLastPaid, now);
            reminders.replace(index, moved);
        } else {
            reminders.removeAt(index);
        }
        m_expenses.insertExpense(transaction, expense);
        transaction.save(WebKeys::expenseReminders, reminders);
    });
}
