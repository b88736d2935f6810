#pragma once

class ServiceOperationRegistry;

// returns.* for the CLI.
void registerReturnsServiceOperations(ServiceOperationRegistry& registry);
