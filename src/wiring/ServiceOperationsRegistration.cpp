/*
 * Fills a registry with every feature's operations by calling each feature's registration function
 * in turn, so one call yields the whole CLI and scripting surface.
 */
#include "wiring/ServiceOperationsRegistration.h"

#include "wiring/operations/BackupServiceOperations.h"
#include "wiring/operations/CashServiceOperations.h"
#include "wiring/operations/CategoriesServiceOperations.h"
#include "wiring/operations/CustomersServiceOperations.h"
#include "wiring/operations/ExpensesServiceOperations.h"
#include "wiring/operations/InventoryServiceOperations.h"
#include "wiring/operations/OperationsServiceOperations.h"
#include "wiring/operations/ProductsServiceOperations.h"
#include "wiring/operations/PurchasesServiceOperations.h"
#include "wiring/operations/RemindersServiceOperations.h"
#include "wiring/operations/ReportsServiceOperations.h"
#include "wiring/operations/ReturnsServiceOperations.h"
#include "wiring/operations/SaleSessionsServiceOperations.h"
#include "wiring/operations/SalesServiceOperations.h"
#include "wiring/operations/SpreadsheetServiceOperations.h"

void registerAllServiceOperations(ServiceOperationRegistry& registry)
{
    // Order matters only where two features add the same name, and then the later add replaces the
    // earlier one. Names cross feature lines: the reports registration also adds an analytics.*
    // name. A new feature is wired in by adding its call to this list, because nothing else
    // discovers it.
    registerBackupServiceOperations(registry);
    registerCashServiceOperations(registry);
    registerCategoriesServiceOperations(registry);
    registerCustomersServiceOperations(registry);
    registerExpensesServiceOperations(registry);
    registerInventoryServiceOperations(registry);
    registerProductsServiceOperations(registry);
    registerPurchasesServiceOperations(registry);
    registerSaleSessionsServiceOperations(registry);
    registerSalesServiceOperations(registry);
    registerOperationsServiceOperations(registry);
    registerRemindersServiceOperations(registry);
    registerReportsServiceOperations(registry);
    registerReturnsServiceOperations(registry);
    registerSpreadsheetServiceOperations(registry);
}
