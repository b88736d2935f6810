/*
 * Reads one row's cells through the column mapping and collects faults as row messages instead of
 * throwing. The constructor flags every mapped cell longer than the workbook limit. The number
 * readers add one message at the first rule a cell breaks. check turns an AppError from a service
 * rule into a message carrying its params.
 */
#include "exchange/ImportRowReader.h"

#include "app/AppError.h"
#include "exchange/SpreadsheetCells.h"

// The cells and the mapping are held by reference, so both must outlive the reader.
ImportRowReader::ImportRowReader(int sheetRow, const QStringList& cells, const ImportFields::ColumnMapping& mapping)
    : m_sheetRow(sheetRow)
    , m_cells(cells)
    , m_mapping(mapping)
{
    for (auto it = mapping.constBegin(); it != mapping.constEnd(); ++it) {
        // QStringList::value gives an empty string for a column past the row's end, so a short row
        // is not a length fault here.
        if (m_cells.value(it.value()).size() > maximumCellLength)
            failField(QStringLiteral("io.err.tooLong"), it.key());
    }
}

QString ImportRowReader::text(const QString& field) const
{
    const auto column = m_mapping.constFind(field);
    return column == m_mapping.constEnd() ? QString() : m_cells.value(column.value()).trimmed();
}

std::optional<double> ImportRowReader::number(const QString& field, Sign sign)
{
    return read(field, false, sign);
}

std::optional<double> ImportRowReader::integer(const QString& field, Sign sign)
{
    return read(field, true, sign);
}

// Each failed step adds exactly one issue and returns nothing, so a caller can read every field
// and then consult hasIssues. "-3" gives "io.err.negative", and "0" with AboveZero gives
// "io.err.positive".
std::optional<double> ImportRowReader::read(const QString& field, bool whole, Sign sign)
{
    const QString cell = text(field);
    if (cell.isEmpty()) {
        failField(QStringLiteral("io.err.required"), field);
        return std::nullopt;
    }
    const std::optional<double> value
        = whole ? SpreadsheetCells::parseIntegerCell(cell) : SpreadsheetCells::parseNumberCell(cell);
    if (!value) {
        failField(whole ? QStringLiteral("io.err.integer") : QStringLiteral("io.err.number"), field);
        return std::nullopt;
    }
    if (*value < 0) {
        failField(QStringLiteral("io.err.negative"), field);
        return std::nullopt;
    }
    if (sign == Sign::AboveZero && *value <= 0) {
        failField(QStringLiteral("io.err.positive"), field);
        return std::nullopt;
    }
    return value;
}

void ImportRowReader::fail(const QString& key, const QJsonObject& params)
{
    m_issues.append({ m_sheetRow, key, params });
}

void ImportRowReader::failField(const QString& key, const QString& field)
{
    fail(key, { { QStringLiteral("field"), field } });
}

void ImportRowReader::check(const std::function<void()>& rule)
{
    try {
        rule();
    } catch (const AppError& error) {
        // Only AppError is caught; any other exception thrown by the rule passes out of check and
        // the reader.
        fail(error.key(), QJsonObject::fromVariantMap(error.params()));
    }
}
