/*
 * Keeps the sync outbox, the inbox receipts and the peer cursors. Outgoing operations are
 * validated, given a fresh id, the next device sequence and a hash of their serialised payload,
 * then appended to the outbox, within the caller's transaction or a new one. Pending operations
 * are read back in sequence order and marked delivered one at a time. Receipts of applied peer
 * operations are recorded once per operation id. Peer cursors are kept as one array that is
 * loaded, changed and saved whole.
 */
#include "sync/OperationsRepository.h"

#include "app/AppError.h"
#include "app/Clock.h"
#include "app/JsonText.h"
#include "app/Money.h"
#include "app/Uuid.h"
#include "settings/DeviceIdentity.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "sync/OperationLogBoundary.h"

#include <algorithm>

OperationInput OperationInput::fromJson(const QJsonObject& object)
{
    OperationInput input;
    input.entityType = object.value(QStringLiteral("entityType")).toString();
    input.entityId = object.value(QStringLiteral("entityId")).toString();
    input.operationType = object.value(QStringLiteral("operationType")).toString();
    input.payload = object.value(QStringLiteral("payload"));
    // A missing payload becomes null, which requireInput later refuses; fromJson itself validates
    // nothing.
    if (input.payload.isUndefined())
        input.payload = QJsonValue::Null;
    // Absent optional fields become explicit nulls, so every record written carries these keys.
    const auto optional = [&object](const char* name) {
        const QJsonValue value = object.value(QLatin1String(name));
        return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
    };
    input.workspaceId = optional("workspaceId");
    input.actorId = optional("actorId");
    input.baseRevision = optional("baseRevision");
    return input;
}

OperationsRepository::OperationsRepository(LocalStore& store, DeviceIdentity& deviceIdentity)
    : m_store(store)
    , m_deviceIdentity(deviceIdentity)
{
}

QString OperationsRepository::buildOperationId()
{
    return generateUUID();
}

QString OperationsRepository::hashPayload(const QString& text)
{
    // Standard 32-bit FNV-1a offset basis and prime; an empty text hashes to "811c9dc5".
    quint32 hash = 2166136261u;
    for (const QChar unit : text) {
        hash ^= unit.unicode();
        // The multiply wraps modulo 2^32 because the hash is unsigned 32-bit.
        hash *= 16777619u;
    }
    // Padded to 8 digits: a hash of 0x1a prints as "0000001a".
    return QStringLiteral("%1").arg(hash, 8, 16, QLatin1Char('0'));
}

qint64 OperationsRepository::greatestSequence(const QJsonArray& outbox)
{
    qint64 greatest = 0;
    for (const QJsonValue& record : outbox) {
        const QJsonValue sequence = record.toObject().value(QStringLiteral("device_sequence"));
        // Non-numeric or missing sequences are skipped, and since the start is 0, negative ones
        // never win.
        if (sequence.isDouble())
            greatest = std::max(greatest, static_cast<qint64>(sequence.toDouble()));
    }
    return greatest;
}

qint64 OperationsRepository::nextSequence()
{
    return m_store.transaction([this](StoreTransaction& transaction) { return nextSequence(transaction); });
}

qint64 OperationsRepository::nextSequence(StoreTransaction& transaction)
{
    const std::optional<double> greatest = transaction.maxTime(WebKeys::outboxOperations);
    // Takes the outbox's maxTime as the greatest sequence so far; none or a value at or below 0
    // counts as 0, so the first operation gets 1 and a greatest of 41 gives 42.
    return (greatest && *greatest > 0 ? static_cast<qint64>(*greatest) : 0) + 1;
}

QJsonObject OperationsRepository::prepare(const OperationInput& input)
{
    return m_store.transaction([&](StoreTransaction& transaction) { return prepare(transaction, input); });
}

QJsonObject OperationsRepository::prepare(StoreTransaction& transaction, const OperationInput& input)
{
    // Validation comes first, so invalid input throws before any id or sequence is taken.
    OperationLogBoundary::requireInput(input);
    // Serialised once: the stored payload text and its hash come from the same string, so they
    // match.
    const QString payloadText = jsonText(input.payload);
    QJsonObject record;
    record.insert(QStringLiteral("operation_id"), buildOperationId());
    record.insert(QStringLiteral("workspace_id"), input.workspaceId);
    record.insert(QStringLiteral("device_id"), m_deviceIdentity.getDeviceId());
    record.insert(QStringLiteral("actor_id"), input.actorId);
    record.insert(QStringLiteral("entity_type"), input.entityType);
    record.insert(QStringLiteral("entity_id"), input.entityId);
    record.insert(QStringLiteral("operation_type"), input.operationType);
    record.insert(QStringLiteral("base_revision"), input.baseRevision);
    // Drawn in the same transaction as the insert in enqueue, so two operations in one commit get
    // consecutive sequences.
    record.insert(QStringLiteral("device_sequence"), nextSequence(transaction));
    record.insert(QStringLiteral("payload_hash"), hashPayload(payloadText));
    record.insert(QStringLiteral("payload"), payloadText);
    record.insert(QStringLiteral("status"), QStringLiteral("pending"));
    record.insert(QStringLiteral("created_at"), Clock::nowMs());
    return record;
}

QString OperationsRepository::enqueue(const OperationInput& input)
{
    return m_store.transaction([&](StoreTransaction& transaction) { return enqueue(transaction, input); });
}

