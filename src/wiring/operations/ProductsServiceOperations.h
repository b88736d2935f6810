#pragma once

class ServiceOperationRegistry;

// products.* for the CLI and scripting.
void registerProductsServiceOperations(ServiceOperationRegistry& registry);
