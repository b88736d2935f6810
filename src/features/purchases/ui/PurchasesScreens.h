#pragma once

struct ScreenContext;

// The purchases and suppliers screen at /purchases.
void registerPurchasesScreens(const ScreenContext& context);
