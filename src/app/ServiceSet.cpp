/*
 * Assembles the local ServiceSet from one BusinessContext: cash, categories and inventory
 * repositories are created fresh over the context's store, cash also over its ledger, and
 * operations is taken from the context.
 */
#include "app/ServiceSet.h"

#include "app/BusinessContext.h"
#include "features/cash/services/CashRepository.h"
#include "features/categories/services/CategoriesRepository.h"
#include "features/inventory/services/InventoryRepository.h"
#include "store/LocalStore.h"

ServiceSet createLocalServices(BusinessContext& context)
{
    ServiceSet services;
    services.cash = std::make_shared<CashRepository>(context.cashLedger(), context.store());
    services.categories = std::make_shared<CategoriesRepository>(context.store());
    services.inventory = std::make_shared<InventoryRepository>(context.store());
    services.operations = context.operations();
    return services;
}
