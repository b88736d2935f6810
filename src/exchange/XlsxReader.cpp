/*
 * Reads the first worksheet of an xlsx workbook into a SpreadsheetTable. After two size checks,
 * orcus parses the bytes and calls back into FirstSheetFactory. The factory hands out one
 * SharedStrings pool, one A1References resolver and a CollectedSheet for each worksheet. Only the
 * sheet at index 0 keeps its cells, and its formula cells are stored through CachedFormulaResult.
 * After parsing, cells that InlineStringCells reads from the archive are laid over that sheet's
 * cells. rowsOf then pads every kept row to the widest column, and SheetRows::tableFromAoa turns
 * the rows into the table.
 */
#include "exchange/XlsxReader.h"

#include "app/AppError.h"
#include "exchange/CellReference.h"
#include "exchange/InlineStringCells.h"
#include "exchange/SheetRows.h"
#include "exchange/ZipDirectory.h"

#include <QMap>
#include <QVariant>

#include <exception>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace XlsxReader {

namespace {

namespace iface = orcus::spreadsheet::iface;
using orcus::spreadsheet::col_t;
using orcus::spreadsheet::row_t;

// Decodes the bytes as UTF-8 using the view's explicit length, so the view need not end in a null
// byte.
QString textOf(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

class SharedStrings : public iface::import_shared_strings
{
public:
    // An index past the end yields a shared empty string instead of failing, so a cell that points
    // at a missing entry reads as empty text.
    const QString& at(size_t index) const
    {
        static const QString none;
        return index < m_strings.size() ? m_strings.at(index) : none;
    }

    // Each plain string gets the next index, which set_string later passes back to at(). add
    // behaves the same way, so duplicate texts get separate indexes.
    size_t append(std::string_view s) override
    {
        m_strings.push_back(textOf(s));
        return m_strings.size() - 1;
    }
    size_t add(std::string_view s) override { return append(s); }
    // Run formatting is ignored; only the text of the segments is kept.
    void set_segment_font(size_t) override { }
    void set_segment_bold(bool) override { }
    void set_segment_italic(bool) override { }
    void set_segment_font_name(std::string_view) override { }
    void set_segment_font_size(double) override { }
    void set_segment_font_color(orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t,
        orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t) override
    {
    }
    void append_segment(std::string_view s) override { m_segments += textOf(s); }
    // Joins the segments appended since the last commit into one entry and starts a fresh run:
    // segments "Re" and "d" become the entry "Red".
    size_t commit_segments() override
    {
        m_strings.push_back(m_segments);
        m_segments.clear();
        return m_strings.size() - 1;
    }

private:
    std::vector<QString> m_strings;
    QString m_segments;
};

// Cells by row, then column; rows never written are blank and left out.
using SheetCells = QMap<row_t, QMap<col_t, QVariant>>;

// A formula cell keeps only the result the workbook cached for it.
class CachedFormulaResult : public iface::import_formula
{
public:
    explicit CachedFormulaResult(SheetCells& cells)
        : m_cells(cells)
    {
    }

    // Clearing here stops a previous formula's result from landing on this cell when this one
    // reports none.
    void set_position(row_t row, col_t col) override
    {
        m_row = row;
        m_col = col;
        m_result.clear();
    }
    void set_formula(orcus::spreadsheet::formula_grammar_t, std::string_view) override { }
    void set_shared_formula_index(size_t) override { }
    void set_result_string(std::string_view value) override { m_result = textOf(value); }
    void set_result_value(double value) override { m_result = value; }
    void set_result_bool(bool value) override { m_result = value; }
    void set_result_empty() override { m_result.clear(); }
    // Only a reported result is stored. A formula with no cached value, or one marked empty,
    // leaves its cell unwritten and so blank.
    void commit() override
    {
        if (m_result.isValid())
            m_cells[m_row][m_col] = m_result;
    }

private:
    SheetCells& m_cells;
    row_t m_row = 0;
    col_t m_col = 0;
    QVariant m_result;
};

class CollectedSheet : public iface::import_sheet
{
public:
    // keep is true only for the first sheet; every other sheet is parsed through this class but
    // stores nothing.
    CollectedSheet(const SharedStrings& strings, bool keep)
        : m_strings(strings)
        , m_keep(keep)
        , m_formula(m_cells)
    {
    }

    const SheetCells& cells() const { return m_cells; }

    // Dropped sheets get no formula handler, and the kept sheet hands out its single handler,
    // which is bound to its own cell map.
    iface::import_formula* get_formula() override { return m_keep ? &m_formula : nullptr; }
    void set_auto(row_t row, col_t col, std::string_view s) override { put(row, col, textOf(s)); }
    void set_string(row_t row, col_t col, orcus::spreadsheet::string_id_t index) override
    {
        put(row, col, m_strings.at(index));
    }
    void set_value(row_t row, col_t col, double value) override { put(row, col, value); }
    void set_bool(row_t row, col_t col, bool value) override { put(row, col, value); }
    // Dates become zero-padded "YYYY-MM-DD HH:MM:SS" text with fractional seconds cut off, so 7.9
    // seconds prints as "07".
    void set_date_time(row_t row, col_t col, int year, int month, int day, int hour, int minute, double second) override
    {
        put(row, col,
            QStringLiteral("%1-%2-%3 %4:%5:%6")
                .arg(year, 4, 10, QLatin1Char('0'))
                .arg(month, 2, 10, QLatin1Char('0'))
                .arg(day, 2, 10, QLatin1Char('0'))
                .arg(hour, 2, 10, QLatin1Char('0'))
                .arg(minute, 2, 10, QLatin1Char('0'))
                .arg(int(second), 2, 10, QLatin1Char('0')));
    }
    void set_format(row_t, col_t, size_t) override { }
    void set_format(row_t, col_t, row_t, col_t, size_t) override { }
    void fill_down_cells(row_t, col_t, row_t) override { }
    // Reports the full sheet size a workbook allows: 1048576 rows by 16384 columns.
    orcus::spreadsheet::range_size_t get_sheet_size() const override { return { 1048576, 16384 }; }

private:
    // A later value for the same cell replaces the earlier one.
    void put(row_t row, col_t col, const QVariant& value)
    {
        if (m_keep)
            m_cells[row][col] = value;
    }

    const SharedStrings& m_strings;
    bool m_keep;
    SheetCells m_cells;
    // Declared after m_cells, so the map it writes into is built before it.
    CachedFormulaResult m_formula;
};

// Cell references of the "B3" or "A1:C9" form, which the reader needs to place cells.
class A1References : public iface::import_reference_resolver
{
public:
    // Every address resolves on sheet 0. A text that is not a cell reference throws, and if that
    // exception leaves the reader, readWorkbook turns it into io.fileReadError.
    orcus::spreadsheet::src_address_t resolve_address(std::string_view address) override
    {
        const std::optional<CellReference> cell = CellReference::parse(address);
        if (!cell)
            throw std::invalid_argument("not a cell reference");
        return { 0, row_t(cell->row), col_t(cell->column) };
    }

    orcus::spreadsheet::src_range_t resolve_range(std::string_view range) override
    {
        // Splits at the first colon: "A1:C9" gives its two corners, while "B3" becomes a range
        // whose two ends are both that cell.
        const size_t colon = range.find(':');
        if (colon == std::string_view::npos) {
            const auto single = resolve_address(range);
            return { single, single };
        }
        return { resolve_address(range.substr(0, colon)), resolve_address(range.substr(colon + 1)) };
    }
};

// Collects the first worksheet; later ones are read past and dropped.
class FirstSheetFactory : public iface::import_factory
{
public:
    iface::import_shared_strings* get_shared_strings() override { return &m_strings; }
    iface::import_reference_resolver* get_reference_resolver(orcus::spreadsheet::formula_ref_context_t) override
    {
        return &m_references;
    }
    // m_sheets and m_names grow together, so the same position in each describes the same sheet.
    iface::import_sheet* append_sheet(orcus::spreadsheet::sheet_t index, std::string_view name) override
    {
        m_sheets.push_back(std::make_unique<CollectedSheet>(m_strings, index == 0));
        m_names.push_back(std::string(name));
        return m_sheets.back().get();
    }
    // Searches the names one by one for an exact match; the first match wins and an unknown name
    // gives null.
    iface::import_sheet* get_sheet(std::string_view name) override
    {
        for (size_t i = 0; i < m_names.size(); ++i) {
            if (m_names.at(i) == name)
                return m_sheets.at(i).get();
        }
        return nullptr;
    }
    iface::import_sheet* get_sheet(orcus::spreadsheet::sheet_t index) override
    {
        // A negative or out-of-range index gives null.
        return index >= 0 && size_t(index) < m_sheets.size() ? m_sheets.at(size_t(index)).get() : nullptr;
    }
    void finalize() override { }

    // Null when the workbook declared no sheets at all, which makes readWorkbook return an empty
    // table.
    const CollectedSheet* firstSheet() const { return m_sheets.empty() ? nullptr : m_sheets.front().get(); }

private:
    SharedStrings m_strings;
    A1References m_references;
    std::vector<std::unique_ptr<CollectedSheet>> m_sheets;
    std::vector<std::string> m_names;
};

// The width is one past the highest column used in any row, so every row comes out the same
// length, with unset cells left as null variants. For rows {0: {0: a, 2: b}, 5: {1: c}} the width
// is 3 and the result is [a, null, b], [null, c, null]; rows 1 to 4 were never written and do not
// appear. Rows come out in ascending order because the map keeps its keys sorted.
QList<QVariantList> rowsOf(const SheetCells& cells)
{
    col_t width = 0;
    for (const auto& row : cells) {
        if (!row.isEmpty())
            width = qMax(width, row.lastKey() + 1);
    }
    QList<QVariantList> rows;
    rows.reserve(cells.size());
    for (const auto& row : cells) {
        QVariantList values(width);
        for (auto cell = row.constBegin(); cell != row.constEnd(); ++cell)
            values[cell.key()] = cell.value();
        rows.append(values);
    }
    return rows;
}

} // namespace

SpreadsheetTable readWorkbook(const QByteArray& bytes)
{
    // Both checks run before orcus sees the bytes: first the packed size, then the unpacked size
    // the archive itself declares.
    if (bytes.size() > maximumFileBytes)
        throw AppError(QStringLiteral("io.fileTooLarge"));
    const std::optional<qint64> unpacked = ZipDirectory::declaredUnpackedBytes(bytes);
    // Bytes with no readable zip directory, such as a legacy .xls file, give a read error rather
    // than a size error.
    if (!unpacked)
        throw AppError(QStringLiteral("io.fileReadError"));
    if (*unpacked > maximumUnpackedBytes)
        throw AppError(QStringLiteral("io.fileTooLarge"));

    FirstSheetFactory factory;
    // Any standard exception from the parse, including those thrown by A1References, becomes
    // io.fileReadError.
    try {
        orcus::orcus_xlsx reader(&factory);
        reader.read_stream(std::string_view(bytes.constData(), size_t(bytes.size())));
    } catch (const std::exception&) {
        throw AppError(QStringLiteral("io.fileReadError"));
    }
    const CollectedSheet* sheet = factory.firstSheet();
    if (!sheet)
        return {};
    // Copied because the inline texts are written into it below.
    SheetCells cells = sheet->cells();
    // An inline cell overwrites whatever the parse stored at the same row and column.
    const InlineStringCells::Cells inlineTexts = InlineStringCells::read(bytes, maximumUnpackedBytes);
    for (auto row = inlineTexts.constBegin(); row != inlineTexts.constEnd(); ++row) {
        for (auto cell = row->constBegin(); cell != row->constEnd(); ++cell)
            cells[row_t(row.key())][col_t(cell.key())] = cell.value();
    }
    return SheetRows::tableFromAoa(rowsOf(cells));
}

} // namespace XlsxReader
