/*
 * Registers the stock history screen under the /inventory route with the shared header, and its
 * factory sets that header's subtitle before building the screen.
 */
#include "features/inventory/ui/InventoryScreens.h"

#include "features/inventory/ui/StockHistoryScreen.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/navigation/AppHeader.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/ScreenRegistry.h"

void registerInventoryScreens(const ScreenContext& context)
{
    // The factory runs after this function returns, so it keeps a pointer to the services rather
    // than the context itself.
    ProtectedServices* services = &context.services;
    context.frame.navigation()->screens().add({ QStringLiteral("/inventory"), QStringLiteral("message146"),
        [services](QWidget* parent) {
            // The shared header is built just before the screen, inside the same page.
            if (auto* header = parent->findChild<AppHeader*>(QString(), Qt::FindDirectChildrenOnly))
                header->setSubtitleKey(QStringLiteral("message147"));
            return new StockHistoryScreen(*services, parent);
        },
        ScreenRegistry::Header::Shared });
}
