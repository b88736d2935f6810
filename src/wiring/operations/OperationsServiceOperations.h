#pragma once

class ServiceOperationRegistry;

// operations.* for the CLI.
void registerOperationsServiceOperations(ServiceOperationRegistry& registry);
