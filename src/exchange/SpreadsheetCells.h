#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Reading the cells of a sheet. A raw cell is what a workbook holds: nothing, a number, a text or a
// truth value.
namespace SpreadsheetCells {

QString cellString(const QVariant& raw);
// "1 234,50", "1,234.50" and "12,5" are numbers; "1e3" and "12 DA" are not.
std::optional<double> parseNumberCell(const QString& cell);
std::optional<double> parseIntegerCell(const QString& cell);

} // namespace SpreadsheetCells
