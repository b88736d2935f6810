/*
 * Registers the /purchases route with the navigation shell's screen registry. Its factory sets the
 * subtitle of the shared header already present on the page, then builds a PurchasesScreen there.
 */
#include "features/purchases/ui/PurchasesScreens.h"

#include "features/purchases/ui/PurchasesScreen.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/navigation/AppHeader.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/ScreenRegistry.h"

void registerPurchasesScreens(const ScreenContext& context)
{
    // The lambda captures only the services address, not the context, so the factory keeps no
    // reference to the context itself.
    ProtectedServices* services = &context.services;
    context.frame.navigation()->screens().add({ QStringLiteral("/purchases"), QStringLiteral("message367"),
        [services](QWidget* parent) {
            // The shared header is built just before the screen, inside the same page.
            if (auto* header = parent->findChild<AppHeader*>(QString(), Qt::FindDirectChildrenOnly))
                header->setSubtitleKey(QStringLiteral("message368"));
            // The screen keeps the services by reference, so they must outlive every screen this
            // factory builds.
            return new PurchasesScreen(*services, parent);
        },
        ScreenRegistry::Header::Shared, Theme::ContentColumn::list });
}
