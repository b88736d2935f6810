#pragma once

class ServiceOperationRegistry;

// inventory.* for the CLI.
void registerInventoryServiceOperations(ServiceOperationRegistry& registry);
