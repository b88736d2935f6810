/*
 * Maps inventory.* names onto the inventory repository, one lambda per method, with an optional
 * limit on the full log listing.
 */
#include "wiring/operations/InventoryServiceOperations.h"

#include "features/inventory/services/InventoryRepository.h"
#include "services/ServiceSet.h"
#include "wiring/ServiceOperations.h"

#include <QJsonObject>

void registerInventoryServiceOperations(ServiceOperationRegistry& registry)
{
    using Args = OperationArguments;
    registry.add(QStringLiteral("inventory.getProductLogs"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.inventory->getProductLogs(a.string(0)); });
    registry.add(QStringLiteral("inventory.getAllLogs"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        // With no limit, or a null one, the repository's defaultLogLimit applies. A given limit is
        // truncated and clamped into int range.
        return s.inventory->getAllLogs(a.optionalCount(0, InventoryRepository::defaultLogLimit));
    });
    registry.add(QStringLiteral("inventory.createLog"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.inventory->createLog(a.object(0)); });
    registry.add(QStringLiteral("inventory.getLowStockProducts"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.inventory->getLowStockProducts(); });
    registry.add(QStringLiteral("inventory.getOutOfStockProducts"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.inventory->getOutOfStockProducts(); });
}
