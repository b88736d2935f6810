/*
 * Maps customers.* names onto the customers repository. A debt payment's amount is read leniently:
 * it may be a number or a text that parses as one. Anything else becomes NaN, so the settlement
 * itself refuses it rather than the call being treated as malformed.
 */
#include "wiring/operations/CustomersServiceOperations.h"

#include "features/customers/services/CustomersRepository.h"
#include "services/ServiceSet.h"
#include "wiring/ServiceOperations.h"

#include <limits>

namespace {

// A settlement amount that is not a number is refused by the settlement itself ("invalid_payment"),
// not as a malformed call.
double amountArgument(const QJsonValue& value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        // Surrounding spaces are trimmed, so " 12.5 " gives 12.5. QString parses in the C locale,
        // so "12,5" fails and falls through to NaN.
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return number;
    }
    // Also reached for booleans, objects, arrays and null. NaN is passed on rather than thrown
    // here.
    return std::numeric_limits<double>::quiet_NaN();
}

} // namespace

void registerCustomersServiceOperations(ServiceOperationRegistry& registry)
{
    using Args = OperationArguments;
    registry.add(QStringLiteral("customers.getAllCustomers"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.customers->getAllCustomers(); });
    registry.add(QStringLiteral("customers.createCustomer"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.customers->createCustomer(a.object(0)); });
    registry.add(QStringLiteral("customers.deleteCustomer"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        s.customers->deleteCustomer(a.string(0));
        return QJsonValue::Null;
    });
    registry.add(QStringLiteral("customers.resetAllCustomerBalances"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.customers->resetAllCustomerBalances(); });
    registry.add(QStringLiteral("customers.getUnpaidDebtSales"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.customers->getUnpaidDebtSales(a.string(0)); });
    registry.add(QStringLiteral("customers.recordDebtPayment"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        // Only a missing amount counts as a malformed call. An amount that is present but unusable
        // goes through as NaN.
        if (a.value(1).isUndefined())
            throw UsageError(QStringLiteral("argument 2 must be a number"));
        // The optional third argument goes to DebtPaymentTarget::fromJson as it is, undefined when
        // absent.
        return s.customers->recordDebtPayment(
            a.string(0), amountArgument(a.value(1)), DebtPaymentTarget::fromJson(a.value(2)));
    });
}
