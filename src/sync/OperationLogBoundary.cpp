/*
 * Checks operation-log input field by field and throws an AppError naming the first field at
 * fault. Checks run in a fixed order, so the reported field is always the earliest failing one.
 */
#include "sync/OperationLogBoundary.h"

#include "app/AppError.h"
#include "services/BoundaryLimits.h"
#include "services/JsonBoundary.h"
#include "services/TextBoundary.h"
#include "sync/OperationsRepository.h"

namespace {

const QStringList entityTypes { QStringLiteral("sale"), QStringLiteral("product") };
const QStringList operationTypes { QStringLiteral("create"), QStringLiteral("update"), QStringLiteral("delete") };

AppError invalidField(const char* field)
{
    // The error carries the field name as a parameter, e.g. {field: "payload"}.
    return AppError(QStringLiteral("sync.operationInvalid"), { { QStringLiteral("field"), QLatin1String(field) } });
}

} // namespace

void OperationLogBoundary::requireInput(const OperationInput& input)
{
    // Exact, case-sensitive match against the fixed lists: "Sale" is refused.
    if (!entityTypes.contains(input.entityType))
        throw invalidField("entity_type");
    requireId(input.entityId, "entity_id");
    if (!operationTypes.contains(input.operationType))
        throw invalidField("operation_type");
    // Payload must be a JSON object; null, an array or a string is refused.
    if (!input.payload.isObject())
        throw invalidField("payload");
    requireOptionalId(input.workspaceId, "workspace_id");
    requireOptionalId(input.actorId, "actor_id");
    // The payload and base revision also pass the general JSON limits, whose refusals propagate
    // unchanged.
    JsonBoundary::require(input.payload);
    JsonBoundary::require(input.baseRevision);
}

void OperationLogBoundary::requireId(const QString& id, const char* field)
{
    if (id.isEmpty() || !TextBoundary::holds(id, BoundaryLimits::maxCodeLength))
        throw invalidField(field);
}

void OperationLogBoundary::requireOptionalId(const QJsonValue& id, const char* field)
{
    // Absent or null is accepted as no id; any other non-string, such as the number 5, is refused.
    if (id.isNull() || id.isUndefined())
        return;
    if (!id.isString())
        throw invalidField(field);
    requireId(id.toString(), field);
}
