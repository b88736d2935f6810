#pragma once

class ServiceOperationRegistry;

// spreadsheets.* for the CLI: exports, file formats and the import.
void registerSpreadsheetServiceOperations(ServiceOperationRegistry& registry);
