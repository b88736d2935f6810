#pragma once

struct ScreenContext;

// The spreadsheet import and export screen at /import-export.
void registerImportExportScreens(const ScreenContext& context);
