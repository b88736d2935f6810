/*
 * Keeps the customer list as one stored array under the customers key, which create, delete and
 * reset each load and save whole. Debt queries and payments go to the DebtSettlement member, built
 * on the same store and cash repository. The two reads catch errors, log them under the customers
 * category and return empty results, while the writes let store and validation errors reach the
 * caller.
 */
#include "features/customers/services/CustomersRepository.h"

#include "app/AppError.h"
#include "app/Clock.h"
#include "app/Uuid.h"
#include "features/customers/services/CustomerFields.h"
#include "services/BoundaryLimits.h"
#include "services/TextBoundary.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"

#include <QLoggingCategory>

#include <algorithm>
#include <exception>

Q_LOGGING_CATEGORY(lcCustomers, "tillvane.customers")

namespace {

using CustomerFields::kId;
const QString kName = QStringLiteral("name");
const QString kPhone = QStringLiteral("phone");
const QString kNote = QStringLiteral("note");
const QString kTotalSpent = QStringLiteral("total_spent");
using CustomerFields::kCreatedAt;
using CustomerFields::kDebtBalance;

// Imported rows may carry a phone as a number; anything else counts as empty.
QString textFromInput(const QJsonValue& value)
{
    if (value.isString())
        return value.toString().trimmed();
    // With 17 significant digits, a numeric phone such as 612345678 is written out in full rather
    // than in exponent notation.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return {};
}

double totalSpentOf(const QJsonValue& record)
{
    const QJsonValue value = record.toObject().value(kTotalSpent);
    // A record without a numeric total_spent sorts as 0, so it comes after every customer with
    // positive spending.
    return value.isDouble() ? value.toDouble() : 0.0;
}

} // namespace

CustomersRepository::CustomersRepository(LocalStore& store, CashRepository& cash)
    : m_store(store)
    , m_settlement(store, cash)
{
}

QJsonArray CustomersRepository::getAllCustomers()
{
    try {
        const QJsonArray customers = m_store.webLoad(WebKeys::customers);
        // Sorting a copy leaves the stored array untouched. stable_sort keeps the stored order
        // among equal totals, so several new customers at 0 stay newest first, because
        // createCustomer prepends.
        QList<QJsonValue> sorted(customers.begin(), customers.end());
        std::stable_sort(sorted.begin(), sorted.end(),
            [](const QJsonValue& a, const QJsonValue& b) { return totalSpentOf(a) > totalSpentOf(b); });
        QJsonArray out;
        for (const QJsonValue& value : sorted)
            out.append(value);
        return out;
    } catch (const std::exception& error) {
        qCWarning(lcCustomers) << "Error fetching customers:" << error.what();
        return {};
    }
}

QString CustomersRepository::createCustomer(const QJsonObject& input)
{
    const QString name = textFromInput(input.value(kName));
    // A name that is missing, blank, or neither text nor a number is rejected before any length
    // check.
    if (name.isEmpty())
        throw AppError(QStringLiteral("message046"));
    TextBoundary::require(name, BoundaryLimits::maxNameLength);
    const QString phone = textFromInput(input.value(kPhone));
    TextBoundary::require(phone, BoundaryLimits::maxCodeLength);
    const QString note = textFromInput(input.value(kNote));
    // Phone and note are length-checked even when empty. Only the note is checked with
    // LineBreaks::Kept; the name and phone use the default.
    TextBoundary::require(note, BoundaryLimits::maxNoteLength, TextBoundary::LineBreaks::Kept);

    QJsonObject customer;
    customer.insert(kId, generateUUID());
    customer.insert(kName, name);
    // Empty phone and note fields are left out of the record rather than stored as empty strings.
    if (!phone.isEmpty())
        customer.insert(kPhone, phone);
    if (!note.isEmpty())
        customer.insert(kNote, note);
    // A new customer starts with total_spent 0 and no debt_balance field; DebtInvoice::storedMinor
    // reads an absent balance as 0.
    customer.insert(kTotalSpent, 0);
    customer.insert(kCreatedAt, Clock::nowMs());

    QJsonArray customers = m_store.webLoad(WebKeys::customers);
    // Prepending puts the newest customer first in stored order.
    customers.prepend(customer);
    m_store.webSave(WebKeys::customers, customers);
    return customer.value(kId).toString();
}

void CustomersRepository::deleteCustomer(const QString& id)
{
    // Only the record goes: the customer's sales and debt payments stay as history.
    const QJsonArray customers = m_store.webLoad(WebKeys::customers);
    QJsonArray kept;
    for (const QJsonValue& value : customers) {
        // Every record with a matching id is dropped. An unknown id leaves the list as it was, but
        // the list is still saved.
        if (value.toObject().value(kId).toString() != id)
            kept.append(value);
    }
    m_store.webSave(WebKeys::customers, kept);
}

QJsonObject CustomersRepository::resetAllCustomerBalances()
{
    QJsonArray customers = m_store.webLoad(WebKeys::customers);
    for (qsizetype i = 0; i < customers.size(); ++i) {
        // Only the two totals are zeroed on each record; all other fields are kept.
        QJsonObject customer = customers.at(i).toObject();
        customer.insert(kDebtBalance, 0);
        customer.insert(kTotalSpent, 0);
        customers.replace(i, customer);
    }
    m_store.webSave(WebKeys::customers, customers);
    // The count covers every record in the list, and an empty list gives 0.
    return { { QStringLiteral("customers"), customers.size() } };
}

QJsonArray CustomersRepository::getUnpaidDebtSales(const QString& customerId)
{
    try {
        return m_settlement.unpaidSales(customerId);
    } catch (const std::exception& error) {
        qCWarning(lcCustomers) << "Error fetching unpaid debt sales:" << error.what();
        return {};
    }
}

QJsonObject CustomersRepository::recordDebtPayment(
    const QString& customerId, double amount, const std::optional<DebtPaymentTarget>& target)
{
    // Unlike the reads, this lets payment errors such as invalid_payment or nothing_to_pay
    // propagate to the caller.
    return m_settlement.pay(customerId, amount, target);
}
