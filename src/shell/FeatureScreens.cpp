/*
 * Passes one ScreenContext to each feature's registration function in turn, so every feature adds
 * its screens from the same shared context.
 */
#include "shell/FeatureScreens.h"

#include "features/backup/ui/BackupScreens.h"
#include "features/cash/ui/CashScreens.h"
#include "features/categories/ui/CategoriesScreens.h"
#include "features/customers/ui/CustomersScreens.h"
#include "features/exchange/ui/ImportExportScreens.h"
#include "features/expenses/ui/ExpensesScreens.h"
#include "features/inventory/ui/InventoryScreens.h"
#include "features/pos/ui/PosScreens.h"
#include "features/pos/ui/PosSettingsScreens.h"
#include "features/products/ui/ProductsScreens.h"
#include "features/purchases/ui/PurchasesScreens.h"
#include "features/reports/ui/DashboardScreens.h"
#include "features/reports/ui/DataScreens.h"
#include "features/reports/ui/ReportsScreens.h"
#include "features/returns/ui/ReturnsScreens.h"
#include "features/settings/ui/SettingsScreens.h"
#include "shell/ScreenContext.h"

// The calls run one after another, categories first and returns last. Adding a feature takes its
// include above and one call here; leaving out a call leaves that feature's screens out of
// navigation.
void registerFeatureScreens(const ScreenContext& context)
{
    registerCategoriesScreens(context);
    registerInventoryScreens(context);
    registerPosScreens(context);
    registerPosSettingsScreens(context);
    registerProductsScreens(context);
    registerSettingsScreens(context);
    registerCashScreens(context);
    registerBackupScreens(context);
    registerCustomersScreens(context);
    registerDashboardScreens(context);
    registerDataScreens(context);
    registerExpensesScreens(context);
    registerImportExportScreens(context);
    registerPurchasesScreens(context);
    registerReportsScreens(context);
    registerReturnsScreens(context);
}
