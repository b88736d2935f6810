#pragma once

struct ScreenContext;

// Adds the settings list, the privacy screen and the printer screen to the navigation.
void registerSettingsScreens(const ScreenContext& context);
