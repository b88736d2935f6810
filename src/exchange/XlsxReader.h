#pragma once

#include "exchange/SpreadsheetTable.h"

#include <QByteArray>

// The first worksheet of an Office Open XML workbook as a table: formula cells by their cached
// result. Unreadable files (legacy .xls included) fail with "io.fileReadError"; oversized ones with
// "io.fileTooLarge" before anything is unpacked.
namespace XlsxReader {

inline constexpr qint64 maximumFileBytes = qint64(128) << 20;
inline constexpr qint64 maximumUnpackedBytes = qint64(512) << 20;

SpreadsheetTable readWorkbook(const QByteArray& bytes);

} // namespace XlsxReader
