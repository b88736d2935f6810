/*
 * Turns a finished cart into the createSale input and the printed receipt for the till's three
 * kinds of sale: paid (cash or card), credit with the cart's lines, and credit for a bare amount.
 * The input builders start from saleInputFromCart and then override only the fields that differ by
 * kind, while the receipt builders copy totals the caller already has. checkoutNotes feeds
 * paidSaleInput, and changeFor feeds paidSaleReceipt, so a paid sale's waiver and change come from
 * the same total and received amounts.
 */
#include "features/pos/services/CheckoutSale.h"

#include "app/AppConstants.h"
#include "app/CurrencyFormat.h"
#include "app/Money.h"
#include "app/Translator.h"
#include "features/cart/services/CartToSaleInput.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>

// The shortfall is rounded with roundMoney before the clamp, so overpaying gives 0: total 10 and
// received 12 give 0, while received 7.5 gives roundMoney(2.5).
double cashWaiverFor(double total, double received)
{
    return std::max(0.0, roundMoney(total - received));
}

double changeFor(double total, double received)
{
    return std::max(0.0, roundMoney(received - total));
}

QString checkoutNotes(const CartState& state, double waiver, const QString& waiverReason)
{
    // The order is fixed: cart note, cart discount reason, then each line's discount reason in
    // cart order, then the waiver record. A missing optional reason becomes an empty entry that
    // the removeIf below drops.
    QStringList notes { state.notes, state.discountReason.value_or(QString()) };
    for (const CartLine& line : state.items)
        notes << line.discountReason.value_or(QString());
    // The record is added for any positive waiver, even when the reason is blank; only this entry
    // is trimmed, and the other notes keep their own spacing.
    if (waiver > 0) {
        notes << t(QStringLiteral("pricing.waiverRecord"),
            { { QStringLiteral("amount"), formatCurrency(waiver) },
                { QStringLiteral("reason"), waiverReason.trimmed() } })
                     .trimmed();
    }
    // Blank entries are dropped, so two separators never sit side by side; with nothing left, join
    // gives an empty string.
    notes.removeIf([](const QString& note) { return note.trimmed().isEmpty(); });
    return notes.join(QStringLiteral(" · "));
}

QJsonObject paidSaleInput(const CartState& state, double taxPercent, double waiver, const QString& waiverReason)
{
    QJsonObject input = saleInputFromCart(state, taxPercent);
    // cash_waiver is always written, 0 included, so the sale states its waiver explicitly.
    input.insert(QStringLiteral("cash_waiver"), waiver);
    const QString notes = checkoutNotes(state, waiver, waiverReason);
    // When every note is blank, any notes field from saleInputFromCart is removed, not left
    // behind; otherwise it is replaced by the combined notes, discount reasons included.
    if (notes.isEmpty())
        input.remove(QStringLiteral("notes"));
    else
        input.insert(QStringLiteral("notes"), notes);
    return input;
}

QJsonObject creditSaleInput(
    const CartState& state, double taxPercent, const QString& customerId, const std::optional<double>& amount)
{
    QJsonObject input = saleInputFromCart(state, taxPercent);
    input.insert(QStringLiteral("payment_method"), PaymentMethods::Debt);
    input.insert(QStringLiteral("customer_id"), customerId);
    // A credit sale always carries a note: the cart's own note untrimmed, or the translation of
    // message234 when it is blank. Discount reasons are not added here, unlike paid sales.
    input.insert(
        QStringLiteral("notes"), state.notes.trimmed().isEmpty() ? t(QStringLiteral("message234")) : state.notes);
    // With an amount the sale has no lines: items is emptied, and the cart discount is zeroed so
    // it cannot reduce debt_amount.
    if (amount) {
        input.insert(QStringLiteral("items"), QJsonArray());
        input.insert(QStringLiteral("debt_amount"), *amount);
        input.insert(QStringLiteral("cart_discount"), 0);
    }
    return input;
}

QList<ReceiptLine> receiptLinesOf(const CartState& state)
{
    QList<ReceiptLine> lines;
    // One receipt line per cart line, in cart order, taking the line's selling price, item
    // discount and unit as they are.
    for (const CartLine& line : state.items)
        lines.append({ line.productName, line.quantity, line.sellingPrice, line.itemDiscount, line.unit });
    return lines;
}

ReceiptData paidSaleReceipt(const QString& saleId, const CartState& state, const SaleAmountsResult& amounts,
    double received, double cartTotal, const std::optional<QString>& customerName, qint64 date)
{
    ReceiptData receipt;
    receipt.saleId = saleId;
    receipt.items = receiptLinesOf(state);
    receipt.totalAmount = amounts.totalAmount;
    receipt.discountAmount = amounts.discountAmount;
    receipt.netAmount = amounts.netAmount;
    receipt.taxAmount = amounts.taxAmount;
    receipt.taxPercent = amounts.taxPercent;
    receipt.paymentMethod = state.paymentMethod;
    receipt.customerName = customerName;
    // Only cash receipts get received and change; for other methods those fields keep their
    // ReceiptData defaults. Change is worked from cartTotal, not amounts.totalAmount.
    if (state.paymentMethod == PaymentMethods::Cash) {
        receipt.cashReceived = received;
        receipt.changeAmount = changeFor(cartTotal, received);
    }
    receipt.date = date;
    return receipt;
}

ReceiptData creditItemsReceipt(const QString& saleId, const CartState& state, double subtotalBeforeDiscounts,
    double totalDiscount, double total, double taxAmount, double taxPercent, const QString& customerName, qint64 date)
{
    ReceiptData receipt;
    receipt.saleId = saleId;
    receipt.items = receiptLinesOf(state);
    // totalAmount holds the subtotal before discounts and netAmount the discounted total, which
    // mirrors how paidSaleReceipt fills them from the recorded amounts.
    receipt.totalAmount = subtotalBeforeDiscounts;
    receipt.discountAmount = totalDiscount;
    receipt.netAmount = total;
    receipt.taxAmount = taxAmount;
    receipt.taxPercent = taxPercent;
    receipt.paymentMethod = PaymentMethods::Debt;
    receipt.customerName = customerName;
    receipt.date = date;
    return receipt;
}

ReceiptData creditAmountReceipt(const QString& saleId, double amount, const QString& customerName, qint64 date)
{
    ReceiptData receipt;
    receipt.saleId = saleId;
    // With no lines, the gross and net totals are both the amount; discount and tax keep their
    // ReceiptData defaults.
    receipt.totalAmount = amount;
    receipt.netAmount = amount;
    receipt.paymentMethod = PaymentMethods::Debt;
    receipt.customerName = customerName;
    receipt.date = date;
    return receipt;
}
