#include "shell/FeatureScreens.h"

#include "features/pos/ui/PosScreens.h"
#include "features/pos/ui/PosSettingsScreens.h"
#include "features/settings/ui/SettingsScreens.h"
#include "shell/ScreenContext.h"

void registerFeatureScreens(const ScreenContext& context)
{
    registerPosScreens(context);
    registerPosSettingsScreens(context);
    registerSettingsScreens(context);
}
