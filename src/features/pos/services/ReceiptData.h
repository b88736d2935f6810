#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

struct ReceiptLine
{
    QString name;
    double quantity = 0;
    double price = 0; // unit price
    double discount = 0; // the line discount in money
    QString unit;
};

// What the receipt shows after a sale, as the checkout computed it when recording.
struct ReceiptData
{
    QString saleId;
    QList<ReceiptLine> items;
    double totalAmount = 0; // Σ quantity × unit price, before any discount
    double discountAmount = 0; // every discount together
    double netAmount = 0; // the amount due
    double taxAmount = 0;
    double taxPercent = 0;
    QString paymentMethod; // "CASH", "CARD" or "DEBT"
    std::optional<QString> customerName;
    std::optional<double> cashReceived; // cash sales only
    std::optional<double> changeAmount; // cash sales only
    qint64 date = 0; // epoch ms

    // The receipt number: the first 8 characters of the sale id.
    QString number() const { return saleId.left(8); }
};
