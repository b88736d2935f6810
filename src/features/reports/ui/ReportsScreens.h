/*
 * Declares the function that registers the reports screen.
 */
#pragma once

struct ScreenContext;

void registerReportsScreens(const ScreenContext& context);
