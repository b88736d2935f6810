#include "features/customers/services/DebtSettlement.h"

#include "app/Clock.h"
#include "app/CodeError.h"
#include "app/Money.h"
#include "app/Uuid.h"
#include "features/cash/services/CashRepository.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <cmath>

namespace {

const QString kId = QStringLiteral("id");
const QString kSaleId = QStringLiteral("sale_id");
const QString kItemId = QStringLiteral("item_id");
const QString kAmount = QStringLiteral("amount");
const QString kCreatedAt = QStringLiteral("created_at");
const QString kPaymentMethod = QStringLiteral("payment_method");
const QString kCustomerId = QStringLiteral("customer_id");
const QString kNetAmount = QStringLiteral("net_amount");
const QString kDebtPaidAmount = QStringLiteral("debt_paid_amount");
const QString kDebtSettledAt = QStringLiteral("debt_settled_at");
const QString kSellingPrice = QStringLiteral("selling_price");
const QString kQuantity = QStringLiteral("quantity");
const QString kDebtBalance = QStringLiteral("debt_balance");

// Stored numbers may arrive as text from older records or imports; anything unreadable is 0.
double numberOf(const QJsonValue& value)
{
    double number = 0.0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            number = 0.0;
    } else if (value.isBool()) {
        number = value.toBool() ? 1.0 : 0.0;
    }
    return std::isfinite(number) ? number : 0.0;
}

// Hundredths, kept inside the safe-integer range so sums stay exact.
qint64 minorOf(double amount)
{
    const double minor = std::clamp(jsRound(amount * 100.0), -kMaxSafeInteger, kMaxSafeInteger);
    return static_cast<qint64>(minor);
}

// A settled date is any value other than null, absent, 0 or "".
bool isSet(const QJsonValue& value)
{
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
    return sale.value(kPaymentMethod).toString() == QLatin1String("DEBT")
        && sale.value(kCustomerId).toString() == customerId;
}

double lineTotal(const QJsonObject& item)
{
    return numberOf(item.value(kSellingPrice)) * numberOf(item.value(kQuantity));
}

} // namespace

std::optional<DebtPaymentTarget> DebtPaymentTarget::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    DebtPaymentTarget target;
    target.saleId = object.value(QStringLiteral("saleId")).toString();
    const QString itemId = object.value(QStringLiteral("itemId")).toString();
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
            const QString saleId = sale.value(kId).toString();
            double paidBySale = 0;
            QHash<QString, double> paidByLine;
            for (const StoredRecord& payment : transaction.where(WebKeys::debtPayments, kSaleId, saleId)) {
                const double amount = numberOf(payment.body.value(kAmount));
                paidBySale += amount;
                paidByLine[payment.body.value(kItemId).toString()] += amount;
            }
            // The stored total wins once written; older invoices only have their payments.
            const QJsonValue storedPaid = sale.value(kDebtPaidAmount);
            const double paid
                = storedPaid.isDouble() && storedPaid.toDouble() != 0.0 ? storedPaid.toDouble() : paidBySale;
            const double remaining = roundMoney(std::max(0.0, numberOf(sale.value(kNetAmount)) - paid));

            QJsonArray items;
            for (const StoredRecord& line : transaction.where(WebKeys::saleItems, kSaleId, saleId)) {
                QJsonObject item = line.body;
                const double paidAmount = paidByLine.value(item.value(kId).toString());
                item.insert(QStringLiteral("paid_amount"), paidAmount);
                item.insert(QStringLiteral("fully_paid"), paidAmount >= lineTotal(item) - 0.01);
                items.append(item);
            }
            if (remaining > 0.01 || !isSet(sale.value(kDebtSettledAt))) {
                sale.insert(QStringLiteral("remaining"), remaining);
                sale.insert(QStringLiteral("items"), items);
                unpaid.append(sale);
            }
        }
        return unpaid;
    });
}

