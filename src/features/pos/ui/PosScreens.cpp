#include "features/pos/ui/PosScreens.h"

#include "features/pos/ui/PosScreen.h"
#include "shell/MainFrame.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/ScreenRegistry.h"

void registerPosScreens(const ScreenContext& context)
{
    // The till draws its own compact top bar: every pixel of height goes to the grid.
    context.frame.navigation()->screens().add({ QStringLiteral("/pos"), QStringLiteral("message267"),
        [context](QWidget* parent) { return new PosScreen(context, parent); }, ScreenRegistry::Header::Own });
}
