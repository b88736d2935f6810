/*
 * Lists a customer's open debt invoices and applies a payment to them, each inside its own store
 * transaction and using DebtInvoice for the figures. unpaidSales() adds to each open sale what
 * remains on it, plus each line's paid state and product name. pay() walks the customer's sales in
 * stored order and lets each open invoice allocate from what is left of the amount. It then writes
 * the new payment records, each sale's paid total and settled time, the cash drawer's collection
 * and the reduced customer balance.
 */
#include "features/customers/services/DebtSettlement.h"

#include "app/Clock.h"
#include "app/CodeError.h"
#include "app/Money.h"
#include "app/Uuid.h"
#include "features/cash/services/CashRepository.h"
#include "features/customers/services/CustomerFields.h"
#include "features/customers/services/DebtInvoice.h"
#include "services/NumberBoundary.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace {

using CustomerFields::kAmount;
using CustomerFields::kCreatedAt;
using CustomerFields::kId;
using CustomerFields::kItemId;
using CustomerFields::kSaleId;
const QString kPaymentMethod = QStringLiteral("payment_method");
const QString kCustomerId = QStringLiteral("customer_id");
const QString kNetAmount = QStringLiteral("net_amount");
const QString kDebtPaidAmount = QStringLiteral("debt_paid_amount");
const QString kDebtSettledAt = QStringLiteral("debt_settled_at");
using CustomerFields::kDebtBalance;

// A settled date is any value other than null, absent, 0 or "".
bool isSet(const QJsonValue& value)
{
    // A time of 0 or a false flag counts as unset, while objects and arrays count as set.
    if (value.isDouble())
        return value.toDouble() != 0.0;
    if (value.isString())
        return !value.toString().isEmpty();
    if (value.isBool())
        return value.toBool();
    return !value.isNull() && !value.isUndefined();
}

bool isDebtSaleOf(const QJsonObject& sale, const QString& customerId)
{
    // The customer check repeats the where() filter, and the payment method must be exactly
    // "DEBT".
    return sale.value(kPaymentMethod).toString() == QLatin1String("DEBT")
        && sale.value(kCustomerId).toString() == customerId;
}

// The name a debt line is shown by, from the catalogue (sale lines keep no name); empty when the
// product is gone, so the screen can say so instead of showing an id.
QString debtLineProductName(StoreTransaction& transaction, const QJsonObject& item)
{
    const std::optional<StoredRecord> product
        = transaction.find(WebKeys::products, item.value(QStringLiteral("product_id")).toString());
    return product ? product->body.value(QStringLiteral("name")).toString() : QString();
}

} // namespace

std::optional<DebtPaymentTarget> DebtPaymentTarget::fromJson(const QJsonValue& value)
{
    // Any non-object, such as null or a string, means there is no target.
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    DebtPaymentTarget target;
    // A missing saleId gives an empty one, which lets pay() use every invoice; the itemId is then
    // ignored for any sale with a non-empty id.
    target.saleId = object.value(QStringLiteral("saleId")).toString();
    const QString itemId = object.value(QStringLiteral("itemId")).toString();
    // An empty itemId stays unset, so it can never target the empty id of a line-less invoice.
    if (!itemId.isEmpty())
        target.itemId = itemId;
    return target;
}

DebtSettlement::DebtSettlement(LocalStore& store, CashRepository& cash)
    : m_store(store)
    , m_cash(cash)
{
}

QJsonArray DebtSettlement::unpaidSales(const QString& customerId)
{
    return m_store.transaction([&](StoreTransaction& transaction) {
        QJsonArray unpaid;
        for (const StoredRecord& stored : transaction.where(WebKeys::sales, kCustomerId, customerId)) {
            QJsonObject sale = stored.body;
            if (!isDebtSaleOf(sale, customerId))
                continue;
            const DebtInvoice invoice(transaction, sale);
            const double remaining = fromMinor(invoice.remainingMinor());
            // An invoice is left out only when it is both nearly paid (0.01 or less left) and
            // marked settled. A settled invoice with more left, or a paid one that was never
            // marked, is still listed.
            if (remaining <= 0.01 && isSet(sale.value(kDebtSettledAt)))
                continue;
            QJsonArray items;
            for (qsizetype i = 0; i < invoice.items().size(); ++i) {
                QJsonObject item = invoice.items().at(i);
                // lines() and items() are built in the same order, so index i names the same line
                // in both.
                const DebtInvoice::Line& line = invoice.lines().at(i);
                // paid_amount is the sum of the stored payment amounts, not of rounded hundredths.
                item.insert(QStringLiteral("paid_amount"), line.paidAmount);
                // Paid once its share of the invoice is: a discounted line owes less than its price.
                item.insert(QStringLiteral("fully_paid"), line.owedMinor() <= 1);
                item.insert(QStringLiteral("product_name"), debtLineProductName(transaction, item));
                items.append(item);
            }
            sale.insert(QStringLiteral("remaining"), remaining);
            sale.insert(QStringLiteral("items"), items);
            unpaid.append(sale);
        }
        return unpaid;
    });
}

