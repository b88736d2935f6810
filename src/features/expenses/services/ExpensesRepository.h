#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

class LocalStore;
class StoreTransaction;

// The shop's running costs, newest first. Each write is one transaction of single-record
// changes, so the cash drawer books a cash expense (or one stored without a method) as it goes.
// Holds no lock of its own: every caller runs under the data lock.
class ExpensesRepository
{
public:
    explicit ExpensesRepository(LocalStore& store);

    QJsonArray getAllExpenses(); // newest created_at first; empty on a load failure
    // {title, category?, amount, payment_method?, receipt_image_path?, note?} -> new id
    QString createExpense(const QJsonObject& input);
    void deleteExpense(const QString& id);
    QJsonObject purgeExpensesHistory(); // {"expenses": n}
    // Both bounds: start <= created_at <= end; otherwise every expense. 0 on a read failure.
    double getTotalExpenses(std::optional<qint64> start = std::nullopt, std::optional<qint64> end = std::nullopt);

    // The record createExpense would store, checked completely, without writing anything.
    static QJsonObject newExpense(const QJsonObject& input);
    // Puts a record made by newExpense at the front, inside the caller's transaction.
    void insertExpense(StoreTransaction& transaction, const QJsonObject& expense);

private:
    LocalStore& m_store;
};
