/*
 * Sends picked bytes to the CSV or workbook reader; the CSV path checks its size here, and the
 * workbook reader checks its own.
 */
#include "exchange/SpreadsheetParsing.h"

#include "app/AppError.h"
#include "exchange/CsvFormat.h"
#include "exchange/XlsxReader.h"

SpreadsheetTable parseSpreadsheet(const QByteArray& bytes, const QString& format)
{
    if (format != QLatin1String("csv"))
        return XlsxReader::readWorkbook(bytes);
    if (bytes.size() > XlsxReader::maximumFileBytes)
        throw AppError(QStringLiteral("io.fileTooLarge"));
    return CsvFormat::readFile(bytes);
}
