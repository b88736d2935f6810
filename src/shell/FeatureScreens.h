#pragma once

struct ScreenContext;

// Adds every feature's screens to the frame's navigation. Each feature has one line here.
void registerFeatureScreens(const ScreenContext& context);
