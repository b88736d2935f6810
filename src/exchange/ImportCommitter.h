#pragma once

#include "exchange/ImportCommitResult.h"
#include "exchange/ImportProgress.h"
#include "exchange/ImportValidation.h"

class CustomersRepository;
class ExpensesRepository;
class InventoryRepository;
class ProductsRepository;

// Writes validated rows through the services that own the records, one row at a time in file
// order; the first failure stops the writing and the rows before it stay written.
class ImportCommitter
{
public:
    ImportCommitter(ProductsRepository& products, CustomersRepository& customers, ExpensesRepository& expenses,
        InventoryRepository& inventory);

    ImportCommitResult commit(const ImportValidation& validation, const ImportProgress& progress = {});

private:
    void write(const QString& dataset, const QJsonObject& record);
    void updatePrices(const QJsonObject& record);
    void adjustStock(const QJsonObject& record);

    ProductsRepository& m_products;
    CustomersRepository& m_customers;
    ExpensesRepository& m_expenses;
    InventoryRepository& m_inventory;
};
