#pragma once

struct ScreenContext;

// The till's settings screens (keyboard shortcuts); also loads the saved shortcuts into the
// live set the till uses.
void registerPosSettingsScreens(const ScreenContext& context);
