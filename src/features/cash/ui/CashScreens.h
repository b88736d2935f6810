#pragma once

struct ScreenContext;

// The cash drawer screen at /cash.
void registerCashScreens(const ScreenContext& context);
