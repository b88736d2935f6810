#pragma once

struct ScreenContext;

// Adds the stock history screen to the navigation.
void registerInventoryScreens(const ScreenContext& context);
