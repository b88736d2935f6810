#pragma once

#include "exchange/ImportFields.h"
#include "exchange/ImportProgress.h"
#include "exchange/ImportValidation.h"
#include "exchange/SpreadsheetTable.h"

class CustomersRepository;
class ImportRowReader;
class ProductsRepository;

// Checks a file's rows against what the product, customer and expense services accept, row by
// row, without writing anything.
class ImportValidator
{
public:
    ImportValidator(ProductsRepository& products, CustomersRepository& customers);

    // Fails with "blocked:"/"unknown:" for a list that cannot be imported, and with
    // "import.stopped" when `progress` answers false.
    ImportValidation validate(const QString& dataset, const SpreadsheetTable& table,
        const ImportFields::ColumnMapping& mapping, const ImportProgress& progress = {});

private:
    using RowCheck = std::function<void(ImportRowReader&, ImportValidation&)>;

    RowCheck productsCheck();
    RowCheck pricesCheck();
    RowCheck customersCheck();
    RowCheck expensesCheck();
    RowCheck stockCheck();

    ProductsRepository& m_products;
    CustomersRepository& m_customers;
};
