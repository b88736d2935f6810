/*
 * Maps reminders.* names onto the reminders repository. It also exposes two static
 * ReminderSchedule rules, which need no repository and ignore the service set.
 */
#include "wiring/operations/RemindersServiceOperations.h"

#include "app/Clock.h"
#include "features/expenses/services/ExpenseRemindersRepository.h"
#include "features/expenses/services/ReminderSchedule.h"
#include "services/ServiceSet.h"
#include "wiring/ServiceOperations.h"

void registerRemindersServiceOperations(ServiceOperationRegistry& registry)
{
    using Args = OperationArguments;
    registry.add(QStringLiteral("reminders.getAllReminders"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.reminders->getAllReminders(); });
    registry.add(QStringLiteral("reminders.createReminder"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.reminders->createReminder(a.object(0)); });
    registry.add(QStringLiteral("reminders.deleteReminder"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        s.reminders->deleteReminder(a.string(0));
        return QJsonValue::Null;
    });
    registry.add(QStringLiteral("reminders.markPaid"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        // When the second argument is absent or null, the payment method defaults to CASH.
        s.reminders->markPaid(a.string(0), a.optionalString(1, QStringLiteral("CASH")));
        return QJsonValue::Null;
    });
    registry.add(QStringLiteral("reminders.reminderStatus"), [](ServiceSet&, const Args& a) -> QJsonValue {
        // Clock::nowMs() is evaluated on every call, even when a time is given. Passing an
        // explicit time makes the answer repeatable, for example in tests.
        return ReminderSchedule::reminderStatus(a.object(0), a.optionalInteger(1, Clock::nowMs()));
    });
    registry.add(QStringLiteral("reminders.nextMonthlyDue"), [](ServiceSet&, const Args& a) -> QJsonValue {
        // Uses the same clock default. The first whole number is required and is truncated.
        return ReminderSchedule::nextMonthlyDue(a.integer(0), a.optionalInteger(1, Clock::nowMs()));
    });
}
