#pragma once

#include "features/cart/services/CartState.h"
#include "features/cart/services/CartToSaleInput.h"
#include "features/pos/services/ReceiptData.h"
#include "features/sales/services/SaleAmounts.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The amount the cashier forgives on a cash sale: what is missing from the total, in hundredths;
// 0 when enough was received.
double cashWaiverFor(double total, double received);
// Change to give back: what was received beyond the total, never negative.
double changeFor(double total, double received);

// The notes of a checkout sale: the cart note, the discount reasons and the waiver record,
// those that are not empty, joined by " · "; empty when none.
QString checkoutNotes(const CartState& state, double waiver, const QString& waiverReason);

// The createSale input of a paid sale (cash, or card from a held bill) with its waiver and notes.
QJsonObject paidSaleInput(const CartState& state, double taxPercent, double waiver, const QString& waiverReason);
// The createSale input of a sale on credit: the cart lines, or only an amount when `amount` is set.
QJsonObject creditSaleInput(
    const CartState& state, double taxPercent, const QString& customerId, const std::optional<double>& amount);

QList<ReceiptLine> receiptLinesOf(const CartState& state);
// The receipt of a paid sale as recorded with `amounts`; cash sales carry what was received and
// the change on the cart total.
ReceiptData paidSaleReceipt(const QString& saleId, const CartState& state, const SaleAmountsResult& amounts,
    double received, double cartTotal, const std::optional<QString>& customerName, qint64 date);
// The receipt of a credit sale of the cart's lines, with the cart's own totals.
ReceiptData creditItemsReceipt(const QString& saleId, const CartState& state, double subtotalBeforeDiscounts,
    double totalDiscount, double total, double taxAmount, double taxPercent, const QString& customerName, qint64 date);
// The receipt of a debt recorded without products.
ReceiptData creditAmountReceipt(const QString& saleId, double amount, const QString& customerName, qint64 date);
