/*
 * Stores sale sessions as JSON records in the saleSessions collection of the local store. Writers
 * validate with SaleSessionChangesBoundary first, then read and update inside a store transaction,
 * raising revision and updated_at on each change. Readers pass every record through normalized, so
 * callers always see revision, cart_discount and items. A session moves from open or checkout to
 * closed or cancelled through endSession, and saveSession leaves ended sessions unchanged.
 */
#include "features/sales/services/SaleSessionsRepository.h"

#include "app/AppError.h"
#include "app/Clock.h"
#include "app/Uuid.h"
#include "features/sales/services/SaleSessionChangesBoundary.h"
#include "settings/DeviceIdentity.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"

namespace {

const QString stateField = QStringLiteral("state");
const QString revisionField = QStringLiteral("revision");
const QString cartDiscountField = QStringLiteral("cart_discount");
const QString itemsField = QStringLiteral("items");
const QString updatedAtField = QStringLiteral("updated_at");

const QString openState = QStringLiteral("open");

// Records written by older versions or by a peer may lack these.
QJsonObject normalized(QJsonObject session)
{
    // Only missing or wrongly typed fields are replaced; every other key stays as stored.
    if (!session.value(revisionField).isDouble())
        session.insert(revisionField, 0);
    if (!session.value(cartDiscountField).isDouble())
        session.insert(cartDiscountField, 0);
    if (!session.value(itemsField).isArray())
        session.insert(itemsField, QJsonArray());
    return session;
}

qint64 revisionOf(const QJsonObject& session)
{
    // Read as a double because JSON numbers are doubles, then truncated to an integer.
    return static_cast<qint64>(session.value(revisionField).toDouble());
}

} // namespace

SaleSessionsRepository::SaleSessionsRepository(LocalStore& store, DeviceIdentity& deviceIdentity)
    : m_store(store)
    , m_deviceIdentity(deviceIdentity)
{
}

QJsonObject SaleSessionsRepository::createSession(const QJsonObject& fields)
{
    SaleSessionChangesBoundary::require(fields);
    // Validation runs before the record is built, so a rejected field stores nothing.
    return insertSession(newSession(fields));
}

QJsonObject SaleSessionsRepository::newSession(const QJsonObject& fields)
{
    const qint64 now = Clock::nowMs();
    // A new session always starts open, with revision 0, equal created and updated times, and no
    // lines, whatever items the fields hold.
    QJsonObject session { { QStringLiteral("id"), generateUUID() }, { stateField, openState },
        { QStringLiteral("owner_device_id"), m_deviceIdentity.getDeviceId() }, { revisionField, 0 },
        { cartDiscountField,
            fields.value(cartDiscountField).isDouble() ? fields.value(cartDiscountField).toDouble() : 0.0 },
        { QStringLiteral("created_at"), now }, { updatedAtField, now }, { itemsField, QJsonArray() } };
    for (const QString& key : { QStringLiteral("label"), QStringLiteral("customer_id"),
             QStringLiteral("payment_method"), QStringLiteral("notes") }) {
        // A key that is present with null or an empty string is copied as it is.
        if (fields.contains(key))
            session.insert(key, fields.value(key));
    }
    return session;
}

QJsonObject SaleSessionsRepository::insertSession(const QJsonObject& session)
{
    // insertFront keeps the collection newest created first, which the tie rule in getOpenSession
    // relies on.
    m_store.transaction(
        [&](StoreTransaction& transaction) { transaction.insertFront(WebKeys::saleSessions, session); });
    return session;
}

QJsonValue SaleSessionsRepository::getOpenSession()
{
    QJsonObject latest;
    const QList<StoredRecord> open = m_store.transaction(
        [](StoreTransaction& transaction) { return transaction.where(WebKeys::saleSessions, stateField, openState); });
    for (const StoredRecord& stored : open) {
        const QJsonObject& session = stored.body;
        // The state is checked again on each returned body before its time is compared.
        if (session.value(stateField).toString() != openState)
            continue;
        // Strictly later only: on a tie the newer-created session, listed first, wins.
        if (latest.isEmpty() || session.value(updatedAtField).toDouble() > latest.value(updatedAtField).toDouble())
            latest = session;
    }
    // An empty object means no open session was found, so callers get null.
    if (latest.isEmpty())
        return QJsonValue::Null;
    return normalized(latest);
}

