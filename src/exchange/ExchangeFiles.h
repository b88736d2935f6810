#pragma once

#include <QString>

// Names and types of the files the program hands out.
namespace ExchangeFiles {

inline constexpr char csvMime[] = "text/csv;charset=utf-8";
inline constexpr char xlsxMime[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// "csv" for a name ending in ".csv" in any case, else "xlsx".
QString formatFromFilename(const QString& name);
// "tillvane-" + dataset + "-" + today's date in universal time + "." + format.
QString exportFilename(const QString& dataset, const QString& format);

} // namespace ExchangeFiles
