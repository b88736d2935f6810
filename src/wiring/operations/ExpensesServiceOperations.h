#pragma once

class ServiceOperationRegistry;

// expenses.* for the CLI.
void registerExpensesServiceOperations(ServiceOperationRegistry& registry);
