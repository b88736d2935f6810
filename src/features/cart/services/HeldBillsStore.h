#pragma once

#include "features/cart/services/CartLine.h"
#include "settings/SettingsDocument.h"

#include <QFuture>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Cart;
class SplitStorage;

// Carts parked at the till, newest first, kept under "@tillvane:held_bills:v1" across restarts.
// The list is read once at construction; every change is written at once, in order, on a queue of
// its own so the till never waits on the disk. bills() shows the list as last written and
// changed() announces each new state. Unreadable stored text starts an empty list.
class HeldBillsStore : public QObject
{
    Q_OBJECT

public:
    static inline const QString storageKey = QStringLiteral("@tillvane:held_bills:v1");

    explicit HeldBillsStore(SplitStorage& storage, QObject* parent = nullptr);
    // Waits for the queued writes.
    ~HeldBillsStore() override;

    const QJsonArray& bills() const { return m_bills; }
    bool isLoaded() const { return m_loaded; }
    // Completes once the read and every change asked for so far are written and announced.
    QFuture<void> idle() const { return m_lastWrite; }

    // Puts the bill first with a new id and created_at; answers the id.
    QString holdBill(QJsonObject bill);
    void removeBill(const QString& id);
    void clearBills();

    // Holds the cart as a bill named after the time of day and clears the cart. An empty cart
    // holds nothing.
    std::optional<QString> holdCurrentCart(Cart& cart);
    // Replaces the cart with the bill and removes the bill; false for an unknown id.
    bool resumeBill(const QString& id, Cart& cart);

signals:
    void changed();

private:
    void update(std::function<void(QJsonArray&)> change);

    SettingsDocument m_document;
    QFuture<void> m_lastWrite;
    QJsonArray m_bills;
    bool m_loaded = false;
};

// Puts copied lines back into the cart at the price and total line discount they had: each line is
// added with its unit price as base price and its whole discount as money, then gets its quantity.
// Quantity offers and customer prices are not brought back, so the totals stay as they were.
void restoreCartLines(Cart& cart, const QList<CartLine>& lines);
