#pragma once

class ServiceOperationRegistry;

// backup.* for the CLI: full and catalogue backup documents in, documents and results out.
void registerBackupServiceOperations(ServiceOperationRegistry& registry);
