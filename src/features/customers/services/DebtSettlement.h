#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

class CashRepository;
class LocalStore;

// Restricts a settlement to one debt invoice, or to one line of it.
struct DebtPaymentTarget
{
    QString saleId;
    std::optional<QString> itemId;

    // From {saleId, itemId?}; null or absent means no target.
    static std::optional<DebtPaymentTarget> fromJson(const QJsonValue& value);
};

// Spreads a customer's payment over the unpaid lines of their debt invoices and books the cash.
// Holds no lock of its own: every caller runs under the data lock.
class DebtSettlement
{
public:
    DebtSettlement(LocalStore& store, CashRepository& cash);

    // The customer's debt invoices still open, in the stored order of the sales, each with
    // `remaining` and its `items` (with `paid_amount`, `fully_paid` and `product_name`).
    QJsonArray unpaidSales(const QString& customerId);
    // {"collected": main units}. Fails with "invalid_payment" or "nothing_to_pay".
    QJsonObject pay(const QString& customerId, double amount, const std::optional<DebtPaymentTarget>& target);

private:
    LocalStore& m_store;
    CashRepository& m_cash;
};
