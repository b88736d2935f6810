/*
 * Times the spreadsheet paths of the store on a generated shop: reading and validating an import
 * file, committing a validated import, and building and encoding a sales export. Each run opens a
 * BenchShop on the data directory, times the work with a Stopwatch and calls require on the
 * result, so a wrong answer fails the run instead of being timed. It then returns its timings with
 * memoryFigures() as JSON. The import runs feed rows from newProductsSheet and require every row
 * to come out valid.
 */
#include "BenchRuns.h"
#include "BenchShop.h"
#include "BenchSupport.h"
#include "Stopwatch.h"
#include "exchange/CsvFormat.h"
#include "exchange/ExportService.h"
#include "exchange/ImportService.h"
#include "exchange/SpreadsheetParsing.h"
#include "exchange/XlsxWriter.h"
#include "store/WebKeys.h"

#include <QJsonObject>

namespace {

// A supplier's price list of products the shop does not hold yet: codes no generated product has.
SpreadsheetTable newProductsSheet(int rows)
{
    SpreadsheetTable table;
    // These are the labels that ImportService::autoMap has to recognise. spreadsheetImportCheck
    // fails when any required products field stays unmapped.
    table.headers = { QStringLiteral("Designation"), QStringLiteral("Code barre"), QStringLiteral("Reference"),
        QStringLiteral("Prix achat"), QStringLiteral("Prix vente"), QStringLiteral("Quantite"),
        QStringLiteral("Seuil alerte"), QStringLiteral("Unite") };
    table.rows.reserve(rows);
    // Row 7, for example, gives barcode "299" followed by "0000000007" (13 characters), reference
    // "IMP-7", buy price "107,50" and sale price "207,00" with a decimal comma, and quantity 7.
    // Prices repeat every 900 rows and quantities every 40.
    for (int i = 0; i < rows; ++i)
        table.rows.append({ QStringLiteral("Article importé %1").arg(i),
            QStringLiteral("299%1").arg(i, 10, 10, QChar(u'0')), QStringLiteral("IMP-%1").arg(i),
            QStringLiteral("%1,50").arg(100 + i % 900), QStringLiteral("%1,00").arg(200 + i % 900),
            QString::number(i % 40), QStringLiteral("3"), QStringLiteral("piece") });
    return table;
}

QByteArray fileOf(const SpreadsheetTable& table, const QString& format)
{
    // Any format other than "csv" is written as XLSX.
    return format == QLatin1String("csv") ? CsvFormat::fileBytes(table) : XlsxWriter::toXlsxBytes(table);
}

} // namespace

namespace BenchRuns {

QJsonObject spreadsheetImportCheck(const QString& dataDirectory, const QString& format, int rows)
{
    // The file is encoded and the shop opened before the clock starts, so only parsing, mapping
    // and validation are timed.
    const QByteArray bytes = fileOf(newProductsSheet(rows), format);
    BenchShop shop(dataDirectory);
    Stopwatch clock;
    const SpreadsheetTable table = parseSpreadsheet(bytes, format);
    // readMs covers parsing alone. The later ms reading comes from the same Stopwatch, so it also
    // includes parsing.
    const double readMs = clock.elapsedMs();
    const ImportFields::ColumnMapping mapping = ImportService::autoMap(QStringLiteral("products"), table.headers);
    require(ImportService::missingRequiredFields(QStringLiteral("products"), mapping).isEmpty(),
        "the file's headers did not map");
    const ImportValidation result = shop.call([&table, &mapping](ServiceSet& set) {
        return set.imports->validateImport(QStringLiteral("products"), table, mapping);
    });
    const double ms = clock.elapsedMs();
    // Every generated row has to validate, so a rejected row fails the run rather than skewing the
    // time.
    require(result.valid.size() == rows, "rows of the file were not valid");
    return { { QStringLiteral("ms"), ms }, { QStringLiteral("readMs"), readMs },
        { QStringLiteral("fileBytes"), double(bytes.size()) }, { QStringLiteral("memory"), memoryFigures() } };
}

QJsonObject spreadsheetImportCommit(const QString& dataDirectory, int rows, double budgetMs)
{
    const SpreadsheetTable table = newProductsSheet(rows);
    BenchShop shop(dataDirectory);
    const qint64 before = shop.count(WebKeys::products);
    // Validation runs before the Stopwatch starts, so ms measures the commit alone.
    const ImportValidation result = shop.call([&table](ServiceSet& set) {
        return set.imports->validateImport(
            QStringLiteral("products"), table, ImportService::autoMap(QStringLiteral("products"), table.headers));
    });
    Stopwatch clock;
    // Stopped once past its budget, as the user could: the pace then tells the whole.
    const ImportCommitResult commit = shop.call([&result, &clock, budgetMs](ServiceSet& set) {
        // The progress callback ignores both counts and returns false once the budget has elapsed.
        // commit.count may therefore be lower than rows.
        return set.imports->commitImport(
            result, [&clock, budgetMs](qsizetype, qsizetype) { return clock.elapsedMs() < budgetMs; });
    });
    const double ms = clock.elapsedMs();
    require(commit.status != QLatin1String("failed"), "a row of the commit failed");
    // The store must grow by exactly the rows the commit reports as written, not by rows.
    require(shop.count(WebKeys::products) == before + commit.count, "the products written were not all stored");
    return { { QStringLiteral("ms"), ms }, { QStringLiteral("rows"), rows },
        { QStringLiteral("written"), commit.count }, { QStringLiteral("memory"), memoryFigures() } };
}

QJsonObject salesExport(const QString& dataDirectory, const QString& format)
{
    BenchShop shop(dataDirectory);
    const qint64 stored = shop.count(WebKeys::sales);
    Stopwatch clock;
    // Building the table and encoding the file are both inside the timed span.
    const SpreadsheetTable table
        = shop.call([](ServiceSet& set) { return set.exports->build(QStringLiteral("sales")); });
    const QByteArray bytes = fileOf(table, format);
    const double ms = clock.elapsedMs();
    // The export may stop at 1,000,000 rows: with 1,200,000 stored sales the check expects
    // 1,000,000 rows, and with 5,000 it expects 5,000.
    require(table.rows.size() == std::min<qint64>(stored, 1'000'000), "the export missed stored sales");
    return { { QStringLiteral("ms"), ms }, { QStringLiteral("rows"), double(table.rows.size()) },
        { QStringLiteral("fileBytes"), double(bytes.size()) }, { QStringLiteral("memory"), memoryFigures() } };
}

} // namespace BenchRuns
