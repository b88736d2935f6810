#pragma once

class ServiceOperationRegistry;

// categories.* for the CLI.
void registerCategoriesServiceOperations(ServiceOperationRegistry& registry);
