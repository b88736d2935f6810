#pragma once

#include <QList>
#include <QStringList>

// A sheet as the exchange formats see it: trimmed headers, then rows of cell texts. Exports also
// name the columns whose cells are numbers.
struct SpreadsheetTable
{
    QStringList headers;
    QList<QStringList> rows;
    QStringList numericHeaders;
};
