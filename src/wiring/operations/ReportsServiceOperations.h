#pragma once

class ServiceOperationRegistry;

// reports.* and analytics.* for the CLI.
void registerReportsServiceOperations(ServiceOperationRegistry& registry);
