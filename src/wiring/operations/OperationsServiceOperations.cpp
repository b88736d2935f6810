/*
 * Maps operations.* names onto the operations repository. Operation inputs are converted from
 * objects by OperationInput::fromJson before prepare or enqueue. The other calls pass identifiers,
 * sources and whole numbers straight through.
 */
#include "wiring/operations/OperationsServiceOperations.h"

#include "services/ServiceSet.h"
#include "sync/OperationsRepository.h"
#include "wiring/ServiceOperations.h"

#include <QJsonObject>

void registerOperationsServiceOperations(ServiceOperationRegistry& registry)
{
    using Args = OperationArguments;
    registry.add(QStringLiteral("operations.prepare"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        // prepare and enqueue take the same input shape, and fromJson does any checking of its
        // fields.
        return s.operations->prepare(OperationInput::fromJson(a.object(0)));
    });
    registry.add(QStringLiteral("operations.enqueue"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        return s.operations->enqueue(OperationInput::fromJson(a.object(0)));
    });
    registry.add(QStringLiteral("operations.nextSequence"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.operations->nextSequence(); });
    registry.add(QStringLiteral("operations.listPending"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.operations->listPending(); });
    registry.add(QStringLiteral("operations.getOperation"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.operations->getOperation(a.string(0)); });
    registry.add(QStringLiteral("operations.markDelivered"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        s.operations->markDelivered(a.string(0));
        // Marking an operation delivered answers null.
        return QJsonValue::Null;
    });
    registry.add(QStringLiteral("operations.recordInboxReceipt"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        const QJsonValue source = a.value(1);
        // The source is lenient. Any value that is not text, whether absent, a number or an
        // object, becomes null instead of failing.
        return s.operations->recordInboxReceipt(a.string(0), source.isString() ? source : QJsonValue(QJsonValue::Null));
    });
    registry.add(QStringLiteral("operations.listInboxReceipts"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.operations->listInboxReceipts(); });
    registry.add(QStringLiteral("operations.upsertPeerCursor"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        // The second argument must be a whole number within ±2^53 and is truncated. The call
        // answers null.
        s.operations->upsertPeerCursor(a.string(0), a.integer(1));
        return QJsonValue::Null;
    });
    registry.add(QStringLiteral("operations.getPeerCursors"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.operations->getPeerCursors(); });
}
