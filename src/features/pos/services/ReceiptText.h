#pragma once

#include "features/pos/services/ReceiptData.h"

#include <QString>

#include <optional>

inline const QString RECEIPT_FOOTER_KEY = QStringLiteral("tillvane_receipt_footer");
inline constexpr int RECEIPT_RULE_LENGTH = 30;

// The name of a payment method as the receipt shows it.
QString paymentMethodName(const QString& method);
// The stored footer when it holds some text, else the default thanks.
QString receiptFooter(const std::optional<QString>& stored);
// The store name, or the brand when the shop has none.
QString receiptHeading(const QString& storeName);
// Quantity × unit price of a line, as the receipt prints it.
double receiptLineAmount(const ReceiptLine& line);

// The plain text handed to a printer: heading, number, date, customer, lines, totals, footer.
QString receiptPrintText(const ReceiptData& receipt, const QString& storeName, const QString& footer);
// The shorter text the cashier copies to send to a customer.
QString receiptCopyText(const ReceiptData& receipt);
