/*
 * Exercises the spreadsheet exchange layer: CSV parsing and writing with formula guarding,
 * locale-aware number cells, header-to-field matching, XLSX writing and reading, size limits on
 * incoming archives, and the export tables and filenames built from a local service set. Most
 * slots build their input in memory or in a temporary directory. The global Clock and Translator
 * are the state slots share, and exportTables and exportNames set them and then restore them
 * through scope guards. zipDeclaring builds a tiny archive by hand so the unpacked-size limit can
 * be reached without a real large payload.
 */
#include "app/AppError.h"
#include "app/Clock.h"
#include "app/Translator.h"
#include "exchange/CsvFormat.h"
#include "exchange/ExchangeFiles.h"
#include "exchange/ExportService.h"
#include "exchange/HeaderMatching.h"
#include "exchange/JsText.h"
#include "exchange/SheetRows.h"
#include "exchange/SpreadsheetCells.h"
#include "exchange/XlsxReader.h"
#include "exchange/XlsxWriter.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/expenses/services/ExpensesRepository.h"
#include "features/products/services/ProductsRepository.h"
#include "services/ServiceSet.h"
#include "support/TestSupport.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <optional>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

// Registers the optional type so QFETCH can carry a number that may be absent in the numberCells
// data rows.
Q_DECLARE_METATYPE(std::optional<double>)

