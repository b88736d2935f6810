#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class LocalStore;

// Suppliers and the purchase invoices that restock the shop. A purchase raises the stock of what
// it bought, sets the product's cost to the price just paid and logs the movement; it touches
// neither the drawer nor the sync outbox. Holds no lock of its own: every caller runs under the
// data lock.
class PurchasesRepository
{
public:
    explicit PurchasesRepository(LocalStore& store);

    QJsonArray getAllSuppliers(); // newest created_at first; empty on a load failure
    QString createSupplier(const QJsonObject& input); // {name, phone?} -> new id
    void deleteSupplier(const QString& id); // its purchases keep the supplier_id

    QJsonArray getAllPurchases(); // newest created_at first; empty on a load failure
    // {supplier_id?, notes?, items: [{product_id, quantity, unit_cost_price}]} -> new id
    QString createPurchase(const QJsonObject& input);

private:
    LocalStore& m_store;
};
