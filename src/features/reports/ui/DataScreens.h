#pragma once

struct ScreenContext;

// The data-period screen at /data.
void registerDataScreens(const ScreenContext& context);
