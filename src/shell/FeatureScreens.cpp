#include "shell/FeatureScreens.h"

#include "shell/ScreenContext.h"

void registerFeatureScreens(const ScreenContext& context)
{
    (void)context;
}
