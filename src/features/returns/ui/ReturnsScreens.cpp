/*
 * Registers the returns screen at /returns with the shared header and the list content column. Its
 * factory sets the header's subtitle key, when the page has the header as a direct child, and then
 * builds the screen.
 */
#include "features/returns/ui/ReturnsScreens.h"

#include "features/returns/ui/ReturnsScreen.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/navigation/AppHeader.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/ScreenRegistry.h"

void registerReturnsScreens(const ScreenContext& context)
{
    // The factory captures the services by pointer, so it does not depend on `context` after
    // registration returns.
    ProtectedServices* services = &context.services;
    context.frame.navigation()->screens().add({ QStringLiteral("/returns"), QStringLiteral("message429"),
        [services](QWidget* parent) {
            // The shared header is built just before the screen, inside the same page.
            if (auto* header = parent->findChild<AppHeader*>(QString(), Qt::FindDirectChildrenOnly))
                header->setSubtitleKey(QStringLiteral("message430"));
            return new ReturnsScreen(*services, parent);
        },
        ScreenRegistry::Header::Shared, Theme::ContentColumn::list });
}
