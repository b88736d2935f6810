/*
 * Registers the saleSessions.* operations. Each lambda pulls its positional arguments, calls the
 * sale-sessions repository on the service set and returns a JSON value. Calls whose repository
 * method returns nothing answer with JSON null.
 */
#include "wiring/operations/SaleSessionsServiceOperations.h"

#include "features/sales/services/SaleSessionsRepository.h"
#include "services/ServiceSet.h"
#include "wiring/ServiceOperations.h"

#include <QJsonObject>

void registerSaleSessionsServiceOperations(ServiceOperationRegistry& registry)
{
    using Args = OperationArguments;
    registry.add(QStringLiteral("saleSessions.createSession"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        // The fields argument is optional: when it is absent or passed as null, an empty object
        // goes to createSession instead of a.object(0), so a session can be created with no
        // arguments at all.
        const QJsonValue fields = a.value(0);
        return s.saleSessions->createSession(fields.isUndefined() || fields.isNull() ? QJsonObject() : a.object(0));
    });
    registry.add(QStringLiteral("saleSessions.getOpenSession"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.saleSessions->getOpenSession(); });
    registry.add(QStringLiteral("saleSessions.getSession"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.saleSessions->getSession(a.string(0)); });
    registry.add(QStringLiteral("saleSessions.listSessions"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.saleSessions->listSessions(); });
    registry.add(QStringLiteral("saleSessions.saveSession"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        return s.saleSessions->saveSession(a.string(0), a.object(1));
    });
    // Both text arguments pass straight through in the order given, and the operation answers null
    // because closeSession returns nothing.
    registry.add(QStringLiteral("saleSessions.closeSession"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        s.saleSessions->closeSession(a.string(0), a.string(1));
        return QJsonValue::Null;
    });
    registry.add(QStringLiteral("saleSessions.cancelSession"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        s.saleSessions->cancelSession(a.string(0));
        return QJsonValue::Null;
    });
}
