/*
 * Registers the returns.* operations: each lambda reads its positional arguments, forwards them to
 * the returns repository on the service set and hands the result back as a JSON value.
 */
#include "wiring/operations/ReturnsServiceOperations.h"

#include "features/returns/services/ReturnsRepository.h"
#include "services/ServiceSet.h"
#include "wiring/ServiceOperations.h"

void registerReturnsServiceOperations(ServiceOperationRegistry& registry)
{
    using Args = OperationArguments;
    registry.add(QStringLiteral("returns.getAllReturns"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.returns->getAllReturns(); });
    registry.add(QStringLiteral("returns.getReturnsBySale"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.returns->getReturnsBySale(a.string(0)); });
    registry.add(QStringLiteral("returns.createReturn"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.returns->createReturn(a.object(0)); });
    // deleteReturn yields nothing, so the operation answers with JSON null and the caller still
    // receives a value.
    registry.add(QStringLiteral("returns.deleteReturn"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        s.returns->deleteReturn(a.string(0));
        return QJsonValue::Null;
    });
}
