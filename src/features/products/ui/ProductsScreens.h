#pragma once

struct ScreenContext;

// The Products tab.
void registerProductsScreens(const ScreenContext& context);