// A zip archive of one empty entry whose directory claims `unpacked` bytes: what a bomb declares.
QByteArray zipDeclaring(qint64 unpacked)
{
    // The archive holds one local file header, one central directory record and an end record. The
    // entry has no data, and its only nonzero size field is the declared uncompressed size.
    QByteArray zip;
    QDataStream out(&zip, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const QByteArray name("xl/worksheets/sheet1.xml");
    // The same field run serves both headers. The central record adds a second version field
    // before it and the comment, disk, attribute and offset fields after it. The offset stays 0
    // because the local header starts the archive.
    const auto header = [&](quint32 signature, bool central) {
        out << signature;
        if (central)
            out << quint16(20);
        out << quint16(20) << quint16(0) << quint16(0) << quint16(0) << quint16(0) << quint32(0) << quint32(0)
            << quint32(unpacked) << quint16(name.size()) << quint16(0);
        if (central)
            out << quint16(0) << quint16(0) << quint16(0) << quint32(0) << quint32(0);
        out.writeRawData(name.constData(), int(name.size()));
    };
    header(0x04034b50, false);
    // The directory offset and length are measured from the bytes already written, because the end
    // record must point back at them.
    const quint32 directoryStart = quint32(zip.size());
    header(0x02014b50, true);
    const quint32 directorySize = quint32(zip.size()) - directoryStart;
    // The end record gives one entry on this disk and in total, followed by the directory length
    // and offset, with no archive comment.
    out << quint32(0x06054b50) << quint16(0) << quint16(0) << quint16(1) << quint16(1) << directorySize
        << directoryStart << quint16(0);
    return zip;
}

class TestSpreadsheetFormats : public QObject
{
    Q_OBJECT

private slots:
    void csvReadsWhatSpreadsheetsWrite()
    {
        // The second input adds a byte order mark and CRLF line ends. Both inputs must parse to
        // the same table, and the comma inside quotes stays within the price cell.
        const QString plain = QStringLiteral("name,price\nLait Bellamie,\"1,5\"\n");
        const QString fromExcel = QChar(0xFEFF) + QStringLiteral("name,price\r\nLait Bellamie,\"1,5\"\r\n");
        for (const QString& text : { plain, fromExcel }) {
            const SpreadsheetTable table = CsvFormat::parseCsv(text);
            QCOMPARE(table.headers, QStringList({ u"name"_s, u"price"_s }));
            QCOMPARE(table.rows, QList<QStringList>({ { u"Lait Bellamie"_s, u"1,5"_s } }));
        }

        // A quoted cell keeps its commas, line breaks and doubled quotes; blank rows go; the last
        // row needs no line end; data cells keep their spaces, headers do not.
        const SpreadsheetTable table
            = CsvFormat::parseCsv(QStringLiteral(" nom ,note\n\"Café, \"\"Noura\"\"\nrue 2\", x \n , \n\"b\",last"));
        QCOMPARE(table.headers, QStringList({ u"nom"_s, u"note"_s }));
        QCOMPARE(table.rows,
            QList<QStringList>({ { QStringLiteral("Café, \"Noura\"\nrue 2"), u" x "_s }, { u"b"_s, u"last"_s } }));

        // Empty input gives no headers. A trailing comma still adds an empty header column.
        QVERIFY(CsvFormat::parseCsv(QString()).headers.isEmpty());
        QCOMPARE(CsvFormat::parseCsv(QStringLiteral("a,\n")).headers, QStringList({ u"a"_s, u""_s }));
    }

    // Cells that begin with =, @, a lone sign, a sign followed by non-numeric text, a tab or a
    // carriage return get a leading apostrophe. Plain numbers such as -5 and the phone number do
    // not. Quoting applies separately for commas, quotes and line breaks.
    void csvRoundTripsAndGuardsFormulas_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("written");
        QTest::newRow("formula") << u"=SUM(A1:A9)"_s << u"'=SUM(A1:A9)"_s;
        QTest::newRow("at") << u"@cmd"_s << u"'@cmd"_s;
        QTest::newRow("plus word") << u"+cmd"_s << u"'+cmd"_s;
        QTest::newRow("minus formula") << u"-2+3"_s << u"'-2+3"_s;
        QTest::newRow("tab") << u"\tx"_s << u"'\tx"_s;
        QTest::newRow("carriage return") << u"\rx"_s << u"\"'\rx\""_s;
        QTest::newRow("negative number") << u"-5"_s << u"-5"_s;
        QTest::newRow("phone") << u"+213 555 12 34 56"_s << u"+213 555 12 34 56"_s;
        QTest::newRow("decimal comma") << u"-1 234,50"_s << u"\"-1 234,50\""_s;
        // A lone "-" is not a number, so it is guarded like a formula.
        QTest::newRow("lone sign") << u"-"_s << u"'-"_s;
        QTest::newRow("quote") << u"Sac \"Tiziri\""_s << u"\"Sac \"\"Tiziri\"\"\""_s;
        QTest::newRow("line break") << u"a\nb"_s << u"\"a\nb\""_s;
        // A cell that already starts with an apostrophe is written unchanged and must read back
        // unchanged. So on reading, the apostrophe is removed only where writing would have added
        // one.
        QTest::newRow("apostrophe kept") << u"'plain"_s << u"'plain"_s;
        QTest::newRow("plain") << u"Thé Noura"_s << u"Thé Noura"_s;
    }

    void csvRoundTripsAndGuardsFormulas()
    {
        QFETCH(QString, cell);
        QFETCH(QString, written);
        // Braced initialization gives one header, one row and empty numeric headers. The expected
        // text shows that the header line ends with CRLF and the last row has no line end.
        const SpreadsheetTable table { { u"h"_s }, { { cell } }, {} };
        QCOMPARE(CsvFormat::toCsv(table), QStringLiteral("h\r\n") + written);
        const SpreadsheetTable back = CsvFormat::parseCsv(CsvFormat::toCsv(table));
        QCOMPARE(back.rows, QList<QStringList>({ { cell } }));
    }

    void csvFiles()
    {
        const SpreadsheetTable table { { u"nom"_s, u"prix"_s },
            { { u"Sucre Aurès"_s, u"120"_s }, { u"Café"_s, u""_s } }, {} };
        // File bytes begin with the UTF-8 byte order mark, which helps spreadsheet programs detect
        // the encoding, and they have no trailing newline.
        const QByteArray bytes = CsvFormat::fileBytes(table);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(!bytes.endsWith("\n"));
        const SpreadsheetTable back = CsvFormat::readFile(bytes);
        QCOMPARE(back.headers, table.headers);
        QCOMPARE(back.rows, table.rows);

        // French spreadsheets separate with semicolons; a comma in the first line means commas.
        const SpreadsheetTable french = CsvFormat::readFile("nom;prix\r\nSucre;1,5\r\n");
        QCOMPARE(french.headers, QStringList({ u"nom"_s, u"prix"_s }));
        QCOMPARE(french.rows, QList<QStringList>({ { u"Sucre"_s, u"1,5"_s } }));
        // The first line holds a comma, so commas are the separator and the semicolon in a data
        // cell stays literal.
        QCOMPARE(CsvFormat::readFile("nom,note\nSucre,a;b\n").rows, QList<QStringList>({ { u"Sucre"_s, u"a;b"_s } }));

        // Windows-1252 bytes (u"Café"_s saved as ANSI) are refused rather than turned into garbage.
        try {
            CsvFormat::readFile("nom\nCaf\xE9\n");
            QFAIL("ANSI bytes were read");
        } catch (const AppError& error) {
            QCOMPARE(error.key(), QStringLiteral("io.fileReadError"));
        }
    }

    // Spaces, no-break spaces and narrow no-break spaces group thousands. A single comma or a
    // comma after point groups is the decimal mark. Exponents, currency text, a plus sign,
    // repeated commas and a bare trailing point are rejected.
    void numberCells_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<std::optional<double>>("number");
        QTest::addColumn<bool>("integer");
        QTest::newRow("french thousands") << u"1 234,50"_s << std::optional<double>(1234.5) << false;
        QTest::newRow("narrow no-break space")
            << QStringLiteral("1\u202F234,5") << std::optional<double>(1234.5) << false;
        QTest::newRow("no-break space") << QStringLiteral("2\u00A0000") << std::optional<double>(2000) << true;
        QTest::newRow("english thousands") << u"1,234.50"_s << std::optional<double>(1234.5) << false;
        QTest::newRow("decimal comma") << u"12,5"_s << std::optional<double>(12.5) << false;
        QTest::newRow("points as thousands") << u"1.234,5"_s << std::optional<double>(1234.5) << false;
        QTest::newRow("negative") << u" -7 "_s << std::optional<double>(-7) << true;
        // A decimal part of zeros still counts as a whole number, so both parsers accept it.
        QTest::newRow("whole with zeros") << u"3.00"_s << std::optional<double>(3) << true;
        QTest::newRow("exponent") << u"1e3"_s << std::optional<double>() << false;
        QTest::newRow("currency") << u"12 DA"_s << std::optional<double>() << false;
        QTest::newRow("plus sign") << u"+5"_s << std::optional<double>() << false;
        QTest::newRow("two commas") << u"1,2,3"_s << std::optional<double>() << false;
        QTest::newRow("trailing point") << u"5."_s << std::optional<double>() << false;
        QTest::newRow("empty") << u"  "_s << std::optional<double>() << false;
    }

    void numberCells()
    {
        QFETCH(QString, cell);
        QFETCH(std::optional<double>, number);
        QFETCH(bool, integer);
        QCOMPARE(SpreadsheetCells::parseNumberCell(cell), number);
        // The integer parser gives the same value only for whole numbers, and nothing otherwise.
        QCOMPARE(SpreadsheetCells::parseIntegerCell(cell), integer ? number : std::nullopt);
    }

    void cellTexts()
    {
        QCOMPARE(SpreadsheetCells::cellString(QVariant()), QString());
        // The expected texts show shortest round-trip digits. Exponent form appears from 1e21
        // upward and for 1.5e-7, negative zero prints as 0, and infinity prints as an empty
        // string.
        QCOMPARE(SpreadsheetCells::cellString(QVariant(0.1 + 0.2)), QStringLiteral("0.30000000000000004"));
        QCOMPARE(SpreadsheetCells::cellString(QVariant(1250.0)), QStringLiteral("1250"));
        QCOMPARE(SpreadsheetCells::cellString(QVariant(-0.0)), QStringLiteral("0"));
        QCOMPARE(SpreadsheetCells::cellString(QVariant(1e21)), QStringLiteral("1e+21"));
        QCOMPARE(SpreadsheetCells::cellString(QVariant(1.5e-7)), QStringLiteral("1.5e-7"));
        QCOMPARE(
            SpreadsheetCells::cellString(QVariant(123456789012345680000.0)), QStringLiteral("123456789012345680000"));
        QCOMPARE(SpreadsheetCells::cellString(QVariant(std::numeric_limits<double>::infinity())), QString());
        QCOMPARE(SpreadsheetCells::cellString(QVariant(true)), QStringLiteral("true"));
        QCOMPARE(SpreadsheetCells::cellString(QVariant(QStringLiteral(" x "))), QStringLiteral(" x "));

        // The all-empty first row is skipped, so the next row becomes the headers, trimmed. The
        // row holding only a blank string and an empty value is dropped, and 35.0 prints as "35".
        const SpreadsheetTable table
            = SheetRows::tableFromAoa({ { QVariant(), QVariant() }, { QStringLiteral(" Nom "), QStringLiteral("Prix") },
                { QVariant(QStringLiteral(" ")), QVariant() }, { QStringLiteral("Sel"), 35.0 } });
        QCOMPARE(table.headers, QStringList({ u"Nom"_s, u"Prix"_s }));
        QCOMPARE(table.rows, QList<QStringList>({ { u"Sel"_s, u"35"_s } }));
        // A limit of 1 keeps only the first data row, with its cells joined by " | ".
        QCOMPARE(SheetRows::tablePreview({ { u"a"_s, u"b"_s }, { { u"1"_s, u"2"_s }, { u"3"_s, u""_s } }, {} }, 1),
            QStringList({ u"1 | 2"_s }));
    }

    void headersMapToFields()
    {
        // Normalization removes the byte order mark, case, spaces, underscores, hyphens, dots and
        // slashes, so every spelling reduces to the same key.
        for (const QString& header : { QStringLiteral("Prix Achat"), QStringLiteral("prix_achat"),
                 QStringLiteral("PRIX-ACHAT"), QChar(0xFEFF) + QStringLiteral(" prix.achat/ ") })
            QCOMPARE(HeaderMatching::normalizeHeader(header), QStringLiteral("prixachat"));

        const HeaderMatching::FieldAliases fields { { u"name"_s, { u"name"_s, u"nom"_s, u"produit"_s } },
            { u"cost_price"_s, { u"cost_price"_s, u"prix achat"_s } }, { u"label"_s, { u"nom"_s } },
            { u"sku"_s, { u"sku"_s } } };
        // Header 0 matches alias "produit" and header 3 matches "nom". Because "nom" comes before
        // "produit" in the alias list, name maps to column 3. The empty header at column 1 matches
        // nothing.
        const QHash<QString, int> mapping
            = HeaderMatching::autoMap({ u"Produit"_s, u""_s, u"Prix-Achat"_s, u"NOM"_s, u"Prix Achat"_s }, fields);
        QCOMPARE(mapping.value(u"name"_s), 3); // the first alias that matches wins, not the first column
        QCOMPARE(mapping.value(u"cost_price"_s), 2); // the first column with that header
        QCOMPARE(mapping.value(u"label"_s), 3); // two fields may share a column
        QVERIFY(!mapping.contains(u"sku"_s));
    }

    void workbooksRoundTrip()
    {
        // The third member lists "prix" as the only numeric header. It still matches "Prix "
        // because headers are trimmed when the workbook is read back.
        const SpreadsheetTable table { { u"name"_s, u"Prix "_s, u"phone"_s },
            { { u"=HYPERLINK(\"x\")"_s, u"1 234,50"_s, u"-5"_s }, { u"Thé Noura"_s, u"12 DA"_s, u""_s },
                { u"Sel"_s, u""_s, u"+213 555"_s } },
            { u"prix"_s } };
        // Under the numeric column, "1 234,50" becomes the number 1234.5, while "12 DA" stays
        // text. The phone column is not numeric, so "-5" stays text there.
        const SpreadsheetTable back = XlsxReader::readWorkbook(XlsxWriter::toXlsxBytes(table));
        QCOMPARE(back.headers, QStringList({ u"name"_s, u"Prix"_s, u"phone"_s }));
        // Numbers only under numeric headers and only when they read as one; text is never a formula.
        QCOMPARE(back.rows,
            QList<QStringList>({ { u"=HYPERLINK(\"x\")"_s, u"1234.5"_s, u"-5"_s },
                { u"Thé Noura"_s, u"12 DA"_s, u""_s }, { u"Sel"_s, u""_s, u"+213 555"_s } }));

        // 32768 characters is one more than the 32767-character cell limit of the xlsx format.
        const QString longText(32768, QLatin1Char('x'));
        try {
            XlsxWriter::toXlsxBytes({ { u"a"_s, u"b"_s }, { { u"1"_s, u"2"_s }, { u"3"_s, longText } }, {} });
            QFAIL("a cell too long for a workbook was written");
        } catch (const AppError& error) {
            QCOMPARE(error.key(), u"io.exportCellTooLong"_s);
            // The position is 1-based and counts the header as row 1, so the second data row is
            // row 3 and the second column is 2.
            QCOMPARE(error.params().value(u"row"_s).toInt(), 3);
            QCOMPARE(error.params().value(u"column"_s).toInt(), 2);
        }
    }

    // Another program's workbook: formulas give their cached result, inline strings their text, the
    // first sheet only counts.
    void foreignWorkbooks()
    {
        // The workbook is written straight through libxlsxwriter rather than XlsxWriter, so the
        // reader sees cell encodings its own writer does not produce.
        QTemporaryDir directory;
        const QString path = directory.filePath(u"other.xlsx"_s);
        lxw_workbook_options options {};
        options.constant_memory = LXW_TRUE; // writes every text as an inline string
        lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        lxw_worksheet* first = workbook_add_worksheet(workbook, "Feuil1");
        worksheet_write_string(first, 0, 0, "Nom", nullptr);
        worksheet_write_string(first, 0, 1, "Total", nullptr);
        // Row index 1 is left empty, so the reader must drop it. The formula carries 6 as its
        // cached result, and that result is what the reader returns.
        worksheet_write_string(first, 2, 0, "Biscuit Tassili", nullptr);
        worksheet_write_formula_num(first, 2, 1, "=2*3", nullptr, 6);
        lxw_worksheet* second = workbook_add_worksheet(workbook, "Feuil2");
        worksheet_write_string(second, 0, 0, "ailleurs", nullptr);
        QCOMPARE(workbook_close(workbook), LXW_NO_ERROR);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const SpreadsheetTable table = XlsxReader::readWorkbook(file.readAll());
        QCOMPARE(table.headers, QStringList({ u"Nom"_s, u"Total"_s }));
        QCOMPARE(table.rows, QList<QStringList>({ { u"Biscuit Tassili"_s, u"6"_s } }));
    }

    void unreadableWorkbooks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("key");
        QTest::newRow("legacy xls") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0')
                                    << u"io.fileReadError"_s;
        QTest::newRow("csv text") << QByteArray("a,b\n1,2\n") << u"io.fileReadError"_s;
        // The directory declares one byte past the unpacked limit. The expected key is
        // fileTooLarge, so the declared size triggers the refusal even though the entry holds no
        // data.
        QTest::newRow("unpacks to over 512 MiB")
            << zipDeclaring(XlsxReader::maximumUnpackedBytes + 1) << u"io.fileTooLarge"_s;
        // This input is one byte over the file-size limit. It is rejected as too large before any
        // archive parsing could report it as unreadable.
        QTest::newRow("over 128 MiB") << QByteArray(XlsxReader::maximumFileBytes + 1, 'x') << u"io.fileTooLarge"_s;
    }

    void unreadableWorkbooks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, key);
        try {
            XlsxReader::readWorkbook(bytes);
            QFAIL("the file was read");
        } catch (const AppError& error) {
            QCOMPARE(error.key(), key);
        }
    }

    void exportTables()
    {
        const TestDataDir directory;
        BusinessContext context(directory.path());
        ServiceSet services = createLocalServices(context);
        // A fixed clock makes the export dates predictable. The guard resets the clock and puts
        // the language back to French, even if a check fails.
        Clock::setFixed(QDateTime(QDate(2026, 5, 4), QTime(9, 5)).toMSecsSinceEpoch());
        const auto restore = qScopeGuard([] {
            Clock::reset();
            Translator::setLanguage(Language::French);
        });
        services.products->createProduct({ { u"name"_s, u"Semoule Tafna"_s }, { u"cost_price"_s, 80 },
            { u"selling_price"_s, 100.5 }, { u"stock_quantity"_s, 3 }, { u"barcode"_s, u"6130000000017"_s } });
        services.customers->createCustomer({ { u"name"_s, u"Yacine Berkani"_s } });
        services.expenses->createExpense({ { u"title"_s, u"Loyer"_s }, { u"amount"_s, 15000 } });
        ExportService exports(services);

        const SpreadsheetTable products = exports.build(u"products"_s);
        QCOMPARE(products.headers.size(), 10);
        QCOMPARE(products.rows.size(), 1);
        // Columns 4 to 8 of the product row show the cost and selling prices as given, an empty
        // discount, the stock of 3 and a 0.
        QCOMPARE(products.rows.at(0).mid(4, 5), QStringList({ u"80"_s, u"100.5"_s, u""_s, u"3"_s, u"0"_s }));
        QVERIFY(products.numericHeaders.contains(u"discount_price"_s));
        // The inventory value of 240 equals the stock of 3 times the cost price of 80.
        QCOMPARE(exports.build(u"inventory"_s).rows.at(0).last(), u"240"_s);
        QCOMPARE(exports.build(u"prices"_s).rows.at(0).last(), u"1"_s);
        QCOMPARE(
            exports.build(u"customers"_s).rows, QList<QStringList>({ { u"Yacine Berkani"_s, u""_s, u"0"_s, u"0"_s } }));

        // Arabic dates keep their words but none of the marks that order them inside Arabic text.
        Translator::setLanguage(Language::Arabic);
        const QString date = exports.build(u"expenses"_s).rows.at(0).at(0);
        QVERIFY2(date.contains(u"2026"_s) && date.contains(u"09:05"_s), qPrintable(date));
        for (const QChar c : date)
            QVERIFY2(
                !(c.unicode() >= 0x2066 && c.unicode() <= 0x2069) && c.unicode() != 0x200F && c.unicode() != 0x061C,
                qPrintable(date));

        // Reports has one row per metric, with the metric key in column 0. The first twelve keys
        // come in the fixed order checked below.
        const SpreadsheetTable reports = exports.build(u"reports"_s);
        QStringList metrics;
        for (const QStringList& row : reports.rows)
            metrics.append(row.at(0));
        QCOMPARE(metrics.mid(0, 12),
            QStringList({ u"sales.totalRevenue"_s, u"sales.totalSales"_s, u"sales.averageOrderValue"_s,
                u"profit.grossProfit"_s, u"profit.netProfit"_s, u"profit.profitMargin"_s, u"profit.cogs"_s,
                u"profit.expenses"_s, u"inventory.totalStockValue"_s, u"inventory.lowStockProducts"_s,
                u"inventory.outOfStockProducts"_s, u"inventory.totalProducts"_s }));
        // Row 7 is profit.expenses, which equals the single expense of 15000.
        QCOMPARE(reports.rows.at(7).at(1), u"15000"_s);

        // An unknown table name fails with a code that includes the name.
        QCOMPARE(failureCode(failureOf([&] { exports.build(u"stock"_s); })), u"unknown:stock"_s);
    }

    void exportNames()
    {
        // Half past midnight at UTC+1 falls on the previous day in UTC, and the filename is
        // expected to carry that earlier day.
        Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(0, 30), QTimeZone(3600)).toMSecsSinceEpoch());
        const auto restore = qScopeGuard([] { Clock::reset(); });
        QCOMPARE(
            ExchangeFiles::exportFilename(u"products"_s, u"csv"_s), QStringLiteral("tillvane-products-2026-02-28.csv"));
        // Extension matching ignores case, and the legacy xls extension maps to the xlsx format.
        QCOMPARE(ExchangeFiles::formatFromFilename(u"Stock.CSV"_s), QStringLiteral("csv"));
        QCOMPARE(ExchangeFiles::formatFromFilename(u"stock.xls"_s), QStringLiteral("xlsx"));
    }
};

// Runs the test object without a GUI application, since none of the slots need one.
QTEST_GUILESS_MAIN(TestSpreadsheetFormats)
#include "tst_spreadsheet_formats.moc"