QString OperationsRepository::enqueue(StoreTransaction& transaction, const OperationInput& input)
{
    const QJsonObject record = prepare(transaction, input);
    transaction.insertBack(WebKeys::outboxOperations, record);
    return record.value(QStringLiteral("operation_id")).toString();
}

QJsonArray OperationsRepository::listPending()
{
    QList<StoredRecord> pending = m_store.transaction([](StoreTransaction& transaction) {
        return transaction.where(WebKeys::outboxOperations, QStringLiteral("status"), QStringLiteral("pending"));
    });
    // Stable sort by device_sequence: ties keep stored order, and a record missing it counts as 0
    // and goes first.
    std::stable_sort(pending.begin(), pending.end(), [](const StoredRecord& a, const StoredRecord& b) {
        return a.body.value(QStringLiteral("device_sequence")).toDouble()
            < b.body.value(QStringLiteral("device_sequence")).toDouble();
    });
    QJsonArray result;
    for (const StoredRecord& record : std::as_const(pending))
        result.append(record.body);
    return result;
}

QJsonValue OperationsRepository::getOperation(const QString& operationId)
{
    const std::optional<StoredRecord> record = m_store.transaction(
        [&](StoreTransaction& transaction) { return transaction.find(WebKeys::outboxOperations, operationId); });
    // An unknown id answers JSON null rather than throwing.
    return record ? QJsonValue(record->body) : QJsonValue(QJsonValue::Null);
}

void OperationsRepository::markDelivered(const QString& operationId)
{
    m_store.transaction([&](StoreTransaction& transaction) {
        const std::optional<StoredRecord> stored = transaction.find(WebKeys::outboxOperations, operationId);
        // An unknown id is a silent no-op; delivering twice just rewrites the same status.
        if (!stored)
            return;
        QJsonObject record = stored->body;
        record.insert(QStringLiteral("status"), QStringLiteral("delivered"));
        transaction.update(WebKeys::outboxOperations, *stored, record);
    });
}

bool OperationsRepository::recordInboxReceipt(const QString& operationId, const QJsonValue& sourceDeviceId)
{
    // Both ids are checked before the transaction opens, so bad input writes nothing.
    OperationLogBoundary::requireId(operationId, "operation_id");
    OperationLogBoundary::requireOptionalId(sourceDeviceId, "source_device_id");
    return m_store.transaction([&](StoreTransaction& transaction) {
        // A repeated operation id returns false and keeps the first receipt, so each peer
        // operation is recorded once.
        if (transaction.find(WebKeys::inboxReceipts, operationId))
            return false;
        QJsonObject receipt;
        receipt.insert(QStringLiteral("operation_id"), operationId);
        receipt.insert(QStringLiteral("source_device_id"),
            sourceDeviceId.isUndefined() ? QJsonValue(QJsonValue::Null) : sourceDeviceId);
        // Starts at 0: the receipt is recorded on arrival, not on application.
        receipt.insert(QStringLiteral("applied"), 0);
        receipt.insert(QStringLiteral("received_at"), Clock::nowMs());
        transaction.insertBack(WebKeys::inboxReceipts, receipt);
        return true;
    });
}

QJsonArray OperationsRepository::listInboxReceipts()
{
    return m_store.webLoad(WebKeys::inboxReceipts);
}

void OperationsRepository::upsertPeerCursor(const QString& peerDeviceId, qint64 sequence)
{
    OperationLogBoundary::requireId(peerDeviceId, "peer_device_id");
    // Sequences are counted one by one: beyond 2^53 no JSON number holds them exactly.
    if (sequence > static_cast<qint64>(kMaxSafeInteger))
        throw AppError(QStringLiteral("sync.operationInvalid"),
            { { QStringLiteral("field"), QStringLiteral("last_received_sequence") } });
    // Cursors are not rows: the whole array is loaded and saved outside any transaction.
    QJsonArray cursors = m_store.webLoad(WebKeys::peerCursors);
    const qint64 now = Clock::nowMs();
    for (qsizetype i = 0; i < cursors.size(); ++i) {
        QJsonObject cursor = cursors.at(i).toObject();
        if (cursor.value(QStringLiteral("peer_device_id")).toString() != peerDeviceId)
            continue;
        // A cursor without a stored sequence counts as 0.
        const qint64 stored = static_cast<qint64>(cursor.value(QStringLiteral("last_received_sequence")).toDouble(0));
        // Never moves backward: stored 10 with sequence 7 stays 10, yet last_pulled_at still
        // advances.
        cursor.insert(QStringLiteral("last_received_sequence"), std::max(stored, sequence));
        cursor.insert(QStringLiteral("last_pulled_at"), now);
        cursors.replace(i, cursor);
        m_store.webSave(WebKeys::peerCursors, cursors);
        return;
    }
    QJsonObject cursor;
    cursor.insert(QStringLiteral("peer_device_id"), peerDeviceId);
    // A new cursor clamps a negative sequence to 0.
    cursor.insert(QStringLiteral("last_received_sequence"), std::max<qint64>(0, sequence));
    cursor.insert(QStringLiteral("last_pulled_at"), now);
    cursors.append(cursor);
    m_store.webSave(WebKeys::peerCursors, cursors);
}

QJsonArray OperationsRepository::getPeerCursors()
{
    return m_store.webLoad(WebKeys::peerCursors);
}
