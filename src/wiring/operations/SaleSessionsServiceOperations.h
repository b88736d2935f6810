#pragma once

class ServiceOperationRegistry;

// saleSessions.* for the CLI.
void registerSaleSessionsServiceOperations(ServiceOperationRegistry& registry);
