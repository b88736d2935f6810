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

QString lineKey(const QString& saleId, const QString& itemId)
{
    return saleId + QChar(0x1f) + itemId;
}

QHash<QString, QList<QJsonObject>> itemsBySale(const QJsonArray& saleItems)
{
    QHash<QString, QList<QJsonObject>> bySale;
    for (const QJsonValue& value : saleItems) {
        const QJsonObject item = value.toObject();
        bySale[item.value(kSaleId).toString()].append(item);
    }
    return bySale;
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
    const QJsonArray sales = m_store.webLoad(WebKeys::sales);
    const QJsonArray saleItems = m_store.webLoad(WebKeys::saleItems);
    const QJsonArray payments = m_store.webLoad(WebKeys::debtPayments);

    QHash<QString, double> paidBySale;
    QHash<QString, double> paidByLine;
    for (const QJsonValue& value : payments) {
        const QJsonObject payment = value.toObject();
        const QString saleId = payment.value(kSaleId).toString();
        const double amount = numberOf(payment.value(kAmount));
        paidBySale[saleId] += amount;
        paidByLine[lineKey(saleId, payment.value(kItemId).toString())] += amount;
    }
    const auto bySale = itemsBySale(saleItems);

    QJsonArray unpaid;
    for (const QJsonValue& value : sales) {
        QJsonObject sale = value.toObject();
        if (!isDebtSaleOf(sale, customerId))
            continue;
        const QString saleId = sale.value(kId).toString();
        // The stored total wins once written; older invoices only have their payments.
        const QJsonValue stored = sale.value(kDebtPaidAmount);
        const double paid
            = stored.isDouble() && stored.toDouble() != 0.0 ? stored.toDouble() : paidBySale.value(saleId);
        const double remaining = roundMoney(std::max(0.0, numberOf(sale.value(kNetAmount)) - paid));

        QJsonArray items;
        for (QJsonObject item : bySale.value(saleId)) {
            const double paidAmount = paidByLine.value(lineKey(saleId, item.value(kId).toString()));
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
}

QJsonObject DebtSettlement::pay(
    const QString& customerId, double amount, const std::optional<DebtPaymentTarget>& target)
{
    if (!std::isfinite(amount) || amount <= 0)
        throw CodeError(QStringLiteral("invalid_payment"));
    const qint64 now = Clock::nowMs();
    const QString settlementId = generateUUID();

    QJsonArray sales = m_store.webLoad(WebKeys::sales);
    const QJsonArray saleItems = m_store.webLoad(WebKeys::saleItems);
    const QJsonArray payments = m_store.webLoad(WebKeys::debtPayments);

    QHash<QString, qint64> alreadyByLine;
    for (const QJsonValue& value : payments) {
        const QJsonObject payment = value.toObject();
        alreadyByLine[lineKey(payment.value(kSaleId).toString(), payment.value(kItemId).toString())]
            += minorOf(numberOf(payment.value(kAmount)));
    }
    const auto bySale = itemsBySale(saleItems);

    QJsonArray newPayments;
    QHash<QString, qint64> newBySale;
    qint64 collectedMinor = 0;
    qint64 left = minorOf(amount);
    for (const QJsonValue& value : std::as_const(sales)) {
        if (left <= 0)
            break;
        const QJsonObject sale = value.toObject();
        if (!isDebtSaleOf(sale, customerId) || isSet(sale.value(kDebtSettledAt)))
            continue;
        const QString saleId = sale.value(kId).toString();
        if (target && !target->saleId.isEmpty() && target->saleId != saleId)
            continue;
        for (const QJsonObject& item : bySale.value(saleId)) {
            if (left <= 0)
                break;
            const QString itemId = item.value(kId).toString();
            if (target && target->itemId && *target->itemId != itemId)
                continue;
            const qint64 line = minorOf(lineTotal(item));
            const qint64 already = alreadyByLine.value(lineKey(saleId, itemId));
            const qint64 payMinor = std::min(left, std::max<qint64>(0, line - already));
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
            newBySale[saleId] += payMinor;
            collectedMinor += payMinor;
            left -= payMinor;
        }
    }
    if (newPayments.isEmpty())
        throw CodeError(QStringLiteral("nothing_to_pay"));
    const double collected = fromMinor(collectedMinor);

    // Four separate writes, in this order; a failure midway keeps what was already written.
    QJsonArray allPayments = newPayments;
    for (const QJsonValue& value : payments)
        allPayments.append(value);
    m_store.webSave(WebKeys::debtPayments, allPayments);

    for (qsizetype i = 0; i < sales.size(); ++i) {
        QJsonObject sale = sales.at(i).toObject();
        const auto paidNow = newBySale.constFind(sale.value(kId).toString());
        if (paidNow == newBySale.constEnd())
            continue;
        const double paid = fromMinor(minorOf(numberOf(sale.value(kDebtPaidAmount))) + paidNow.value());
        sale.insert(kDebtPaidAmount, paid);
        const bool settled = paid >= numberOf(sale.value(kNetAmount)) - 0.01;
        sale.insert(kDebtSettledAt, settled ? QJsonValue(now) : QJsonValue(QJsonValue::Null));
        sales.replace(i, sale);
    }
    // Debt sales carry no cash value, so the ledger books nothing for this write.
    m_store.webSave(WebKeys::sales, sales);
    m_store.invalidateWebCache();

    m_cash.recordDebtCollection(customerId, collected);

    QJsonArray customers = m_store.webLoad(WebKeys::customers);
    for (qsizetype i = 0; i < customers.size(); ++i) {
        QJsonObject customer = customers.at(i).toObject();
        if (customer.value(kId).toString() != customerId)
            continue;
        const qint64 balance = minorOf(numberOf(customer.value(kDebtBalance)));
        customer.insert(kDebtBalance, fromMinor(std::max<qint64>(0, balance - collectedMinor)));
        customers.replace(i, customer);
        m_store.webSave(WebKeys::customers, customers);
        break;
    }
    return { { QStringLiteral("collected"), collected } };
}
