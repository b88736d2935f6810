/*
 * Adds the keyboard-shortcuts screen to the navigation registry and, in the background, loads the
 * saved shortcut combinations into the live set the till reads.
 */
#include "features/pos/ui/PosSettingsScreens.h"

#include "app/FutureCallbacks.h"
#include "features/pos/services/LivePosShortcuts.h"
#include "features/pos/services/PosShortcutStorage.h"
#include "features/pos/ui/ShortcutsScreen.h"
#include "settings/KeyValueSettings.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/navigation/AppHeader.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/ScreenRegistry.h"

void registerPosSettingsScreens(const ScreenContext& context)
{
    // Captured by pointer in the screen factory, so the key-value store must outlive the
    // registered route.
    KeyValueSettings* settings = &context.keyValues;
    context.frame.navigation()->screens().add({ QStringLiteral("/shortcuts"), QStringLiteral("shortcuts.title"),
        [settings](QWidget* parent) {
            // Only a header that is a direct child of the screen's parent gets the shortcuts
            // subtitle; without one the screen still opens.
            if (auto* header = parent->findChild<AppHeader*>(QString(), Qt::FindDirectChildrenOnly))
                header->setSubtitleKey(QStringLiteral("shortcuts.subtitle"));
            return new ShortcutsScreen(*settings, parent);
        },
        ScreenRegistry::Header::Shared });

    whenFinished(&context.frame, loadPosShortcuts(context.keyValues),
        [](const PosShortcutSet& shortcuts) { setLivePosShortcuts(shortcuts); });
}
