#pragma once

class ServiceOperationRegistry;

// customers.* for the CLI.
void registerCustomersServiceOperations(ServiceOperationRegistry& registry);
