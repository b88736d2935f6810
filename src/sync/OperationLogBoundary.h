#pragma once

#include <QJsonValue>
#include <QString>

struct OperationInput;

// What the operation log may store. An outbox record is built from a sale or product entity
// with an id, one of the three operation types, an object payload no deeper than
// BoundaryLimits::maxNestingDepth, and text or null for the optional workspace and actor: peers
// apply what is sent. Receipts and cursors name an operation or a device by a non-empty id.
class OperationLogBoundary
{
public:
    // Throws AppError sync.operationInvalid ({field}: the first field at fault), or the text and
    // structure refusals of the payload.
    static void requireInput(const OperationInput& input);
    // A non-empty id a screen can show; else AppError sync.operationInvalid naming `field`.
    static void requireId(const QString& id, const char* field);
    // Text or null (a device may send none).
    static void requireOptionalId(const QJsonValue& id, const char* field);
};
