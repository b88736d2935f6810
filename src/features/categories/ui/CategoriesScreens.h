#pragma once

struct ScreenContext;

// Adds the categories screen to the navigation.
void registerCategoriesScreens(const ScreenContext& context);
