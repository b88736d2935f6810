/*
 * Registers the cash screen at /cash under the cash.balance title, with the shared header and the
 * list content column, building a new CashScreen on the shared services for each page.
 */
#include "features/cash/ui/CashScreens.h"

#include "features/cash/ui/CashScreen.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/ScreenRegistry.h"

void registerCashScreens(const ScreenContext& context)
{
    ProtectedServices* services = &context.services;
    context.frame.navigation()->screens().add({ QStringLiteral("/cash"), QStringLiteral("cash.balance"),
        [services](QWidget* parent) { return new CashScreen(*services, parent); }, ScreenRegistry::Header::Shared,
        Theme::ContentColumn::list });
}
