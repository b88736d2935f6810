#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class Cart;
class ProtectedServices;

// Mirrors the cart being built at the till into a sale session, so that a cart interrupted by a
// crash or by leaving the till is offered back the next time the till opens empty. Session calls
// go through the service set one after another on a queue of this controller; a failed call is
// logged and never blocks selling.
class ActiveSaleSession : public QObject
{
    Q_OBJECT

public:
    static constexpr int saveDelayMs = 300;

    ActiveSaleSession(Cart& cart, ProtectedServices& services, QObject* parent = nullptr);

    // The till gained focus: with an empty cart, the open session (if it has lines) comes back.
    void tillFocused();
    // Right after a sale is recorded, before the cart is cleared: the session ends "closed" with
    // the sale id once the writes queued before it are done.
    void closeActiveSession(const QString& saleId);
    // Changes still waiting for the quiet period are saved at once rather than when it ends.
    void savePendingChangesNow();

    // Completes when every session call queued so far has run.
    QFuture<void> idle() const { return m_tail; }

private:
    void onCartChanged();
    void queueSave();
    void enqueue(std::function<QFuture<void>()> job);
    QFuture<void> restoreOpenSession(quint64 changeMark);
    QFuture<void> saveSession(const QJsonObject& changes);
    QFuture<void> cancelRememberedSession();
    QFuture<void> closeRememberedSession(const QString& saleId);
    void restoreCart(const QJsonObject& session);

    Cart& m_cart;
    ProtectedServices& m_services;
    QTimer m_saveTimer;
    QFuture<void> m_tail;
    // Read and written only by the queued jobs, so each job sees what the ones before it left.
    std::optional<QString> m_sessionId;
    quint64 m_changeCount = 0;
    bool m_restoring = false;
};
