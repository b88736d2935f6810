/*
 * Reads one debt sale, its payments and its lines inside a store transaction, and does all of its
 * arithmetic in integer hundredths. The constructor sums the sale's payments overall and per line
 * id, and takes the paid total from the sale's stored figure when there is one. It then passes the
 * net amount and one weight per line to spreadMinor to get each line's due share, and each Line
 * pairs that share with what was paid on it. allocate() shares a new payment over those lines,
 * while the static paidMinor() gives the paid total without building lines.
 */
#include "features/customers/services/DebtInvoice.h"

#include "app/Money.h"
#include "features/customers/services/CustomerFields.h"
#include "store/StoreTransaction.h"
#include "store/WebKeys.h"

#include <QHash>

#include <cmath>

namespace {

using CustomerFields::kAmount;
using CustomerFields::kItemId;
using CustomerFields::kSaleId;

// Stored numbers may arrive as text from older records or imports; anything unreadable is 0.
double numberOf(const QJsonValue& value)
{
    double number = 0.0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        // Text is trimmed first, so " 12.5 " reads as 12.5, while "12,5" fails to parse and gives
        // 0.
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            number = 0.0;
    } else if (value.isBool()) {
        // A true flag counts as 1 and false as 0.
        number = value.toBool() ? 1.0 : 0.0;
    }
    // Infinity and NaN, whether stored as numbers or parsed from text, also become 0.
    return std::isfinite(number) ? number : 0.0;
}

// A line's weight in the invoice: its recorded net amount, or its price times quantity for lines
// recorded before that field existed.
qint64 lineWeight(const QJsonObject& item)
{
    const QJsonValue net = item.value(QStringLiteral("line_net_amount"));
    // Only a JSON number takes this path; a net amount stored as text falls through to price times
    // quantity.
    if (net.isDouble())
        return std::max<qint64>(0, DebtInvoice::storedMinor(net));
    // Negative weights are raised to 0. For example, price 2.50 and quantity 3 give a weight of
    // 750.
    return std::max<qint64>(0,
        DebtInvoice::storedMinor(
            numberOf(item.value(QStringLiteral("selling_price"))) * numberOf(item.value(QStringLiteral("quantity")))));
}

// The stored paid total wins once written; older invoices only have their payments.
std::optional<qint64> storedPaidMinor(const QJsonObject& sale)
{
    const QJsonValue stored = sale.value(QStringLiteral("debt_paid_amount"));
    // A stored 0 counts as never written, so the payments are summed instead.
    if (stored.isDouble() && stored.toDouble() != 0.0)
        return DebtInvoice::storedMinor(stored);
    return std::nullopt;
}

} // namespace

qint64 DebtInvoice::storedMinor(const QJsonValue& value)
{
    // Scaling by 100 and rounding turns 12.5 into 1250, and the clamp keeps very large values
    // within plus or minus kMaxSafeInteger.
    return static_cast<qint64>(std::clamp(jsRound(numberOf(value) * 100.0), -kMaxSafeInteger, kMaxSafeInteger));
}

qint64 DebtInvoice::paidMinor(StoreTransaction& transaction, const QJsonObject& sale)
{
    // This makes the same choice as the constructor, but without loading the lines.
    if (const std::optional<qint64> stored = storedPaidMinor(sale))
        return *stored;
    qint64 paid = 0;
    for (const StoredRecord& payment :
        transaction.where(WebKeys::debtPayments, kSaleId, sale.value(QStringLiteral("id")).toString()))
        paid += DebtInvoice::storedMinor(payment.body.value(kAmount));
    return paid;
}

DebtInvoice::DebtInvoice(StoreTransaction& transaction, const QJsonObject& sale)
    : m_netMinor(DebtInvoice::storedMinor(sale.value(QStringLiteral("net_amount"))))
{
    const QString saleId = sale.value(QStringLiteral("id")).toString();
    qint64 paidByPayments = 0;
    QHash<QString, qint64> paidByLine;
    QHash<QString, double> amountByLine;
    for (const StoredRecord& payment : transaction.where(WebKeys::debtPayments, kSaleId, saleId)) {
        // A payment without an item_id is grouped under the empty key. It still counts toward the
        // invoice total, but it counts toward no named line.
        const qint64 amount = DebtInvoice::storedMinor(payment.body.value(kAmount));
        const QString itemId = payment.body.value(kItemId).toString();
        paidByPayments += amount;
        paidByLine[itemId] += amount;
        // paidAmount sums the raw stored amounts for display, while paidMinor sums rounded
        // hundredths.
        amountByLine[itemId] += numberOf(payment.body.value(kAmount));
    }
    // The stored total wins even when the payments add up to something different.
    m_paidMinor = storedPaidMinor(sale).value_or(paidByPayments);

    QList<qint64> weights;
    for (const StoredRecord& line : transaction.where(WebKeys::saleItems, kSaleId, saleId)) {
        m_items.append(line.body);
        weights.append(lineWeight(line.body));
    }
    // dues is indexed in step with m_items, with one entry per sale line.
    const QList<qint64> dues = spreadMinor(m_netMinor, weights);
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const QString itemId = m_items.at(i).value(QStringLiteral("id")).toString();
        // A line with no payments gets 0 for both paid figures.
        m_lines.append({ itemId, dues.at(i), paidByLine.value(itemId), amountByLine.value(itemId) });
    }
}

QList<std::pair<QString, qint64>> DebtInvoice::allocate(qint64 amountMinor, const std::optional<QString>& itemId) const
{
    // The payment is capped at what remains overall: 1000 offered on an invoice with 600 left
    // gives at most 600.
    const qint64 payable = std::min(amountMinor, remainingMinor());
    if (payable <= 0)
        return {};
    // A targeted line gets at most what it still owes. An item id that matches no line gives an
    // empty list.
    if (itemId) {
        for (const Line& line : m_lines) {
            if (line.itemId == *itemId)
                return { { line.itemId, std::min(payable, line.owedMinor()) } };
        }
        return {};
    }
    // With no sale lines, the whole payable amount is booked under an empty item id.
    if (m_lines.isEmpty())
        return { { QString(), payable } };

    QList<qint64> owed;
    qint64 totalOwed = 0;
    for (const Line& line : m_lines) {
        owed.append(line.owedMinor());
        totalOwed += line.owedMinor();
    }
    // Lines that owe less than the invoice (payments booked against older line caps) still let
    // the invoice be paid off: the last line takes what they cannot.
    QList<qint64> shares = totalOwed >= payable ? spreadMinor(payable, owed) : owed;
    // For example, with lines owing 200 and 300 and 600 payable, the shares start as 200 and 300,
    // and the last line becomes 400.
    if (totalOwed < payable)
        shares.last() += payable - totalOwed;
    QList<std::pair<QString, qint64>> out;
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        out.append({ m_lines.at(i).itemId, shares.at(i) });
    return out;
}
