#include "app/ServiceOperationsRegistration.h"

#include "features/cash/services/CashServiceOperations.h"
#include "features/categories/services/CategoriesServiceOperations.h"
#include "features/inventory/services/InventoryServiceOperations.h"
#include "sync/OperationsServiceOperations.h"

void registerAllServiceOperations(ServiceOperationRegistry& registry)
{
    registerCashServiceOperations(registry);
    registerCategoriesServiceOperations(registry);
    registerInventoryServiceOperations(registry);
    registerOperationsServiceOperations(registry);
}
