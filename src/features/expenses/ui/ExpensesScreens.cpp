/*
 * Registers the expenses screen at its route with a factory that first gives the page's shared
 * header its subtitle key, then builds the screen against the protected services.
 */
#include "features/expenses/ui/ExpensesScreens.h"

#include "features/expenses/ui/ExpensesScreen.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/navigation/AppHeader.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/ScreenRegistry.h"

void registerExpensesScreens(const ScreenContext& context)
{
    // The lambda keeps the address of the services rather than the context, so every later page it
    // builds shares that one services object.
    ProtectedServices* services = &context.services;
    context.frame.navigation()->screens().add({ QStringLiteral("/expenses"), QStringLiteral("message122"),
        [services](QWidget* parent) {
            // The shared header is built just before the screen, inside the same page.
            if (auto* header = parent->findChild<AppHeader*>(QString(), Qt::FindDirectChildrenOnly))
                header->setSubtitleKey(QStringLiteral("message123"));
            return new ExpensesScreen(*services, parent);
        },
        ScreenRegistry::Header::Shared, Theme::ContentColumn::list });
}
