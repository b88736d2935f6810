#include "app/ServiceSet.h"

#include "app/BusinessContext.h"
#include "features/cash/services/CashRepository.h"
#include "store/LocalStore.h"

ServiceSet createLocalServices(BusinessContext& context)
{
    ServiceSet services;
    services.cash = std::make_shared<CashRepository>(context.cashLedger(), context.store());
    services.operations = context.operations();
    return services;
}
