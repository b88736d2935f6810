#pragma once

#include <memory>

class CashRepository;
class CategoriesRepository;
class CustomersRepository;
class ExpenseRemindersRepository;
class ExpensesRepository;
class ExportService;
class ImportService;
class InventoryRepository;
class OperationsRepository;
class ProductsRepository;
class PurchasesRepository;
class ReportsService;
class AnalyticsService;
class BackupService;
class CatalogBackupService;
class ReturnsRepository;
class SaleSessionsRepository;
class SalesRepository;

struct ServiceCapabilities
{
    bool account = false;
    bool cloudStorage = false;
    bool multiDeviceSync = false;
};

// The repositories that screens and the CLI reach business data through. Each is a fresh
// object except the operation log, which is the context's single instance.
struct ServiceSet
{
    std::shared_ptr<CashRepository> cash;
    std::shared_ptr<ExpenseRemindersRepository> reminders;
    std::shared_ptr<ExpensesRepository> expenses;
    std::shared_ptr<CategoriesRepository> categories;
    std::shared_ptr<ProductsRepository> products;
    std::shared_ptr<CustomersRepository> customers;
    std::shared_ptr<SalesRepository> sales;
    std::shared_ptr<ReturnsRepository> returns;
    std::shared_ptr<InventoryRepository> inventory;
    std::shared_ptr<PurchasesRepository> purchases;
    std::shared_ptr<SaleSessionsRepository> saleSessions;
    std::shared_ptr<OperationsRepository> operations;
    std::shared_ptr<ReportsService> reports;
    std::shared_ptr<AnalyticsService> analytics;
    std::shared_ptr<BackupService> backup;
    std::shared_ptr<CatalogBackupService> catalogBackup;
    // Spreadsheet files out of and into the repositories above.
    std::shared_ptr<ExportService> exports;
    std::shared_ptr<ImportService> imports;
    ServiceCapabilities capabilities;
};
