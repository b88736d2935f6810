/*
 * Builds every repository and service of one data directory on the shared BusinessContext. All of
 * them share one store, and sales, products and catalogue backup share the context's single
 * operation log. Creation order matters where a service takes another by reference; the export
 * service is made last so its copy includes the rest.
 */
#include "wiring/LocalServices.h"

#include "exchange/BackupService.h"
#include "exchange/CatalogBackupService.h"
#include "exchange/ExportService.h"
#include "exchange/ImportService.h"
#include "features/cash/services/CashRepository.h"
#include "features/categories/services/CategoriesRepository.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/expenses/services/ExpenseRemindersRepository.h"
#include "features/expenses/services/ExpensesRepository.h"
#include "features/inventory/services/InventoryRepository.h"
#include "features/products/services/ProductsRepository.h"
#include "features/purchases/services/PurchasesRepository.h"
#include "features/reports/services/AnalyticsService.h"
#include "features/reports/services/ReportsService.h"
#include "features/returns/services/ReturnsRepository.h"
#include "features/sales/services/SaleSessionsRepository.h"
#include "features/sales/services/SalesRepository.h"
#include "store/LocalStore.h"
#include "wiring/BusinessContext.h"

ServiceSet createLocalServices(BusinessContext& context)
{
    ServiceSet services;
    // Made early because customers below is handed this cash repository.
    services.cash = std::make_shared<CashRepository>(context.cashLedger(), context.store());
    services.categories = std::make_shared<CategoriesRepository>(context.store());
    services.inventory = std::make_shared<InventoryRepository>(context.store());
    // Shares the context's instance rather than creating a new one, so every service appends to
    // one outbox.
    services.operations = context.operations();
    services.purchases = std::make_shared<PurchasesRepository>(context.store());
    services.reports = std::make_shared<ReportsService>(context.store());
    services.analytics = std::make_shared<AnalyticsService>(context.store());
    services.backup = std::make_shared<BackupService>(context.store());
    services.catalogBackup = std::make_shared<CatalogBackupService>(context.store(), *context.operations());
    services.returns = std::make_shared<ReturnsRepository>(context.store());
    services.saleSessions = std::make_shared<SaleSessionsRepository>(context.store(), context.deviceIdentity());
    services.sales = std::make_shared<SalesRepository>(context.store(), *context.operations(), context.cashLedger());
    // Depends on services.cash having been created above; moving this line earlier would
    // dereference an empty pointer.
    services.customers = std::make_shared<CustomersRepository>(context.store(), *services.cash);
    services.expenses = std::make_shared<ExpensesRepository>(context.store());
    // Likewise needs services.expenses from the line before.
    services.reminders = std::make_shared<ExpenseRemindersRepository>(context.store(), *services.expenses);
    services.products = std::make_shared<ProductsRepository>(context.store(), *context.operations());
    // A cost that becomes known gives past lines of that product their profit.
    services.products->setCostBackfill(
        [sales = std::weak_ptr<SalesRepository>(services.sales)](const QString& productId, double cost) {
            if (const auto repository = sales.lock())
                repository->recalculateProductCostHistory(productId, cost);
        });
    // Made last: the export keeps a copy of the set as it stands.
    services.exports = std::make_shared<ExportService>(services);
    // The import service shares the same repository instances as the rest of the set, so what it
    // writes goes through their usual paths.
    services.imports
        = std::make_shared<ImportService>(services.products, services.customers, services.expenses, services.inventory);
    return services;
}
