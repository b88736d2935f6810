#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

class LocalStore;
class DeviceIdentity;
class StoreTransaction;

struct OperationInput
{
    QString entityType;
    QString entityId;
    QString operationType;
    QJsonValue payload;
    QJsonValue workspaceId = QJsonValue::Null;
    QJsonValue actorId = QJsonValue::Null;
    QJsonValue baseRevision = QJsonValue::Null;

    // From {entityType, entityId, operationType, payload, workspaceId?, actorId?, baseRevision?}.
    static OperationInput fromJson(const QJsonObject& object);
};

// The sync outbox, the receipts of operations applied from peers and the per-peer cursors.
// Holds no lock of its own: every caller runs under the data lock.
class OperationsRepository
{
public:
    OperationsRepository(LocalStore& store, DeviceIdentity& deviceIdentity);

    QJsonObject prepare(const OperationInput& input);
    QJsonObject prepare(StoreTransaction& transaction, const OperationInput& input);
    QString enqueue(const OperationInput& input);
    // Inside the caller's transaction: the operation commits with the change it describes.
    QString enqueue(StoreTransaction& transaction, const OperationInput& input);
    qint64 nextSequence();
    qint64 nextSequence(StoreTransaction& transaction);
    QJsonArray listPending();
    QJsonValue getOperation(const QString& operationId);
    void markDelivered(const QString& operationId);
    bool recordInboxReceipt(const QString& operationId, const QJsonValue& sourceDeviceId = QJsonValue::Null);
    QJsonArray listInboxReceipts();
    void upsertPeerCursor(const QString& peerDeviceId, qint64 sequence);
    QJsonArray getPeerCursors();

    static QString buildOperationId();
    // 32-bit FNV-1a over the UTF-16 code units, 8 lower-case hex digits.
    static QString hashPayload(const QString& text);
    // Greatest device_sequence among the records (a record without one counts as 0).
    static qint64 greatestSequence(const QJsonArray& outbox);

private:
    LocalStore& m_store;
    DeviceIdentity& m_deviceIdentity;
};
