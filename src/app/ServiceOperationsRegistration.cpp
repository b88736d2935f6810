/*
 * Fills a ServiceOperationRegistry with the operations of every feature area (cash, categories,
 * customers, inventory, products, sale sessions, sales and the sync operations) by calling each
 * area's own register function, one after another in a fixed order.
 */
#include "app/ServiceOperationsRegistration.h"

#include "features/cash/services/CashServiceOperations.h"
#include "features/categories/services/CategoriesServiceOperations.h"
#include "features/customers/services/CustomersServiceOperations.h"
#include "features/inventory/services/InventoryServiceOperations.h"
#include "features/products/services/ProductsServiceOperations.h"
#include "features/sales/services/SaleSessionsServiceOperations.h"
#include "features/sales/services/SalesServiceOperations.h"
#include "sync/OperationsServiceOperations.h"

void registerAllServiceOperations(ServiceOperationRegistry& registry)
{
    registerCashServiceOperations(registry);
    registerCategoriesServiceOperations(registry);
    registerCustomersServiceOperations(registry);
    registerInventoryServiceOperations(registry);
    registerProductsServiceOperations(registry);
    registerSaleSessionsServiceOperations(registry);
    registerSalesServiceOperations(registry);
    registerOperationsServiceOperations(registry);
}
