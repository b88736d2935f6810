/*
 * Adds the reports screen to the navigation registry under its route, with a factory that builds a
 * ReportsScreen on each call.
 */
#include "features/reports/ui/ReportsScreens.h"

#include "features/reports/ui/ReportsScreen.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/ScreenRegistry.h"

void registerReportsScreens(const ScreenContext& context)
{
    // The factory keeps pointers to the services and preferences rather than the context
    // reference. Both objects must outlive every screen the factory builds.
    ProtectedServices* services = &context.services;
    Preferences* preferences = &context.preferences;
    context.frame.navigation()->screens().add({ QStringLiteral("/reports"), QStringLiteral("message402"),
        [services, preferences](QWidget* parent) { return new ReportsScreen(*services, *preferences, parent); },
        ScreenRegistry::Header::Shared, Theme::ContentColumn::list });
}
