#pragma once

#include "exchange/SpreadsheetTable.h"

#include <QByteArray>
#include <QString>

// A picked file's bytes as a table, read as CSV ("csv") or as a workbook (anything else). Files
// over 128 MiB fail with "io.fileTooLarge" before anything is decoded.
SpreadsheetTable parseSpreadsheet(const QByteArray& bytes, const QString& format);
