#include "app/ServiceSet.h"

#include "app/BusinessContext.h"

ServiceSet createLocalServices(BusinessContext& context)
{
    ServiceSet services;
    services.operations = context.operations();
    return services;
}
