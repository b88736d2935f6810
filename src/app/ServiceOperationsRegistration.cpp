#include "app/ServiceOperationsRegistration.h"

#include "features/cash/services/CashServiceOperations.h"
#include "sync/OperationsServiceOperations.h"

void registerAllServiceOperations(ServiceOperationRegistry& registry)
{
    registerCashServiceOperations(registry);
    registerOperationsServiceOperations(registry);
}
