#pragma once

struct ScreenContext;

// The customers screen at /customers.
void registerCustomersScreens(const ScreenContext& context);
