#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class Cart;
class HeldBillsListView;
class HeldBillsStore;
class Modal;
class ProtectedServices;
class QWidget;

// The till's side of held bills: parks the cart as a bill, shows the list of held bills over the
// window, and resumes or deletes a bill from it, asking first where something would be lost.
class HeldBillsController : public QObject
{
    Q_OBJECT

public:
    static constexpr int highlightMs = 2000;

    // The list opens over host's window; the controller lives as long as host.
    HeldBillsController(HeldBillsStore& store, ProtectedServices& services, QWidget* host);
    HeldBillsController(HeldBillsStore& store, ProtectedServices& services, QWidget* host, Cart& cart);
    ~HeldBillsController() override;

    int count() const;
    HeldBillsStore& store() const { return m_store; }

    // An empty cart is only explained; otherwise the cart becomes the newest held bill and is emptied.
    void holdCurrentBill();

    void openList();
    void closeList();
    bool isListOpen() const;
    HeldBillsListView* listView() const;

    // Closes the list and puts the bill into the cart, after the cashier agrees to replace a cart
    // that is not empty.
    void resumeBill(const QString& id);
    // After the cashier confirms.
    void deleteBill(const QString& id);

    // The customer's name for a bill of a customer that still exists, else the bill's own name.
    QString displayName(const QJsonObject& bill) const;
    // The bill held last, for two seconds, so the list can point at it.
    QString highlightedBillId() const { return m_highlighted; }

signals:
    void countChanged(int count);
    // The cart was parked; the till resets what was typed for it (the cash received).
    void billHeld(const QString& id);
    void billResumed(const QString& id);
    void listOpenChanged(bool open);

private:
    void loadCustomerNames();

    HeldBillsStore& m_store;
    ProtectedServices& m_services;
    QPointer<QWidget> m_host;
    Cart& m_cart;
    QPointer<Modal> m_modal;
    QPointer<HeldBillsListView> m_view;
    QHash<QString, QString> m_customerNames;
    QString m_highlighted;
    QTimer m_highlightTimer;
    int m_lastCount = 0;
};
