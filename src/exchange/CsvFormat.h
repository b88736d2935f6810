#pragma once

#include "exchange/SpreadsheetTable.h"

#include <QByteArray>
#include <QString>

// Comma-separated text as spreadsheet programs read and write it.
namespace CsvFormat {

// A cell that a spreadsheet would run as a formula (= + - @, tab or carriage return first) gets a
// leading apostrophe, unless it is a plain signed number such as "-5" or "+213 555 12 34 56".
QString toCsv(const SpreadsheetTable& table);
// Drops the apostrophe toCsv added, so our own files read back as they were written.
SpreadsheetTable parseCsv(const QString& text);
// What an exported file holds: a byte order mark, then the text in UTF-8.
QByteArray fileBytes(const SpreadsheetTable& table);
// A file's bytes as a table; bytes that are not UTF-8 are refused with "io.fileReadError", and a
// first line with semicolons and no comma (French spreadsheets) is read as semicolon-separated.
SpreadsheetTable readFile(const QByteArray& bytes);

} // namespace CsvFormat
