#include "app/ServiceOperationsRegistration.h"

#include "sync/OperationsServiceOperations.h"

void registerAllServiceOperations(ServiceOperationRegistry& registry)
{
    registerOperationsServiceOperations(registry);
}