QJsonObject DebtSettlement::pay(
    const QString& customerId, double amount, const std::optional<DebtPaymentTarget>& target)
{
    // Zero, negative amounts and anything NumberBoundary::isAmount refuses are rejected before the
    // transaction opens.
    if (!NumberBoundary::isAmount(amount) || amount <= 0)
        throw CodeError(QStringLiteral("invalid_payment"));
    // One time and one id serve every record of this settlement, so all its payments share
    // receipt_id and created_at.
    const qint64 now = Clock::nowMs();
    const QString settlementId = generateUUID();

    // One transaction: the payments, the invoices, the drawer's receipt and the balance are
    // stored together or not at all. Each invoice takes at most what it still owes, so what is
    // collected is exactly what was applied.
    return m_store.transaction([&](StoreTransaction& transaction) {
        QList<QJsonObject> newPayments;
        QList<QPair<StoredRecord, qint64>> paidSales;
        qint64 collectedMinor = 0;
        // For example, 12.50 becomes 1250 hundredths to share out.
        qint64 left = DebtInvoice::storedMinor(amount);
        for (const StoredRecord& stored : transaction.where(WebKeys::sales, kCustomerId, customerId)) {
            // The loop stops once the amount is used up, so sales that come earlier in stored
            // order are paid first.
            if (left <= 0)
                break;
            const QJsonObject& sale = stored.body;
            // Invoices marked settled are skipped, even if they still show something remaining.
            if (!isDebtSaleOf(sale, customerId) || isSet(sale.value(kDebtSettledAt)))
                continue;
            const QString saleId = sale.value(kId).toString();
            // A target naming a sale skips every other sale, while an empty saleId allows them
            // all.
            if (target && !target->saleId.isEmpty() && target->saleId != saleId)
                continue;
            const DebtInvoice invoice(transaction, sale);
            // The line target applies only to the targeted sale; on any other sale, allocate()
            // spreads the payment over all lines.
            const bool lineTargeted = target && target->saleId == saleId && target->itemId;
            qint64 paidHere = 0;
            for (const auto& [itemId, payMinor] :
                invoice.allocate(left, lineTargeted ? target->itemId : std::nullopt)) {
                // Zero shares from allocate() write no record.
                if (payMinor <= 0)
                    continue;
                newPayments.append(QJsonObject {
                    { kId, QString(settlementId + QLatin1Char(':') + saleId + QLatin1Char(':') + itemId) },
                    { kSaleId, saleId },
                    { kItemId, itemId },
                    { kAmount, fromMinor(payMinor) },
                    { QStringLiteral("receipt_id"), settlementId },
                    { kCreatedAt, now },
                });
                paidHere += payMinor;
            }
            if (paidHere > 0) {
                // The new paid total is the invoice's earlier total plus this settlement's share,
                // and it is written to the sale below.
                paidSales.append({ stored, invoice.paidMinor() + paidHere });
                collectedMinor += paidHere;
                left -= paidHere;
            }
        }
        // This is also reached when the target matches no open invoice, or no line with anything
        // owed.
        if (newPayments.isEmpty())
            throw CodeError(QStringLiteral("nothing_to_pay"));
        const double collected = fromMinor(collectedMinor);

        // New payments go first, in the order they were made.
        for (auto it = newPayments.crbegin(); it != newPayments.crend(); ++it)
            transaction.insertFront(WebKeys::debtPayments, *it);
        for (const auto& [stored, paidMinor] : std::as_const(paidSales)) {
            QJsonObject sale = stored.body;
            sale.insert(kDebtPaidAmount, fromMinor(paidMinor));
            // Being one hundredth short still counts as settled, e.g. 999 paid on a net of 1000;
            // otherwise the settled time is cleared to null.
            const bool settled = paidMinor >= DebtInvoice::storedMinor(sale.value(kNetAmount)) - 1;
            sale.insert(kDebtSettledAt, settled ? QJsonValue(now) : QJsonValue(QJsonValue::Null));
            // Debt sales carry no cash value, so the drawer books nothing for this change.
            transaction.update(WebKeys::sales, stored, sale);
        }

        // The drawer is told about the collected total once for the whole settlement, not once per
        // invoice.
        m_cash.recordSettledDebtCollection(customerId, collected);

        // When no customer record is found, the balance update is skipped without failing. The
        // balance never drops below 0: 300 owed minus 500 collected stores 0.
        if (const std::optional<StoredRecord> customer = transaction.find(WebKeys::customers, customerId)) {
            QJsonObject record = customer->body;
            const qint64 balance = DebtInvoice::storedMinor(record.value(kDebtBalance));
            record.insert(kDebtBalance, fromMinor(std::max<qint64>(0, balance - collectedMinor)));
            transaction.update(WebKeys::customers, *customer, record);
        }
        // collected can be less than the amount offered when the open invoices owe less.
        return QJsonObject { { QStringLiteral("collected"), collected } };
    });
}
