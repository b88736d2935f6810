#pragma once

#include "exchange/SpreadsheetTable.h"

#include <QList>
#include <QVariantList>

namespace SheetRows {

// Raw rows of a workbook sheet as a table: cells as texts, blank rows left out, the first row
// as trimmed headers.
SpreadsheetTable tableFromAoa(const QList<QVariantList>& rows);
// The first rows of a table, each as its cells joined by " | ".
QStringList tablePreview(const SpreadsheetTable& table, int count = 5);

} // namespace SheetRows
