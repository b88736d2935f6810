/*
 * Maps cash.* names onto the cash repository, one lambda per method. Reads return the repository's
 * result as JSON, and adjust answers null.
 */
#include "wiring/operations/CashServiceOperations.h"

#include "features/cash/services/CashRepository.h"
#include "services/ServiceSet.h"
#include "wiring/ServiceOperations.h"

void registerCashServiceOperations(ServiceOperationRegistry& registry)
{
    using Args = OperationArguments;
    registry.add(QStringLiteral("cash.getMovements"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.cash->getMovements(); });
    registry.add(QStringLiteral("cash.getRecentMovements"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.cash->getRecentMovements(a.count(0)); });
    registry.add(QStringLiteral("cash.getBalance"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.cash->getBalance(); });
    // The time must be a whole number within ±2^53, and a fraction is truncated.
    registry.add(QStringLiteral("cash.getBalanceAsOf"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.cash->getBalanceAsOf(a.integer(0)); });
    registry.add(QStringLiteral("cash.hasOpening"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.cash->hasOpening(); });
    registry.add(QStringLiteral("cash.recordDebtCollection"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        // The amount must be a JSON number here, unlike the lenient amount reading in the
        // customers operations.
        return s.cash->recordDebtCollection(a.string(0), a.number(1));
    });
    registry.add(QStringLiteral("cash.adjust"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        // The third text defaults to empty when it is absent or null.
        s.cash->adjust(a.string(0), a.number(1), a.optionalString(2));
        return QJsonValue::Null;
    });
    registry.add(QStringLiteral("cash.purgeMovementsPeriod"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        // Both period bounds are required whole numbers, each within ±2^53.
        return s.cash->purgeMovementsPeriod(a.integer(0), a.integer(1));
    });
}
