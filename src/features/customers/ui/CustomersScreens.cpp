/*
 * Registers the customers screen at "/customers" with a title key, a factory, the shared header
 * and the list content column. The factory sets the header's subtitle key and builds the screen
 * over the context's services.
 */
#include "features/customers/ui/CustomersScreens.h"

#include "features/customers/ui/CustomersScreen.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/navigation/AppHeader.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/ScreenRegistry.h"

void registerCustomersScreens(const ScreenContext& context)
{
    // The factory runs later, so it captures a pointer to the services; the services must outlive
    // the registry entry.
    ProtectedServices* services = &context.services;
    context.frame.navigation()->screens().add({ QStringLiteral("/customers"), QStringLiteral("message033"),
        [services](QWidget* parent) {
            // The shared header is built just before the screen, inside the same page.
            if (auto* header = parent->findChild<AppHeader*>(QString(), Qt::FindDirectChildrenOnly))
                header->setSubtitleKey(QStringLiteral("message034"));
            // The page is passed as the parent, so the screen's dialogs are hosted on that page.
            return new CustomersScreen(*services, parent);
        },
        ScreenRegistry::Header::Shared, Theme::ContentColumn::list });
}
