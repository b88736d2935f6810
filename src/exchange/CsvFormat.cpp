/*
 * Writes tables as comma-separated text and reads such text back. Writing puts an apostrophe
 * before formula-like cells, quotes any cell holding a quote, comma or line break, and joins lines
 * with CRLF. Reading walks the text one character at a time, honouring quoted parts and doubled
 * quotes. It then strips the guard apostrophe, drops blank rows and takes the first remaining row
 * as trimmed headers. readFile decodes the bytes strictly as UTF-8 and picks the separator from
 * the first line before parsing.
 */
#include "exchange/CsvFormat.h"

#include "app/AppError.h"
#include "exchange/JsText.h"

#include <QStringDecoder>

namespace CsvFormat {

namespace {

bool startsLikeFormula(const QString& cell)
{
    if (cell.isEmpty())
        return false;
    const QChar first = cell.at(0);
    return first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-')
        || first == QLatin1Char('@') || first == QLatin1Char('\t') || first == QLatin1Char('\r');
}

// A sign, then only digits, spaces, points and commas, with at least one digit.
bool isPlainSignedNumber(const QString& cell)
{
    if (cell.isEmpty() || (cell.at(0) != QLatin1Char('+') && cell.at(0) != QLatin1Char('-')))
        return false;
    bool digit = false;
    for (qsizetype i = 1; i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = true;
        else if (c != QLatin1Char(' ') && c != QLatin1Char('.') && c != QLatin1Char(','))
            return false;
    }
    return digit;
}

QString csvCell(const QString& raw)
{
    // The guard comes before quoting: "=SUM(A1)" becomes "'=SUM(A1)" and "-A" becomes "'-A", while
    // "-5" is left alone.
    const QString cell = startsLikeFormula(raw) && !isPlainSignedNumber(raw) ? QLatin1Char('\'') + raw : raw;
    if (!cell.contains(QLatin1Char('"')) && !cell.contains(QLatin1Char(',')) && !cell.contains(QLatin1Char('\r'))
        && !cell.contains(QLatin1Char('\n')))
        return cell;
    // Inner quotes are doubled inside the surrounding quotes, so a"b becomes "a""b".
    QString quoted = cell;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvLine(const QStringList& cells)
{
    QStringList written;
    written.reserve(cells.size());
    for (const QString& cell : cells)
        written.append(csvCell(cell));
    return written.join(QLatin1Char(','));
}

QString withoutFormulaGuard(const QString& cell)
{
    // Only an apostrophe followed by a formula-start character is dropped, so a typed "'hello"
    // keeps its apostrophe.
    return cell.size() > 1 && cell.at(0) == QLatin1Char('\'') && startsLikeFormula(cell.mid(1, 1)) ? cell.mid(1) : cell;
}

bool isBlankRow(const QStringList& row)
{
    for (const QString& cell : row) {
        if (!JsText::isBlank(cell))
            return false;
    }
    return true;
}

SpreadsheetTable parseSeparated(const QString& source, QChar separator)
{
    // The byte order mark that fileBytes writes is dropped so it does not end up in the first
    // header.
    const QString text = source.startsWith(QChar(0xFEFF)) ? source.mid(1) : source;
    QList<QStringList> lines;
    QStringList row;
    QString cell;
    bool quoted = false;
    const auto endCell = [&] {
        row.append(withoutFormulaGuard(cell));
        cell.clear();
    };
    const auto endRow = [&] {
        endCell();
        // Rows whose cells are all blank, such as an empty line or ",,", are never kept.
        if (!isBlankRow(row))
            lines.append(row);
        row.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c != QLatin1Char('"')) {
                cell.append(c);
            } else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                cell.append(c);
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == QLatin1Char('"')) {
            // A quote outside a quoted part opens one even in the middle of a cell: ab"c,d"e reads
            // as the single cell abc,de.
            quoted = true;
        } else if (c == separator) {
            endCell();
        } else if (c == QLatin1Char('\n')) {
            endRow();
        } else if (c != QLatin1Char('\r')) {
            cell.append(c);
        }
    }
    // Finishes a last row that has no newline after it.
    if (!cell.isEmpty() || !row.isEmpty())
        endRow();

    SpreadsheetTable table;
    if (lines.isEmpty())
        return table;
    // An empty or all-blank input yields no headers and no rows; only headers are trimmed, and
    // data cells keep their spaces.
    for (const QString& header : lines.takeFirst())
        table.headers.append(JsText::trimmed(header));
    table.rows = std::move(lines);
    return table;
}

} // namespace

QString toCsv(const SpreadsheetTable& table)
{
    QStringList lines;
    lines.reserve(table.rows.size() + 1);
    lines.append(csvLine(table.headers));
    for (const QStringList& row : table.rows)
        lines.append(csvLine(row));
    return lines.join(QStringLiteral("\r\n"));
}

SpreadsheetTable parseCsv(const QString& text)
{
    return parseSeparated(text, QLatin1Char(','));
}

QByteArray fileBytes(const SpreadsheetTable& table)
{
    return QString(QChar(0xFEFF) + toCsv(table)).toUtf8();
}

SpreadsheetTable readFile(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    // Any byte sequence that is not valid UTF-8 is refused rather than replaced.
    if (decoder.hasError())
        throw AppError(QStringLiteral("io.fileReadError"));
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    const QString firstLine = lineEnd < 0 ? text : text.left(lineEnd);
    const bool semicolons = firstLine.contains(QLatin1Char(';')) && !firstLine.contains(QLatin1Char(','));
    return parseSeparated(text, semicolons ? QLatin1Char(';') : QLatin1Char(','));
}

} // namespace CsvFormat
