/*
 * Maps expenses.* names onto the expenses repository. The total takes two optional time bounds,
 * and each bound is left open when it is absent or null.
 */
#include "wiring/operations/ExpensesServiceOperations.h"

#include "features/expenses/services/ExpensesRepository.h"
#include "services/ServiceSet.h"
#include "wiring/ServiceOperations.h"

#include <optional>

namespace {

// An absent or null bound means "no bound".
std::optional<qint64> optionalBound(const OperationArguments& args, int index)
{
    // A bound that is present must be a whole number within ±2^53 and is truncated. For example,
    // the arguments [null, 500] give no lower bound and an upper bound of 500.
    const QJsonValue value = args.value(index);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return args.integer(index);
}

} // namespace

void registerExpensesServiceOperations(ServiceOperationRegistry& registry)
{
    using Args = OperationArguments;
    registry.add(QStringLiteral("expenses.getAllExpenses"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.expenses->getAllExpenses(); });
    registry.add(QStringLiteral("expenses.createExpense"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.expenses->createExpense(a.object(0)); });
    registry.add(QStringLiteral("expenses.deleteExpense"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        s.expenses->deleteExpense(a.string(0));
        // Delete answers null.
        return QJsonValue::Null;
    });
    registry.add(QStringLiteral("expenses.purgeExpensesHistory"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.expenses->purgeExpensesHistory(); });
    registry.add(QStringLiteral("expenses.getTotalExpenses"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        // Either bound can be omitted on its own, and with no arguments both bounds are open.
        return s.expenses->getTotalExpenses(optionalBound(a, 0), optionalBound(a, 1));
    });
}
