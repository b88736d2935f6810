#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

struct ServiceSet;

// What recording a checkout brings back to the till: the sale as stored, the products of its
// lines as they were before it (for the low-stock notice), and after a credit sale the customers.
struct RecordedCheckout
{
    QString saleId;
    QJsonObject sale;
    QJsonArray productsBefore;
    QJsonArray customers;
};

// Records the till's sales through the service set. Runs on the services' thread, under the data
// lock, so nothing else writes between the products read before and the sale.
class CheckoutRecorder
{
public:
    // A cash or card sale of the cart's lines (`productIds`).
    static RecordedCheckout recordPaidSale(
        ServiceSet& services, const QJsonObject& input, const QStringList& productIds);
    // A sale on credit: the cart's lines, or none for an amount only; the customers come back
    // with their new balances.
    static RecordedCheckout recordCreditSale(
        ServiceSet& services, const QJsonObject& input, const QStringList& productIds);

private:
    static RecordedCheckout record(ServiceSet& services, const QJsonObject& input, const QStringList& productIds);
};
