/*
 * Registers the home tab's screen with the navigation shell: at the index tab path with no title,
 * a factory that builds a DashboardScreen from the context's services and preferences, its own
 * header, and the list content column.
 */
#include "features/reports/ui/DashboardScreens.h"

#include "features/reports/ui/DashboardScreen.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/Router.h"
#include "shell/navigation/ScreenRegistry.h"

void registerDashboardScreens(const ScreenContext& context)
{
    ProtectedServices* services = &context.services;
    Preferences* preferences = &context.preferences;
    // The dashboard shows the logo and the names itself: no shared header.
    context.frame.navigation()->screens().add({ Router::tabPath(Router::Tab::Index), QString(),
        [services, preferences](QWidget* parent) { return new DashboardScreen(*services, *preferences, parent); },
        ScreenRegistry::Header::Own, Theme::ContentColumn::list });
}
