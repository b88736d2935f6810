#pragma once

struct ScreenContext;

// The expenses and their reminders at /expenses.
void registerExpensesScreens(const ScreenContext& context);
