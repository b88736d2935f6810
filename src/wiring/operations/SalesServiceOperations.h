#pragma once

class ServiceOperationRegistry;

// sales.* for the CLI.
void registerSalesServiceOperations(ServiceOperationRegistry& registry);