QJsonValue SaleSessionsRepository::getSession(const QString& id)
{
    const std::optional<StoredRecord> stored = m_store.transaction(
        [&](StoreTransaction& transaction) { return transaction.find(WebKeys::saleSessions, id); });
    if (!stored)
        return QJsonValue::Null;
    return normalized(stored->body);
}

QJsonArray SaleSessionsRepository::listSessions()
{
    QJsonArray result;
    // Read through webLoad rather than in a transaction, then normalized like the other readers.
    for (const QJsonValue& value : loadSessions())
        result.append(normalized(value.toObject()));
    return result;
}

QJsonObject SaleSessionsRepository::saveSession(const QString& id, const QJsonObject& changes)
{
    // Changes are validated before the transaction starts, so invalid input never reaches the
    // store.
    SaleSessionChangesBoundary::require(changes);
    return m_store.transaction([&](StoreTransaction& transaction) { return saveSession(transaction, id, changes); });
}

QJsonObject SaleSessionsRepository::saveSession(
    StoreTransaction& transaction, const QString& id, const QJsonObject& changes)
{
    const std::optional<StoredRecord> stored = transaction.find(WebKeys::saleSessions, id);
    if (!stored) {
        // An id that is not stored must still not lose the cart: a new session takes the lines.
        QJsonObject session = newSession(changes);
        // An unknown id gets a fresh session, and unlike createSession it keeps the given lines.
        if (changes.value(itemsField).isArray())
            session.insert(itemsField, changes.value(itemsField));
        return insertSession(session);
    }

    QJsonObject session = normalized(stored->body);
    const QString state = session.value(stateField).toString();
    // A closed, cancelled or other session comes back as stored, with no write and no revision
    // change.
    if (state != openState && state != QLatin1String("checkout"))
        return session;

    // Given means present in the changes, even when empty: a cleared note must clear the record.
    for (const QString& key : { QStringLiteral("label"), stateField, QStringLiteral("customer_id"),
             QStringLiteral("payment_method"), QStringLiteral("notes") }) {
        if (changes.contains(key))
            session.insert(key, changes.value(key));
    }
    // cart_discount and items change only when they have the right type; values of any other type
    // are ignored.
    if (changes.value(cartDiscountField).isDouble())
        session.insert(cartDiscountField, changes.value(cartDiscountField));
    if (changes.value(itemsField).isArray())
        session.insert(itemsField, changes.value(itemsField));
    session.insert(updatedAtField, Clock::nowMs());
    // Each save that passes the state check raises the revision by one, e.g. from 4 to 5.
    session.insert(revisionField, revisionOf(session) + 1);

    transaction.update(WebKeys::saleSessions, *stored, session);
    return session;
}

void SaleSessionsRepository::closeSession(const QString& id, const QString& saleId)
{
    m_store.transaction([&](StoreTransaction& transaction) {
        // An unknown session id returns quietly, before the sale id is checked.
        if (!transaction.find(WebKeys::saleSessions, id))
            return;
        // A session closed by no recorded sale would read as sold while nothing was.
        if (saleId.isEmpty() || !transaction.find(WebKeys::sales, saleId))
            throw AppError(QStringLiteral("session.saleUnknown"));
        // The sale id is stored on the session alongside the closed state.
        endSession(id, QStringLiteral("closed"), { { QStringLiteral("sale_id"), saleId } });
    });
}

void SaleSessionsRepository::cancelSession(const QString& id)
{
    // Cancelling needs no sale and, like closing, ignores unknown ids.
    endSession(id, QStringLiteral("cancelled"), {});
}

QJsonArray SaleSessionsRepository::loadSessions()
{
    return m_store.webLoad(WebKeys::saleSessions);
}

void SaleSessionsRepository::endSession(const QString& id, const QString& state, const QJsonObject& extra)
{
    m_store.transaction([&](StoreTransaction& transaction) {
        const std::optional<StoredRecord> stored = transaction.find(WebKeys::saleSessions, id);
        if (!stored)
            return;
        QJsonObject session = normalized(stored->body);
        session.insert(stateField, state);
        // Extra fields are inserted after the state, so a key in extra replaces whatever was set
        // before it.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            session.insert(it.key(), it.value());
        // Ending a session counts as a change, so revision and updated_at move as they do in
        // saveSession.
        session.insert(revisionField, revisionOf(session) + 1);
        session.insert(updatedAtField, Clock::nowMs());
        transaction.update(WebKeys::saleSessions, *stored, session);
    });
}
