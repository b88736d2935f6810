#pragma once

#include "exchange/SpreadsheetTable.h"

#include <QString>

// A small products file for the screenshot tour: most rows import, one price is no number and one
// barcode comes twice, so the report has something to show.
namespace ImportTourSample {

QString fileName();
SpreadsheetTable table();

} // namespace ImportTourSample
