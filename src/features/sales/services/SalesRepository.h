#pragma once

#include "features/sales/services/SaleAmounts.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

class CashLedger;
class LocalStore;
class OperationsRepository;
class StoreTransaction;

// Records a sale and all that follows from it in one transaction (sale, lines, stock and its
// movements, the customer's totals, the sync operation, the drawer's movement), record by
// record, so a sale costs the same whatever the history. Also deletes and purges sales and keeps unknown-cost profits
// consistent.
class SalesRepository
{
public:
    SalesRepository(LocalStore& store, OperationsRepository& operations, CashLedger& ledger);

    QString createSale(const QJsonObject& input);
    void deleteSale(const QString& id);
    QJsonObject purgeSalesHistory(); // {"sales": n}
    QJsonObject purgeSalesPeriod(qint64 from, qint64 to); // {"sales": n}
    QJsonValue getFirstSaleAt(); // earliest created_at or null

    QJsonArray getAllSales(int limit = 100);
    QJsonValue getSaleById(const QString& id);
    QJsonArray getSaleItems(const QString& saleId);
    QStringList getAllSaleIds();

    // Lines sold while their product's cost was unknown carry no profit until it is known.
    void correctUnknownCostProfits();
    void recalculateProductCostHistory(const QString& productId, double cost);

private:
    QString recordCreditWithoutProducts(const QJsonObject& input, const QString& saleId, bool retryable);
    // False when there is no such sale.
    bool deleteSale(StoreTransaction& transaction, const QString& id);
    QString writeSale(
        QJsonObject sale, const QList<QJsonObject>& lines, const QList<double>& lineDiscounts, bool retryable);

    LocalStore& m_store;
    OperationsRepository& m_operations;
    CashLedger& m_ledger;
};
