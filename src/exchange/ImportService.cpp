/*
 * Hands each import step to a helper: header matching and the required-field check need only the
 * dataset name, validation reads products and customers, and committing writes through all four
 * repositories. Validation and commit are separate calls, so a validation result can be shown
 * before the commit and committed later from that same result.
 */
#include "exchange/ImportService.h"

#include "exchange/HeaderMatching.h"
#include "exchange/ImportCommitter.h"
#include "exchange/ImportValidator.h"

ImportService::ImportService(std::shared_ptr<ProductsRepository> products,
    std::shared_ptr<CustomersRepository> customers, std::shared_ptr<ExpensesRepository> expenses,
    std::shared_ptr<InventoryRepository> inventory)
    : m_products(std::move(products))
    , m_customers(std::move(customers))
    , m_expenses(std::move(expenses))
    , m_inventory(std::move(inventory))
{
}

ImportFields::ColumnMapping ImportService::autoMap(const QString& dataset, const QStringList& headers)
{
    // assertImportable runs before matching, so a blocked or unknown dataset fails before any
    // header is looked at.
    return HeaderMatching::autoMap(headers, ImportFields::aliases(ImportFields::assertImportable(dataset)));
}

QStringList ImportService::missingRequiredFields(const QString& dataset, const ImportFields::ColumnMapping& mapping)
{
    return ImportFields::missingRequiredFields(ImportFields::assertImportable(dataset), mapping);
}

ImportValidation ImportService::validateImport(const QString& dataset, const SpreadsheetTable& table,
    const ImportFields::ColumnMapping& mapping, const ImportProgress& progress)
{
    // The repositories are dereferenced here, so none may be null; a fresh validator per call
    // means no row state carries over between files.
    return ImportValidator(*m_products, *m_customers).validate(dataset, table, mapping, progress);
}

ImportCommitResult ImportService::commitImport(const ImportValidation& validation, const ImportProgress& progress)
{
    return ImportCommitter(*m_products, *m_customers, *m_expenses, *m_inventory).commit(validation, progress);
}
