#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class ExpensesRepository;
class LocalStore;

// Bills to come: once or every month, each with a due date. Paying one records its expense and
// moves (monthly) or removes (once) the reminder in the same transaction.
// Holds no lock of its own: every caller runs under the data lock.
class ExpenseRemindersRepository
{
public:
    ExpenseRemindersRepository(LocalStore& store, ExpensesRepository& expenses);

    QJsonArray getAllReminders(); // earliest due_date first; empty on a load failure
    // {title, amount, category?, recurrence?, due_date, remind_days_before?} -> new id
    QString createReminder(const QJsonObject& input);
    void deleteReminder(const QString& id);
    // method "CASH" (default) or "CARD".
    void markPaid(const QString& id, const QString& method = QStringLiteral("CASH"));

private:
    LocalStore& m_store;
    ExpensesRepository& m_expenses;
};
