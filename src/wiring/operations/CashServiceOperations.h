#pragma once

class ServiceOperationRegistry;

// cash.* for the CLI.
void registerCashServiceOperations(ServiceOperationRegistry& registry);
