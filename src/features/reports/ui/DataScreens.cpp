/*
 * Registers the data-period screen at /data under the title key data.title, with the shared header
 * and the form content column; its factory builds a DataPeriodScreen from the context's services.
 */
#include "features/reports/ui/DataScreens.h"

#include "features/reports/ui/DataPeriodScreen.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/ScreenRegistry.h"

void registerDataScreens(const ScreenContext& context)
{
    ProtectedServices* services = &context.services;
    context.frame.navigation()->screens().add({ QStringLiteral("/data"), QStringLiteral("data.title"),
        [services](QWidget* parent) { return new DataPeriodScreen(*services, parent); }, ScreenRegistry::Header::Shared,
        Theme::ContentColumn::form });
}
