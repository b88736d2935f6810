#pragma once

struct ScreenContext;

// The returns and the return dialog at /returns.
void registerReturnsScreens(const ScreenContext& context);
