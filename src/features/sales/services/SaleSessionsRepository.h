#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

class DeviceIdentity;
class LocalStore;
class StoreTransaction;

// The carts being built at the tills, mirrored into the saleSessions collection (newest created
// first) so that an interrupted sale can be offered back. Sessions are never removed; they end
// "closed" with a sale id or "cancelled". Every session read back has revision, cart_discount
// and items. Holds no lock of its own: every caller runs under the data lock.
class SaleSessionsRepository
{
public:
    SaleSessionsRepository(LocalStore& store, DeviceIdentity& deviceIdentity);

    // A new open session without lines. Takes label, customer_id, payment_method, cart_discount
    // (default 0) and notes from the fields.
    QJsonObject createSession(const QJsonObject& fields = {});
    // The open session updated last, or null.
    QJsonValue getOpenSession();
    // The session, or null.
    QJsonValue getSession(const QString& id);
    QJsonArray listSessions();
    // An unknown id creates a new session from the changes (lines included). A session that is
    // no longer open or at checkout comes back unchanged.
    QJsonObject saveSession(const QString& id, const QJsonObject& changes);
    // Unknown ids are ignored.
    void closeSession(const QString& id, const QString& saleId);
    void cancelSession(const QString& id);

private:
    QJsonObject saveSession(StoreTransaction& transaction, const QString& id, const QJsonObject& changes);
    QJsonObject newSession(const QJsonObject& fields);
    QJsonObject insertSession(const QJsonObject& session);
    QJsonArray loadSessions();
    void endSession(const QString& id, const QString& state, const QJsonObject& extra);

    LocalStore& m_store;
    DeviceIdentity& m_deviceIdentity;
};
