/*
 * Registers the spreadsheets.* operations, which move tables between JSON, CSV and XLSX. A table
 * travels as {headers, rows, numericHeaders?}. spreadsheetTableJson writes that shape, and
 * spreadsheetTableFrom reads it back, throwing UsageError on a missing array or a non-text cell.
 * Column mappings go the same way through columnMappingJson and columnMappingFrom. Paths and
 * export formats are checked before any file is touched; exports come from the export service, and
 * validation and commit go through the import service.
 */
#include "wiring/operations/SpreadsheetServiceOperations.h"

#include "app/AppError.h"
#include "exchange/CsvFormat.h"
#include "exchange/ExchangeFiles.h"
#include "exchange/ExportService.h"
#include "exchange/HeaderMatching.h"
#include "exchange/ImportService.h"
#include "exchange/SpreadsheetCells.h"
#include "exchange/SpreadsheetParsing.h"
#include "exchange/XlsxReader.h"
#include "exchange/XlsxWriter.h"
#include "services/ServiceSet.h"
#include "wiring/ServiceOperations.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>

namespace {

QJsonArray spreadsheetTexts(const QStringList& texts)
{
    return QJsonArray::fromStringList(texts);
}

// numericHeaders is written only when non-empty, so a table without numeric columns goes out
// without the key and reads back with an empty list.
QJsonObject spreadsheetTableJson(const SpreadsheetTable& table)
{
    QJsonArray rows;
    for (const QStringList& row : table.rows)
        rows.append(spreadsheetTexts(row));
    QJsonObject json { { QStringLiteral("headers"), spreadsheetTexts(table.headers) },
        { QStringLiteral("rows"), rows } };
    if (!table.numericHeaders.isEmpty())
        json.insert(QStringLiteral("numericHeaders"), spreadsheetTexts(table.numericHeaders));
    return json;
}

// Accepts only an array whose elements are all strings; an empty array gives an empty list. The
// what name goes into the error, e.g. "headers must be an array of texts".
QStringList spreadsheetTextsFrom(const QJsonValue& value, const char* what)
{
    if (!value.isArray())
        throw UsageError(QStringLiteral("%1 must be an array of texts").arg(QLatin1String(what)));
    QStringList texts;
    for (const QJsonValue& each : value.toArray()) {
        if (!each.isString())
            throw UsageError(QStringLiteral("%1 must be an array of texts").arg(QLatin1String(what)));
        texts.append(each.toString());
    }
    return texts;
}

// {headers: [text], rows: [[text]], numericHeaders?: [text]}
SpreadsheetTable spreadsheetTableFrom(const QJsonObject& json)
{
    SpreadsheetTable table;
    table.headers = spreadsheetTextsFrom(json.value(QStringLiteral("headers")), "headers");
    const QJsonValue rows = json.value(QStringLiteral("rows"));
    if (!rows.isArray())
        throw UsageError(QStringLiteral("rows must be an array"));
    // Each row must itself be an array of strings; rows of differing lengths pass this check.
    for (const QJsonValue& row : rows.toArray())
        table.rows.append(spreadsheetTextsFrom(row, "each row"));
    const QJsonValue numeric = json.value(QStringLiteral("numericHeaders"));
    // A missing key leaves numericHeaders empty. A key present as null is not undefined, so it is
    // rejected as not an array.
    if (!numeric.isUndefined())
        table.numericHeaders = spreadsheetTextsFrom(numeric, "numericHeaders");
    return table;
}

// {field: column or null}
ImportFields::ColumnMapping columnMappingFrom(const QJsonObject& json)
{
    ImportFields::ColumnMapping mapping;
    // A null value is skipped, which leaves that field unmapped instead of giving it a column.
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.value().isNull())
            continue;
        const double column = it.value().toDouble(-1);
        if (!it.value().isDouble() || column < 0 || column > 1e6 || column != double(int(column)))
            throw UsageError(QStringLiteral("a mapping gives each field a column position or null"));
        mapping.insert(it.key(), int(column));
    }
    return mapping;
}

