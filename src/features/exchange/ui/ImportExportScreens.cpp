/*
 * Registers the /import-export route, whose factory sets the shared header's subtitle and builds
 * the screen on the context's protected services.
 */
#include "features/exchange/ui/ImportExportScreens.h"

#include "features/exchange/ui/ImportExportScreen.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/navigation/AppHeader.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/ScreenRegistry.h"

void registerImportExportScreens(const ScreenContext& context)
{
    // A pointer is kept so the stored factory can reach the services later. context.services must
    // outlive the registered screen entry.
    ProtectedServices* services = &context.services;
    context.frame.navigation()->screens().add({ QStringLiteral("/import-export"), QStringLiteral("io.title"),
        [services](QWidget* parent) {
            // The shared header is built just before the screen, inside the same page.
            if (auto* header = parent->findChild<AppHeader*>(QString(), Qt::FindDirectChildrenOnly))
                header->setSubtitleKey(QStringLiteral("io.subtitle"));
            return new ImportExportScreen(*services, parent);
        },
        ScreenRegistry::Header::Shared, Theme::ContentColumn::form });
}
