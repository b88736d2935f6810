#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class CashLedger;
class LocalStore;

// The cash drawer as the screens see it: movements, balances, the opening balance, manual
// movements and debt collections.
class CashRepository
{
public:
    CashRepository(CashLedger& ledger, LocalStore& store);

    QJsonArray getMovements(); // newest first
    QJsonArray getRecentMovements(int limit); // the newest `limit`, newest first
    double getBalance();
    double getBalanceAsOf(qint64 time);
    bool hasOpening();
    // Puts a debt receipt at the front of its collection; the ledger records the cash. The
    // customer must exist (AppError cash.customerUnknown).
    double recordDebtCollection(const QString& customerId, double amount);
    // The same for a settlement of debt invoices already found for `customerId`, whose customer
    // record may have been deleted since.
    double recordSettledDebtCollection(const QString& customerId, double amount);
    void adjust(const QString& kind, double amount, const QString& reason);
    QJsonObject purgeMovementsPeriod(qint64 start, qint64 end); // {"movements": n}

private:
    double storeDebtReceipt(const QString& customerId, double amount);

    CashLedger& m_ledger;
    LocalStore& m_store;
};