QJsonObject columnMappingJson(const ImportFields::ColumnMapping& mapping)
{
    QJsonObject json;
    for (auto it = mapping.constBegin(); it != mapping.constEnd(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

// Files are named by absolute paths only, so that a call never writes beside the program.
QString spreadsheetPath(const OperationArguments& args, int index)
{
    const QString path = args.string(index);
    if (!QDir::isAbsolutePath(path) || path.contains(QChar(u'\0')))
        throw UsageError(QStringLiteral("argument %1 must be an absolute path").arg(index + 1));
    return path;
}

QString exportFormat(const OperationArguments& args, int index)
{
    const QString format = args.string(index);
    // Only the exact lowercase names pass; "CSV" is refused.
    if (format != QLatin1String("csv") && format != QLatin1String("xlsx"))
        throw UsageError(QStringLiteral("argument %1 must be csv or xlsx").arg(index + 1));
    return format;
}

} // namespace

void registerSpreadsheetServiceOperations(ServiceOperationRegistry& registry)
{
    using Args = OperationArguments;
    registry.add(QStringLiteral("spreadsheets.build"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return spreadsheetTableJson(s.exports->build(a.string(0))); });
    registry.add(QStringLiteral("spreadsheets.exportFile"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        // The arguments are dataset, format and path. Format and path are checked before the table
        // is built, so a bad argument costs no export work.
        const QString dataset = a.string(0);
        const QString format = exportFormat(a, 1);
        const QString path = spreadsheetPath(a, 2);
        const SpreadsheetTable table = s.exports->build(dataset);
        const QByteArray bytes
            = format == QLatin1String("csv") ? CsvFormat::fileBytes(table) : XlsxWriter::toXlsxBytes(table);
        // QSaveFile writes to a temporary file and replaces the target only on commit. A failed or
        // short write therefore leaves any existing file untouched.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw UsageError(QStringLiteral("cannot write ") + path);
        // rows counts data rows only; the headers are held apart from them.
        return QJsonObject { { QStringLiteral("path"), path }, { QStringLiteral("rows"), table.rows.size() } };
    });
    registry.add(QStringLiteral("spreadsheets.readFile"), [](ServiceSet&, const Args& a) -> QJsonValue {
        const QString path = spreadsheetPath(a, 0);
        QFile file(path);
        // Refused before the bytes are read into memory.
        if (file.size() > XlsxReader::maximumFileBytes)
            throw AppError(QStringLiteral("io.fileTooLarge"));
        if (!file.open(QIODevice::ReadOnly))
            throw UsageError(QStringLiteral("cannot read ") + path);
        // The parser is chosen from the file name's extension, not from the file's contents.
        return spreadsheetTableJson(parseSpreadsheet(file.readAll(), ExchangeFiles::formatFromFilename(path)));
    });
    registry.add(QStringLiteral("spreadsheets.toCsv"),
        [](ServiceSet&, const Args& a) -> QJsonValue { return CsvFormat::toCsv(spreadsheetTableFrom(a.object(0))); });
    registry.add(QStringLiteral("spreadsheets.parseCsv"), [](ServiceSet&, const Args& a) -> QJsonValue {
        return spreadsheetTableJson(CsvFormat::parseCsv(a.string(0)));
    });
    registry.add(QStringLiteral("spreadsheets.parseNumberCell"), [](ServiceSet&, const Args& a) -> QJsonValue {
        const std::optional<double> number = SpreadsheetCells::parseNumberCell(a.string(0));
        // Text that does not parse as a number gives JSON null instead of an error.
        return number ? QJsonValue(*number) : QJsonValue(QJsonValue::Null);
    });
    registry.add(QStringLiteral("spreadsheets.normalizeHeader"),
        [](ServiceSet&, const Args& a) -> QJsonValue { return HeaderMatching::normalizeHeader(a.string(0)); });
    registry.add(QStringLiteral("spreadsheets.autoMap"), [](ServiceSet&, const Args& a) -> QJsonValue {
        // The headers array is argument 0 and the text is argument 1, but autoMap takes them the
        // other way round.
        return columnMappingJson(ImportService::autoMap(a.string(1), spreadsheetTextsFrom(a.array(0), "headers")));
    });
    registry.add(QStringLiteral("spreadsheets.missingRequiredFields"), [](ServiceSet&, const Args& a) -> QJsonValue {
        return QJsonArray::fromStringList(
            ImportService::missingRequiredFields(a.string(0), columnMappingFrom(a.object(1))));
    });
    // The validation result goes out as JSON, and commitImport rebuilds it through
    // ImportValidation::fromJson. The caller therefore carries the validated state between the two
    // calls.
    registry.add(QStringLiteral("spreadsheets.validateImport"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        return s.imports->validateImport(a.string(0), spreadsheetTableFrom(a.object(1)), columnMappingFrom(a.object(2)))
            .toJson();
    });
    registry.add(QStringLiteral("spreadsheets.commitImport"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        return s.imports->commitImport(ImportValidation::fromJson(a.object(0))).toJson();
    });
}
