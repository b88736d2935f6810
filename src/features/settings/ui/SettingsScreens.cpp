/*
 * Registers the settings list, the privacy screen and the printer screen with the navigation's
 * registry, each as a path, a title key and a factory that builds the screen inside a given parent
 * page. The factories capture pointers to the context's objects, not the context itself, because
 * they run later, whenever navigation builds the page. Where the page carries the shared header,
 * the factory also sets the header's subtitle before or after building the screen.
 */
#include "features/settings/ui/SettingsScreens.h"

#include "features/settings/ui/PrinterScreen.h"
#include "features/settings/ui/PrivacyScreen.h"
#include "features/settings/ui/SettingsScreen.h"
#include "settings/StoreProfile.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/navigation/AppHeader.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/ScreenRegistry.h"

namespace {

// The shared header is built just before the screen, inside the same page.
AppHeader* headerOf(QWidget* page)
{
    // Only direct children are searched, so a header nested deeper is not found. A page without
    // one gives null, and the subtitle step is skipped.
    return page->findChild<AppHeader*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

void registerSettingsScreens(const ScreenContext& context)
{
    NavigationShell* navigation = context.frame.navigation();
    Preferences* preferences = &context.preferences;
    StoreProfile* storeProfile = &context.storeProfile;
    KeyValueSettings* keyValues = &context.keyValues;
    ScreenRegistry& screens = navigation->screens();

    screens.add({ QStringLiteral("/settings"), QStringLiteral("message101"),
        [navigation, preferences, storeProfile](QWidget* parent) {
            if (AppHeader* header = headerOf(parent))
                header->setSubtitleKey(QStringLiteral("message102"));
            // The registry and router are read from the shell when the page is built, not when
            // this entry is registered.
            return new SettingsScreen(*preferences, *storeProfile, navigation->screens(), navigation->router(), parent);
        } });
    screens.add({ QStringLiteral("/privacy"), QStringLiteral("privacy.title"),
        [preferences](QWidget* parent) { return new PrivacyScreen(*preferences, parent); } });
    screens.add({ QStringLiteral("/printer"), QStringLiteral("printer.title"),
        [navigation, storeProfile, keyValues](QWidget* parent) {
            auto* screen = new PrinterScreen(*keyValues, *storeProfile, navigation->router(), parent);
            if (AppHeader* header = headerOf(parent)) {
                // The subtitle names the shop whose receipts these are.
                const auto showStore = [header, storeProfile] {
                    // An empty store name falls back to a fixed default in the subtitle.
                    const QString name = storeProfile->storeName();
                    header->setSubtitleKey(QStringLiteral("printer.subtitle"),
                        { { QStringLiteral("name"), name.isEmpty() ? QStringLiteral("TILLVANE POS") : name } });
                };
                showStore();
                // Re-running on each StoreProfile::changed keeps the subtitle current after a
                // rename. The header is the connection's context, so the connection ends when the
                // header is destroyed.
                QObject::connect(storeProfile, &StoreProfile::changed, header, showStore);
            }
            return screen;
        } });
}
