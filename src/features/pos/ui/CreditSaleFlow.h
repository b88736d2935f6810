#pragma once

#include <QJsonArray>
#include <QObject>

#include <exception>

class CheckoutAttempt;
class CreditSaleDialog;
class ProtectedServices;
struct ReceiptData;
struct RecordedCheckout;

// A sale on credit as its dialog asks for it: the cart's lines or an amount only, for a chosen
// customer or one typed in there, who is registered first (a retry then uses that customer
// rather than making another). Records through CheckoutRecorder and builds the receipt.
class CreditSaleFlow : public QObject
{
    Q_OBJECT
public:
    CreditSaleFlow(
        ProtectedServices& services, CheckoutAttempt& attempt, CreditSaleDialog* dialog, QObject* parent = nullptr);

    // The dialog's confirm; what cannot be sold is refused with a notice.
    void submit();

signals:
    void recordingChanged(bool recording);
    // `itemsSold`: the cart's lines went on credit, not an amount only; `soldLines` are those lines.
    void recorded(
        const RecordedCheckout& recorded, const ReceiptData& receipt, bool itemsSold, const QJsonArray& soldLines);

private:
    void registerCustomerThenRecord(const QString& name, const QString& phone, const QString& note);
    void record(const QString& customerId, const QString& newName);
    void fail(const std::exception_ptr& failure);

    ProtectedServices& m_services;
    CheckoutAttempt& m_attempt;
    CreditSaleDialog* m_dialog;
};
