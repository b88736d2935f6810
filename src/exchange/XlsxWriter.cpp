/*
 * Builds an xlsx file from a SpreadsheetTable with libxlsxwriter, which can only write to a path.
 * The workbook is written into a temporary directory, closed, then read back as bytes. Headers
 * fill row 0 and table rows follow from row 1. A cell is written as a number only when its
 * column's header matches a numeric header, compared trimmed and lowercased, and its text parses
 * as a number.
 */
#include "exchange/XlsxWriter.h"

#include "app/AppError.h"
#include "exchange/JsText.h"
#include "exchange/SpreadsheetCells.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace XlsxWriter {

namespace {

// The longest text a workbook cell holds.
constexpr qsizetype kMaximumCellCharacters = 32767;

// Trimmed and lowercased, so " Price" in numericHeaders matches "price" among the headers.
QString headerKey(const QString& header)
{
    return JsText::trimmed(header).toLower();
}

// libxlsxwriter writes to a path only; this owns the workbook until it is closed.
class WorkbookFile
{
public:
    explicit WorkbookFile(const QString& path)
        : m_workbook(workbook_new(QFile::encodeName(path).constData()))
    {
    }
    // Closes only when close() has not already run, because close() leaves the handle null.
    ~WorkbookFile()
    {
        if (m_workbook)
            workbook_close(m_workbook);
    }
    WorkbookFile(const WorkbookFile&) = delete;
    WorkbookFile& operator=(const WorkbookFile&) = delete;

    lxw_workbook* get() const { return m_workbook; }
    bool close()
    {
        const lxw_error result = workbook_close(m_workbook);
        m_workbook = nullptr;
        return result == LXW_NO_ERROR;
    }

private:
    lxw_workbook* m_workbook;
};

void writeText(lxw_worksheet* sheet, int row, int column, const QString& text)
{
    // Row and column are reported 1-based, so the first header cell fails as row 1, column 1.
    if (text.size() > kMaximumCellCharacters)
        throw AppError(QStringLiteral("io.exportCellTooLong"),
            { { QStringLiteral("row"), row + 1 }, { QStringLiteral("column"), column + 1 } });
    if (worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(), nullptr)
        != LXW_NO_ERROR)
        throw AppError(QStringLiteral("io.exportFail"));
}

} // namespace

QByteArray toXlsxBytes(const SpreadsheetTable& table)
{
    QSet<QString> numeric;
    for (const QString& header : table.numericHeaders)
        numeric.insert(headerKey(header));

    const QTemporaryDir directory;
    if (!directory.isValid())
        throw AppError(QStringLiteral("io.exportFail"));
    const QString path = directory.filePath(QStringLiteral("export.xlsx"));
    // Declared after the temporary directory, so when an exception is thrown the workbook is
    // closed before the directory is removed.
    WorkbookFile workbook(path);
    // A failed workbook_new leaves a null handle, and that case gets no sheet either.
    lxw_worksheet* sheet = workbook.get() ? workbook_add_worksheet(workbook.get(), "data") : nullptr;
    if (!sheet)
        throw AppError(QStringLiteral("io.exportFail"));

    QList<bool> numberColumn;
    for (int column = 0; column < table.headers.size(); ++column) {
        writeText(sheet, 0, column, table.headers.at(column));
        numberColumn.append(numeric.contains(headerKey(table.headers.at(column))));
    }
    for (int row = 0; row < table.rows.size(); ++row) {
        const QStringList& cells = table.rows.at(row);
        for (int column = 0; column < cells.size(); ++column) {
            const QString& cell = cells.at(column);
            // Columns beyond the headers, or under a non-numeric header, are never parsed. A cell
            // in a numeric column that fails to parse is written as text.
            const std::optional<double> number = column < numberColumn.size() && numberColumn.at(column)
                ? SpreadsheetCells::parseNumberCell(cell)
                : std::nullopt;
            if (number)
                worksheet_write_number(sheet, lxw_row_t(row + 1), lxw_col_t(column), *number, nullptr);
            else if (!cell.isEmpty())
                writeText(sheet, row + 1, column, cell);
        }
    }
    if (!workbook.close())
        throw AppError(QStringLiteral("io.exportFail"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("io.exportFail"));
    // The bytes are read only after a successful close, when the file on disk is complete.
    return file.readAll();
}

} // namespace XlsxWriter
