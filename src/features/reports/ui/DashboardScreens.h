#pragma once

struct ScreenContext;

// The dashboard as the home tab at "/".
void registerDashboardScreens(const ScreenContext& context);
