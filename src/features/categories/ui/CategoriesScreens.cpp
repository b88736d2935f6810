/*
 * Registers the categories screen at /categories under the shared header. The factory sets that
 * header's subtitle key when it finds the header as a direct child of the page, then builds the
 * screen on the shared services.
 */
#include "features/categories/ui/CategoriesScreens.h"

#include "features/categories/ui/CategoriesScreen.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/navigation/AppHeader.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/ScreenRegistry.h"

void registerCategoriesScreens(const ScreenContext& context)
{
    ProtectedServices* services = &context.services;
    context.frame.navigation()->screens().add({ QStringLiteral("/categories"), QStringLiteral("categories.title"),
        [services](QWidget* parent) {
            // The shared header is built just before the screen, inside the same page.
            if (auto* header = parent->findChild<AppHeader*>(QString(), Qt::FindDirectChildrenOnly))
                header->setSubtitleKey(QStringLiteral("categories.subtitle"));
            return new CategoriesScreen(*services, parent);
        },
        ScreenRegistry::Header::Shared });
}
