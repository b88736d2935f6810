#pragma once

#include "store/StoredRecord.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

class StoreTransaction;

// Deletes every sale in one pass inside the caller's transaction, leaving exactly what deleting
// them one by one would: stock put back less what was returned, customers' spending and unpaid
// debts lowered (never below 0), the lines and returns gone, every sale and then every debt
// receipt reversed in the drawer. Each product and customer is written once, not once per sale.
class SalesHistoryPurge
{
public:
    explicit SalesHistoryPurge(StoreTransaction& transaction);

    // How many sales were deleted.
    int run();

private:
    struct Held
    {
        StoredRecord stored;
        QJsonObject current;
        bool changed = false;
    };

    Held* held(QHash<QString, Held>& records, const QString& key, const QString& id);
    void putStockBack(const QString& saleId, qint64 now);
    void lowerCustomer(const QJsonObject& sale);

    StoreTransaction& m_transaction;
    QHash<QString, Held> m_products;
    QHash<QString, Held> m_customers;
    QList<QString> m_productOrder;
    QList<QString> m_customerOrder;
};
