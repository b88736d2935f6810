#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The texts a workbook keeps inside its first worksheet's cells ("inline strings", as some
// programs write them) instead of in the shared table. The workbook reader we use drops them
// silently, so they are read here and laid over what it read.
namespace InlineStringCells {

using Cells = QMap<long, QMap<long, QString>>; // row -> column -> text, zero-based

// Fails with "io.fileReadError" when such a cell cannot be placed; `limit` bounds the unpacked sheet.
Cells read(const QByteArray& archive, qint64 limit);

} // namespace InlineStringCells
