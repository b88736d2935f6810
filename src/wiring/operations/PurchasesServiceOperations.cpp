/*
 * Maps purchases.* names onto the purchases repository, covering suppliers and purchases. Creation
 * takes one object, and deletion takes one id text and answers null.
 */
#include "wiring/operations/PurchasesServiceOperations.h"

#include "features/purchases/services/PurchasesRepository.h"
#include "services/ServiceSet.h"
#include "wiring/ServiceOperations.h"

#include <QJsonObject>

void registerPurchasesServiceOperations(ServiceOperationRegistry& registry)
{
    using Args = OperationArguments;
    registry.add(QStringLiteral("purchases.getAllSuppliers"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.purchases->getAllSuppliers(); });
    registry.add(QStringLiteral("purchases.createSupplier"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.purchases->createSupplier(a.object(0)); });
    registry.add(QStringLiteral("purchases.deleteSupplier"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        s.purchases->deleteSupplier(a.string(0));
        return QJsonValue::Null;
    });
    registry.add(QStringLiteral("purchases.getAllPurchases"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.purchases->getAllPurchases(); });
    // The purchase arrives as a single object, and none of its fields are read here.
    registry.add(QStringLiteral("purchases.createPurchase"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.purchases->createPurchase(a.object(0)); });
}
