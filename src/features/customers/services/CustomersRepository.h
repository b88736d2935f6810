#pragma once

#include "features/customers/services/DebtSettlement.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

class CashRepository;
class LocalStore;

// Customers, their running balances and the settlement of their debts.
// Holds no lock of its own: every caller runs under the data lock.
class CustomersRepository
{
public:
    CustomersRepository(LocalStore& store, CashRepository& cash);

    QJsonArray getAllCustomers(); // largest total_spent first; empty on a load failure
    QString createCustomer(const QJsonObject& input); // {name, phone?, note?} -> new id
    void deleteCustomer(const QString& id);
    QJsonObject resetAllCustomerBalances(); // {"customers": n}

    QJsonArray getUnpaidDebtSales(const QString& customerId);
    QJsonObject recordDebtPayment(const QString& customerId, double amount,
        const std::optional<DebtPaymentTarget>& target = std::nullopt); // {"collected": amount}

private:
    LocalStore& m_store;
    DebtSettlement m_settlement;
};
