/*
 * Registers the backup screen under /backup with the shared header and the form content column.
 * The factory captures the services pointer and builds a new BackupScreen each time it is called.
 */
#include "features/backup/ui/BackupScreens.h"

#include "features/backup/ui/BackupScreen.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/ScreenRegistry.h"

void registerBackupScreens(const ScreenContext& context)
{
    ProtectedServices* services = &context.services;
    context.frame.navigation()->screens().add({ QStringLiteral("/backup"), QStringLiteral("backup.title"),
        [services](QWidget* parent) { return new BackupScreen(*services, parent); }, ScreenRegistry::Header::Shared,
        Theme::ContentColumn::form });
}
