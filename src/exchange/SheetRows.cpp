/*
 * Turns raw sheet rows into a table of trimmed headers and text rows, and prints a short preview
 * of a table.
 */
#include "exchange/SheetRows.h"

#include "exchange/JsText.h"
#include "exchange/SpreadsheetCells.h"

namespace SheetRows {

SpreadsheetTable tableFromAoa(const QList<QVariantList>& rows)
{
    QList<QStringList> kept;
    for (const QVariantList& raw : rows) {
        QStringList cells;
        cells.reserve(raw.size());
        // A row counts as blank only when every cell is empty or white space; a row with no cells
        // is blank too.
        bool blank = true;
        for (const QVariant& value : raw) {
            cells.append(SpreadsheetCells::cellString(value));
            blank = blank && JsText::isBlank(cells.constLast());
        }
        if (!blank)
            kept.append(cells);
    }
    SpreadsheetTable table;
    // With no non-blank rows the table has neither headers nor rows.
    if (kept.isEmpty())
        return table;
    for (const QString& header : kept.takeFirst())
        table.headers.append(JsText::trimmed(header));
    // Data cells stay untrimmed, and a row may be shorter or longer than the headers.
    table.rows = std::move(kept);
    return table;
}

QStringList tablePreview(const SpreadsheetTable& table, int count)
{
    QStringList lines;
    // A table with fewer rows than count previews all of them; a count of 0 or below gives none.
    for (qsizetype i = 0; i < table.rows.size() && i < count; ++i)
        lines.append(table.rows.at(i).join(QStringLiteral(" | ")));
    return lines;
}

} // namespace SheetRows
