#pragma once

#include "exchange/ImportCommitResult.h"
#include "exchange/ImportFields.h"
#include "exchange/ImportProgress.h"
#include "exchange/ImportValidation.h"
#include "exchange/SpreadsheetTable.h"

#include <memory>

class CustomersRepository;
class ExpensesRepository;
class InventoryRepository;
class ProductsRepository;

// Bringing products, price changes, customers, expenses and stock adjustments in from a file:
// checked first, written only on the user's word. Runs on the data thread like the repositories.
class ImportService
{
public:
    ImportService(std::shared_ptr<ProductsRepository> products, std::shared_ptr<CustomersRepository> customers,
        std::shared_ptr<ExpensesRepository> expenses, std::shared_ptr<InventoryRepository> inventory);

    // The file's columns matched to the dataset's fields by their headers.
    static ImportFields::ColumnMapping autoMap(const QString& dataset, const QStringList& headers);
    static QStringList missingRequiredFields(const QString& dataset, const ImportFields::ColumnMapping& mapping);

    // Fails with "blocked:"/"unknown:" + dataset, or "import.stopped" when progress answers false.
    ImportValidation validateImport(const QString& dataset, const SpreadsheetTable& table,
        const ImportFields::ColumnMapping& mapping, const ImportProgress& progress = {});
    ImportCommitResult commitImport(const ImportValidation& validation, const ImportProgress& progress = {});

private:
    std::shared_ptr<ProductsRepository> m_products;
    std::shared_ptr<CustomersRepository> m_customers;
    std::shared_ptr<ExpensesRepository> m_expenses;
    std::shared_ptr<InventoryRepository> m_inventory;
};