QJsonObject DebtSettlement::pay(
    const QString& customerId, double amount, const std::optional<DebtPaymentTarget>& target)
{
    if (!std::isfinite(amount) || amount <= 0)
        throw CodeError(QStringLiteral("invalid_payment"));
    const qint64 now = Clock::nowMs();
    const QString settlementId = generateUUID();

    // One transaction: the payments, the invoices, the drawer's receipt and the balance are
    // stored together or not at all.
    return m_store.transaction([&](StoreTransaction& transaction) {
        QList<QJsonObject> newPayments;
        QList<QPair<StoredRecord, qint64>> paidSales;
        qint64 collectedMinor = 0;
        qint64 left = minorOf(amount);
        for (const StoredRecord& stored : transaction.where(WebKeys::sales, kCustomerId, customerId)) {
            if (left <= 0)
                break;
            const QJsonObject& sale = stored.body;
            if (!isDebtSaleOf(sale, customerId) || isSet(sale.value(kDebtSettledAt)))
                continue;
            const QString saleId = sale.value(kId).toString();
            if (target && !target->saleId.isEmpty() && target->saleId != saleId)
                continue;
            QHash<QString, qint64> alreadyByLine;
            for (const StoredRecord& payment : transaction.where(WebKeys::debtPayments, kSaleId, saleId))
                alreadyByLine[payment.body.value(kItemId).toString()] += minorOf(numberOf(payment.body.value(kAmount)));
            qint64 paidHere = 0;
            for (const StoredRecord& line : transaction.where(WebKeys::saleItems, kSaleId, saleId)) {
                if (left <= 0)
                    break;
                const QJsonObject& item = line.body;
                const QString itemId = item.value(kId).toString();
                if (target && target->itemId && *target->itemId != itemId)
                    continue;
                const qint64 lineMinor = minorOf(lineTotal(item));
                const qint64 payMinor = std::min(left, std::max<qint64>(0, lineMinor - alreadyByLine.value(itemId)));
                if (payMinor <= 0)
                    continue;
                newPayments.append(QJsonObject {
                    { kId, settlementId + QLatin1Char(':') + saleId + QLatin1Char(':') + itemId },
                    { kSaleId, saleId },
                    { kItemId, itemId },
                    { kAmount, fromMinor(payMinor) },
                    { QStringLiteral("receipt_id"), settlementId },
                    { kCreatedAt, now },
                });
                paidHere += payMinor;
                collectedMinor += payMinor;
                left -= payMinor;
            }
            if (paidHere > 0)
                paidSales.append({ stored, paidHere });
        }
        if (newPayments.isEmpty())
            throw CodeError(QStringLiteral("nothing_to_pay"));
        const double collected = fromMinor(collectedMinor);

        // New payments go first, in the order they were made.
        for (auto it = newPayments.crbegin(); it != newPayments.crend(); ++it)
            transaction.insertFront(WebKeys::debtPayments, *it);
        for (const auto& [stored, paidNow] : std::as_const(paidSales)) {
            QJsonObject sale = stored.body;
            const double paid = fromMinor(minorOf(numberOf(sale.value(kDebtPaidAmount))) + paidNow);
            sale.insert(kDebtPaidAmount, paid);
            const bool settled = paid >= numberOf(sale.value(kNetAmount)) - 0.01;
            sale.insert(kDebtSettledAt, settled ? QJsonValue(now) : QJsonValue(QJsonValue::Null));
            // Debt sales carry no cash value, so the drawer books nothing for this change.
            transaction.update(WebKeys::sales, stored, sale);
        }

        m_cash.recordDebtCollection(customerId, collected);

        if (const std::optional<StoredRecord> customer = transaction.find(WebKeys::customers, customerId)) {
            QJsonObject record = customer->body;
            const qint64 balance = minorOf(numberOf(record.value(kDebtBalance)));
            record.insert(kDebtBalance, fromMinor(std::max<qint64>(0, balance - collectedMinor)));
            transaction.update(WebKeys::customers, *customer, record);
        }
        return QJsonObject { { QStringLiteral("collected"), collected } };
    });
}
