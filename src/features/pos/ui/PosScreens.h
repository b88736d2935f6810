#pragma once

struct ScreenContext;

// The till on the sale tab.
void registerPosScreens(const ScreenContext& context);
