#pragma once

#include "exchange/SpreadsheetTable.h"

#include <QByteArray>

// A table as a one-sheet workbook ("data"): cells under the table's numeric headers that read as
// numbers are numbers, every other cell is text (never a formula). A cell longer than a workbook
// holds fails with "io.exportCellTooLong" naming its row and column rather than being dropped.
namespace XlsxWriter {

QByteArray toXlsxBytes(const SpreadsheetTable& table);

} // namespace XlsxWriter
