#pragma once

class ServiceOperationRegistry;

// purchases.* for the CLI.
void registerPurchasesServiceOperations(ServiceOperationRegistry& registry);
