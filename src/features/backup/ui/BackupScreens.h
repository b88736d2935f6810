#pragma once

struct ScreenContext;

// The backup screen at /backup.
void registerBackupScreens(const ScreenContext& context);
