/*
 * Exercises spreadsheet import end to end: checking which datasets can be imported, mapping
 * headers to fields, validating rows into valid, refused and skipped lists, committing the valid
 * rows through the local services, reading CSV and XLSX files, and exporting then reimporting.
 * Each test builds its own ImportShop, which holds a fresh data directory, a BusinessContext on it
 * and the services wired to that context. validate() maps the headers before it validates, and
 * commitImport then takes the ImportValidation that validation returned. Reported row numbers
 * count the header as row 1, so the first data row is row 2. RecordWriteBlocker forces a write to
 * fail partway through a commit.
 */
#include "app/AppConstants.h"
#include "app/AppError.h"
#include "exchange/CsvFormat.h"
#include "exchange/ExportService.h"
#include "exchange/ImportService.h"
#include "exchange/SpreadsheetParsing.h"
#include "exchange/XlsxWriter.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/expenses/services/ExpensesRepository.h"
#include "features/inventory/services/InventoryRepository.h"
#include "features/products/services/ProductsRepository.h"
#include "services/ServiceSet.h"
#include "support/TestSupport.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QFile>
#include <QJsonArray>
#include <QtTest>

#include <memory>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// A shop of its own for each test.
struct ImportShop
{
    // Declared first because members are built in declaration order and the context below needs
    // this directory's path.
    TestDataDir directory;
    std::unique_ptr<BusinessContext> context = std::make_unique<BusinessContext>(directory.path());
    ServiceSet services = createLocalServices(*context);

    // The destructor body runs before any member is destroyed, so the service set is released
    // while the context and directory still exist.
    ~ImportShop() { services = {}; }

    // Maps the table's own headers automatically, as an import from a file would, so every test
    // also relies on header recognition.
    ImportValidation validate(const QString& dataset, const SpreadsheetTable& table)
    {
        return services.imports->validateImport(dataset, table, ImportService::autoMap(dataset, table.headers));
    }

    // Cost and selling prices are fixed at 50 and 80. Barcode and SKU are added only when they are
    // non-empty, so leaving them out gives a product without them rather than one with empty
    // values. Returns what createProduct returns, which the tests use as the product id.
    QString product(const QString& name, double stock, const QString& barcode = {}, const QString& sku = {})
    {
        QJsonObject input { { u"name"_s, name }, { u"cost_price"_s, 50 }, { u"selling_price"_s, 80 },
            { u"stock_quantity"_s, stock } };
        if (!barcode.isEmpty())
            input.insert(u"barcode"_s, barcode);
        if (!sku.isEmpty())
            input.insert(u"sku"_s, sku);
        return services.products->createProduct(input);
    }
};

SpreadsheetTable sheet(const QStringList& headers, const QList<QStringList>& rows)
{
    // The third member is left value-initialised; these tests only need headers and rows.
    return SpreadsheetTable { headers, rows, {} };
}

// "row key" for each issue or skipped row, to compare a whole report at once.
QStringList linesOf(const QList<ImportValidation::RowMessage>& messages)
{
    QStringList lines;
    for (const ImportValidation::RowMessage& message : messages) {
        // For example, a message on row 3 with key io.err.dupFile and parameter field=barcode
        // becomes "3 io.err.dupFile field=barcode".
        QString line = QString::number(message.row) + u' ' + message.key;
        for (auto it = message.params.begin(); it != message.params.end(); ++it)
            line += u' ' + it.key() + u'=' + it.value().toString();
        lines.append(line);
    }
    return lines;
}

// Lists the row numbers of the accepted rows, in the order validation accepted them.
QList<int> validRows(const ImportValidation& validation)
{
    QList<int> rows;
    for (const ImportValidation::ValidRow& row : validation.valid)
        rows.append(row.row);
    return rows;
}

QByteArray fixture(const QString& name)
{
    // The path is built from the TILLVANE_SOURCE_DIR environment variable; if the file cannot be
    // opened the result is empty, which the fixture test checks first.
    QFile file(qEnvironmentVariable("TILLVANE_SOURCE_DIR") + u"/tests/exchange/fixtures/"_s + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the database refuse, through a second connection, every record whose body holds `fragment`.
class RecordWriteBlocker
{
public:
    RecordWriteBlocker(const QString& databasePath, const QString& fragment)
    {
        // This is a separate SQLite connection on the same database file, so the trigger it adds
        // also affects the writes made by the shop's services.
        sqlite3_open(databasePath.toUtf8().constData(), &m_db);
        // The fragment is placed as is inside a single-quoted SQL literal, so it must contain no
        // quote character.
        const QByteArray sql = "CREATE TRIGGER block_import BEFORE INSERT ON records WHEN instr(NEW.body, '"
            + fragment.toUtf8() + "') > 0 BEGIN SELECT RAISE(ABORT, 'blocked'); END";
        // True only if the trigger was created. Tests assert this so that a failed setup cannot
        // pass as a commit that was never blocked.
        m_active = sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~RecordWriteBlocker()
    {
        // The trigger is stored in the database file, so it must be dropped here or it would keep
        // blocking inserts after the blocker is gone.
        sqlite3_exec(m_db, "DROP TRIGGER IF EXISTS block_import", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    // Copying is disabled because two copies would both close the same connection handle.
    RecordWriteBlocker(const RecordWriteBlocker&) = delete;
    RecordWriteBlocker& operator=(const RecordWriteBlocker&) = delete;

    bool isActive() const { return m_active; }

private:
    sqlite3* m_db = nullptr;
    bool m_active = false;
};

// The column order matters: the rows in the products test give their values by position in this
// list.
const QStringList kProductHeaders { u"name"_s, u"barcode"_s, u"sku"_s, u"cost_price"_s, u"selling_price"_s,
    u"discount_price"_s, u"stock_quantity"_s, u"min_stock_alert"_s };

} // namespace

class TestSpreadsheetImport : public QObject
{
    Q_OBJECT

private slots:
    void datasetsAndRequiredColumns()
    {
        // An importable dataset is returned unchanged. A known dataset that cannot be imported
        // fails with "blocked:<name>", and a name that is not recognised fails with
        // "unknown:<name>".
        QCOMPARE(ImportFields::assertImportable(u"stock"_s), u"stock"_s);
        QCOMPARE(failureCode(failureOf([] { ImportFields::assertImportable(u"sales"_s); })), u"blocked:sales"_s);
        QCOMPARE(
            failureCode(failureOf([] { ImportFields::assertImportable(u"inventory"_s); })), u"blocked:inventory"_s);
        QCOMPARE(failureCode(failureOf([] { ImportFields::assertImportable(u"clients"_s); })), u"unknown:clients"_s);

        // French headers find their fields; a dataset with identifiers needs one of them.
        const ImportFields::ColumnMapping prices
            = ImportService::autoMap(u"prices"_s, { u"Prix Achat"_s, u"PRIX-VENTE"_s, u"Promo"_s });
        QCOMPARE(prices.value(u"cost_price"_s), 0);
        QCOMPARE(prices.value(u"discount_price"_s), 2);
        QCOMPARE(ImportService::missingRequiredFields(u"prices"_s, prices), QStringList { u"identifier"_s });
        // With only a SKU mapped, every required products field is reported, in this order.
        QCOMPARE(ImportService::missingRequiredFields(u"products"_s, { { u"sku"_s, 0 } }),
            QStringList({ u"name"_s, u"cost_price"_s, u"selling_price"_s, u"stock_quantity"_s }));
        QCOMPARE(ImportService::missingRequiredFields(u"stock"_s, { { u"sku"_s, 0 }, { u"adjustment"_s, 1 } }),
            QStringList());
    }

    void productsRowsAreCheckedAsTheCatalogueWould()
    {
        ImportShop shop;
        // The existing product gives the sheet a SKU, LAIT-1, that is already in the catalogue.
        shop.product(u"Lait"_s, 10, u"6130000000005"_s, u"LAIT-1"_s);
        const ImportValidation result = shop.validate(u"products"_s,
            sheet(kProductHeaders,
                {
                    { u" Café moulu "_s, u"111"_s, u""_s, u"120,50"_s, u"150"_s, u""_s, u"4"_s, u""_s },
                    { u"Café bis"_s, u"111"_s, u"CAF-2"_s, u"100"_s, u"150"_s, u""_s, u"4"_s, u"2"_s },
                    { u"Sucre"_s, u""_s, u"CAF-2"_s, u"0"_s, u"90"_s, u""_s, u"1"_s, u""_s },
                    { u""_s, u""_s, u""_s, u"abc"_s, u"-3"_s, u"5"_s, u"1.5"_s, u"x"_s },
                    { u"Thé"_s, u""_s, u""_s, u"10"_s, u"20"_s, u"20"_s, u"1"_s, u""_s },
                    { u"Lait frais"_s, u"999"_s, u"LAIT-1"_s, u"40"_s, u"60"_s, u""_s, u"3"_s, u""_s },
                    { QString(32768, u'h'), u""_s, u""_s, u"10"_s, u"20"_s, u""_s, u"1"_s, u""_s },
                }));
        // Only row 2 passes. Its padded name is trimmed, "120,50" reads as 120.5 with a decimal
        // comma, the empty min_stock_alert becomes 0, and the empty SKU and discount are left out
        // of the record.
        QCOMPARE(validRows(result), QList<int>({ 2 }));
        const QJsonObject record = result.valid.at(0).record;
        QCOMPARE(record.value(u"name"_s).toString(), u"Café moulu"_s);
        QCOMPARE(record.value(u"cost_price"_s).toDouble(), 120.5);
        QCOMPARE(record.value(u"min_stock_alert"_s).toDouble(), 0.0);
        QVERIFY(!record.contains(u"sku"_s) && !record.contains(u"discount_price"_s));
        // Row 3 repeats row 2's barcode 111 within the file. Row 6 has a discount of 20 equal to
        // its selling price of 20, which is refused. Row 8's name is 32768 characters, which is
        // too long. Row 5 shows that one row can collect several issues, one per field, in column
        // order.
        QCOMPARE(linesOf(result.issues),
            QStringList({ u"3 io.err.dupFile field=barcode"_s, u"4 io.err.positive field=cost_price"_s,
                // the sku of row 3 was remembered although row 3 is refused
                u"4 io.err.dupFile field=sku"_s, u"5 io.err.required field=name"_s,
                u"5 io.err.number field=cost_price"_s, u"5 io.err.negative field=selling_price"_s,
                u"5 io.err.integer field=stock_quantity"_s, u"5 io.err.integer field=min_stock_alert"_s,
                u"6 io.err.discount"_s, u"8 io.err.tooLong field=name"_s }));
        // Neither barcode 999 nor a new name helps a row whose SKU is already a product.
        QCOMPARE(linesOf(result.skipped), QStringList { u"7 io.skip.exists value0=999"_s });
    }

    void pricesFindTheirProduct()
    {
        ImportShop shop;
        // There are two products named Pain so that a lookup by name alone can match more than one
        // product.
        const QString milk = shop.product(u"Lait"_s, 10, u"6130000000005"_s, u"LAIT-1"_s);
        shop.product(u"Pain"_s, 10);
        shop.product(u"Pain"_s, 4);
        shop.product(u"Huile"_s, 4);
        const ImportValidation result = shop.validate(u"prices"_s,
            sheet({ u"barcode"_s, u"sku"_s, u"name"_s, u"cost_price"_s, u"selling_price"_s, u"discount_price"_s },
                {
                    { u"123"_s, u"LAIT-1"_s, u""_s, u"45"_s, u"70"_s, u"65"_s },
                    { u""_s, u""_s, u" Huile "_s, u"0"_s, u"300"_s, u""_s },
                    { u""_s, u""_s, u"Pain"_s, u"10"_s, u"20"_s, u""_s },
                    { u""_s, u""_s, u"Hui"_s, u"10"_s, u"20"_s, u""_s },
                    { u""_s, u""_s, u""_s, u"10"_s, u"20"_s, u""_s },
                    { u"6130000000005"_s, u""_s, u""_s, u"10"_s, u"0"_s, u""_s },
                }));
        // Row 2 matches by SKU even though its barcode 123 is unknown.
        QCOMPARE(validRows(result), QList<int>({ 2 }));
        QCOMPARE(result.valid.at(0).record.value(u"product_id"_s).toString(), milk);
        // Found by its trimmed name, but the catalogue keeps a known cost above 0.
        QCOMPARE(linesOf(result.issues),
            QStringList({ u"3 io.err.positive field=cost_price"_s, u"4 io.err.ambiguous"_s, u"5 io.err.notFound"_s,
                u"6 io.err.needIdentifier"_s, u"7 io.err.positive field=selling_price"_s }));

        // Only the single valid row is written. A finished commit serialises as status plus count.
        const ImportCommitResult commit = shop.services.imports->commitImport(result);
        QCOMPARE(commit.toJson(), QJsonObject({ { u"status"_s, u"done"_s }, { u"count"_s, 1 } }));
        const QJsonObject updated = shop.services.products->getProductById(milk).toObject();
        QCOMPARE(updated.value(u"selling_price"_s).toDouble(), 70.0);
        QCOMPARE(updated.value(u"discount_price"_s).toDouble(), 65.0);
    }

    void stockAdjustmentsKeepStockAtZeroOrAbove()
    {
        ImportShop shop;
        const QString milk = shop.product(u"Lait"_s, 3, {}, u"LAIT-1"_s);
        // Milk starts at 3 units, and validation keeps a running stock from row to row: row 2 (−5)
        // would give −2; row 5 (−2) gives 1; row 6 (−2) would then give −1; row 7 (+4) gives 5.
        const ImportValidation result = shop.validate(u"stock"_s,
            sheet({ u"sku"_s, u"adjustment"_s, u"motif"_s },
                {
                    { u"LAIT-1"_s, u"-5"_s, u""_s },
                    { u"LAIT-1"_s, u"0"_s, u""_s },
                    { u"LAIT-1"_s, u""_s, u""_s },
                    { u"LAIT-1"_s, u"-2"_s, u"Casse"_s },
                    // only 1 left after the row above
                    { u"LAIT-1"_s, u"-2"_s, u""_s },
                    { u"LAIT-1"_s, u"4"_s, u""_s },
                }));
        // A zero adjustment and an empty one are refused for different reasons: zeroAdjust for 0
        // and an integer error for the empty cell.
        QCOMPARE(linesOf(result.issues),
            QStringList({ u"2 io.err.negStock"_s, u"3 io.err.zeroAdjust"_s, u"4 io.err.integer field=adjustment"_s,
                u"6 io.err.negStock"_s }));
        QCOMPARE(validRows(result), QList<int>({ 5, 7 }));

        QCOMPARE(shop.services.imports->commitImport(result).status, u"done"_s);
        // The commit applies −2 and +4 to the starting 3, giving 5.
        QCOMPARE(shop.services.products->getProductById(milk).toObject().value(u"stock_quantity"_s).toDouble(), 5.0);
        const QJsonArray logs = shop.services.inventory->getProductLogs(milk);
        QCOMPARE(logs.size(), 2);
        QStringList movements;
        for (const QJsonValue& log : logs)
            movements.append(log.toObject().value(u"change_type"_s).toString() + u' '
                + QString::number(log.toObject().value(u"quantity_change"_s).toDouble()) + u' '
                + log.toObject().value(u"note"_s).toString());
        // Sorted because the test does not rely on the order of the logs. The motif column becomes
        // the log note, and is empty for row 7.
        movements.sort();
        QCOMPARE(movements, QStringList({ u"ADJUSTMENT -2 Casse"_s, u"ADJUSTMENT 4 "_s }));

        // The stock moved since the check: the commit refuses rather than going below zero.
        const ImportValidation late
            = shop.validate(u"stock"_s, sheet({ u"sku"_s, u"delta"_s }, { { u"LAIT-1"_s, u"-5"_s } }));
        shop.services.inventory->createLog(
            { { u"product_id"_s, milk }, { u"change_type"_s, u"DAMAGED"_s }, { u"quantity_change"_s, -1 } });
        // The DAMAGED log brings the stock down to 4, so applying −5 would now go below zero. The
        // commit checks the current stock again, refuses, and writes nothing.
        const ImportCommitResult refused = shop.services.imports->commitImport(late);
        QCOMPARE(refused.status, u"failed"_s);
        QCOMPARE(refused.failure, u"stock:negative"_s);
        QCOMPARE(refused.count, 0);
        shop.services.products->deleteProduct(milk);
        // The same validation, committed after the product has been deleted, fails for a different
        // reason.
        QCOMPARE(shop.services.imports->commitImport(late).failure, u"stock:product-missing"_s);
    }

    void customersAndExpenses()
    {
        ImportShop shop;
        shop.services.customers->createCustomer({ { u"name"_s, u"Yacine"_s } });
        // Two columns look like a phone. The expected record below shows that the phone comes from
        // the "tel" column.
        const ImportValidation customers = shop.validate(u"customers"_s,
            sheet({ u"Nom"_s, u"Téléphone"_s, u"tel"_s },
                {
                    { u"Samir"_s, u"x"_s, u"0550 12 34 56"_s },
                    { u"Samir bis"_s, u""_s, u" 0550 12 34 56 "_s },
                    { u"Yacine"_s, u""_s, u""_s },
                    { u"Nadia"_s, u""_s, u""_s },
                    { u"Nadia"_s, u""_s, u""_s },
                    { u""_s, u""_s, u"0661"_s },
                }));
        QCOMPARE(validRows(customers), QList<int>({ 2, 5 }));
        QCOMPARE(customers.valid.at(0).record,
            QJsonObject({ { u"name"_s, u"Samir"_s }, { u"phone"_s, u"0550 12 34 56"_s } }));
        // Duplicates are skipped, not refused. Row 3's trimmed phone repeats row 2's, row 4 names
        // an existing customer, and row 6 repeats row 5's name. The value that matched is given as
        // value0.
        QCOMPARE(linesOf(customers.skipped),
            QStringList({ u"3 io.skip.exists value0=0550 12 34 56"_s, u"4 io.skip.exists value0=Yacine"_s,
                u"6 io.skip.exists value0=Nadia"_s }));
        QCOMPARE(linesOf(customers.issues), QStringList { u"7 io.err.required field=name"_s });

        const ImportValidation expenses = shop.validate(u"expenses"_s,
            sheet({ u"Libellé"_s, u"libelle"_s, u"Type"_s, u"Montant"_s },
                {
                    { u""_s, u"Loyer de mars"_s, u" rent "_s, u"15 000,00"_s },
                    { u""_s, u"Loyer"_s, u"Loyer"_s, u"0"_s },
                    { u""_s, u"Taxi"_s, u""_s, u"300"_s },
                }));
        QCOMPARE(validRows(expenses), QList<int>({ 2 }));
        QCOMPARE(expenses.valid.at(0).record,
            QJsonObject({ { u"title"_s, u"Loyer de mars"_s }, { u"category"_s, u"RENT"_s }, { u"amount"_s, 15000 } }));
        // "Loyer" is not one of the allowed category values, and an amount of 0 is refused, so row
        // 3 has two issues.
        QCOMPARE(linesOf(expenses.issues),
            QStringList({ u"3 io.err.enum field=category value0=Loyer"_s, u"3 io.err.positive field=amount"_s,
                u"4 io.err.required field=category"_s }));
        QCOMPARE(shop.services.imports->commitImport(expenses).count, 1);
        QCOMPARE(shop.services.expenses->getAllExpenses().at(0).toObject().value(u"category"_s).toString(), u"RENT"_s);
    }

    void aFailedRowStopsTheCommitAndKeepsTheRowsBefore()
    {
        ImportShop shop;
        const ImportValidation result = shop.validate(u"customers"_s,
            sheet({ u"name"_s }, { { u"Amine"_s }, { u"Farid"_s }, { u"Lamia"_s }, { u"Bloque"_s }, { u"Zineb"_s } }));
        QCOMPARE(result.valid.size(), 5);
        QList<qsizetype> progress;
        ImportCommitResult commit;
        {
            // The blocker is scoped to this block, so the trigger is gone before the customer list
            // is read below.
            RecordWriteBlocker blocker(shop.directory.databasePath(), u"Bloque"_s);
            QVERIFY(blocker.isActive());
            // The callback gets the number of rows done after each successful row and returns true
            // to go on.
            commit = shop.services.imports->commitImport(result, [&](qsizetype done, qsizetype) {
                progress.append(done);
                return true;
            });
        }
        // Rows 2–4 stay written. The failing row is reported as failedRow, no progress is reported
        // for it, and Zineb is never attempted.
        QCOMPARE(commit.status, u"failed"_s);
        QCOMPARE(commit.count, 3);
        QCOMPARE(commit.failedRow, 5);
        QCOMPARE(progress, QList<qsizetype>({ 1, 2, 3 }));
        QStringList names;
        for (const QJsonValue& customer : shop.services.customers->getAllCustomers())
            names.append(customer.toObject().value(u"name"_s).toString());
        names.sort();
        QCOMPARE(names, QStringList({ u"Amine"_s, u"Farid"_s, u"Lamia"_s }));

        // Stopped by the user after two rows: those two stay and are told.
        ImportShop other;
        const ImportCommitResult stopped
            = other.services.imports->commitImport(result, [](qsizetype done, qsizetype) { return done < 2; });
        QCOMPARE(stopped.toJson(), QJsonObject({ { u"status"_s, u"stopped"_s }, { u"count"_s, 2 } }));
        QCOMPARE(other.services.customers->getAllCustomers().size(), 2);
    }

    void fixtureFilesImportAsWritten_data()
    {
        // Each row runs the test below with one fixture file name.
        QTest::addColumn<QString>("file");
        QTest::newRow("csv") << u"products.csv"_s;
        QTest::newRow("xlsx") << u"products.xlsx"_s;
        QTest::newRow("xlsx with inline strings") << u"products-inline-strings.xlsx"_s;
    }

    void fixtureFilesImportAsWritten()
    {
        QFETCH(QString, file);
        const QByteArray bytes = fixture(file);
        QVERIFY(!bytes.isEmpty());
        // The format is chosen from the file extension.
        const SpreadsheetTable table = parseSpreadsheet(bytes, file.endsWith(u".csv"_s) ? u"csv"_s : u"xlsx"_s);
        QCOMPARE(table.headers.first(), u"Designation"_s);
        QCOMPARE(table.rows.size(), 2);
        // The formula cell by its result; the date cell as the workbook stores it.
        QCOMPARE(table.rows.at(0).at(6), u"1446"_s);
        // The CSV holds the date as text, while the XLSX cell holds the raw value stored in the
        // workbook; the actual value is printed if the check fails.
        QVERIFY2(
            file.endsWith(u".csv"_s) ? table.rows.at(0).at(7) == u"2026-03-15"_s : table.rows.at(0).at(7) == u"46096"_s,
            qPrintable(table.rows.at(0).at(7)));

        ImportShop shop;
        const ImportValidation result = shop.validate(u"products"_s, table);
        QVERIFY(result.issues.isEmpty());
        QCOMPARE(shop.services.imports->commitImport(result).count, 2);
        // Looking up the barcode with its leading zeros shows it was kept as text and not read as
        // a number.
        const QJsonObject milk = shop.services.products->getProductByBarcode(u"0061300000017"_s).toObject();
        QCOMPARE(milk.value(u"name"_s).toString(), u"حليب كامل"_s);
        QCOMPARE(milk.value(u"selling_price"_s).toDouble(), 120.5);
        QCOMPARE(milk.value(u"stock_quantity"_s).toDouble(), 12.0);
        QCOMPARE(shop.services.products->getProductBySKU(u"CREME-2"_s).toObject().value(u"name"_s).toString(),
            u"Crème fraîche Élodie"_s);
    }

    void exportedProductsReimportIntoAnEmptyShop()
    {
        ImportShop source;
        // A comma and embedded quotes in the name test CSV quoting. This product fills every
        // optional field, while the Arabic-named one sets only the required fields.
        source.services.products->createProduct({ { u"name"_s, u"Zitouna, huile \"extra\""_s },
            { u"cost_price"_s, 410.25 }, { u"selling_price"_s, 520 }, { u"discount_price"_s, 499.99 },
            { u"stock_quantity"_s, 7 }, { u"min_stock_alert"_s, 2 }, { u"barcode"_s, u"0061300000017"_s },
            { u"sku"_s, u"ZIT-1"_s }, { u"unit"_s, u"litre"_s }, { u"category_id"_s, u"cat-huiles"_s } });
        source.services.products->createProduct({ { u"name"_s, u"خبز الدار"_s }, { u"cost_price"_s, 20 },
            { u"selling_price"_s, 30 }, { u"stock_quantity"_s, 0 } });
        const QStringList fields { u"name"_s, u"barcode"_s, u"sku"_s, u"cost_price"_s, u"selling_price"_s,
            u"discount_price"_s, u"stock_quantity"_s, u"min_stock_alert"_s, u"unit"_s, u"category_id"_s };
        // Keeps only the compared fields, keyed by name, so the order of products and their
        // generated ids do not affect the comparison.
        const auto byName = [&](ProductsRepository& products) {
            QMap<QString, QJsonObject> kept;
            for (const QJsonValue& value : products.getAllProducts()) {
                QJsonObject product;
                for (const QString& field : fields)
                    product.insert(field, value.toObject().value(field));
                kept.insert(product.value(u"name"_s).toString(), product);
            }
            return kept;
        };
        const SpreadsheetTable exported = source.services.exports->build(u"products"_s);

        for (const QString& format : { u"csv"_s, u"xlsx"_s }) {
            const QByteArray bytes
                = format == u"csv"_s ? CsvFormat::fileBytes(exported) : XlsxWriter::toXlsxBytes(exported);
            ImportShop target;
            const SpreadsheetTable table = parseSpreadsheet(bytes, format);
            // The headers written by the export must map back to every required products field.
            QVERIFY(ImportService::missingRequiredFields(
                u"products"_s, ImportService::autoMap(u"products"_s, table.headers))
                        .isEmpty());
            const ImportValidation result = target.validate(u"products"_s, table);
            QCOMPARE(linesOf(result.issues), QStringList());
            QCOMPARE(target.services.imports->commitImport(result).status, u"done"_s);
            // Each format is read into its own empty shop and must reproduce the source catalogue
            // field for field.
            QCOMPARE(byName(*target.services.products), byName(*source.services.products));
        }
    }

    void formulaLikeNamesRoundTripThroughCsv()
    {
        // Every name starts with one of =, @, + or -.
        const QStringList names { u"=HYPERLINK(\"http://x\",\"y\")"_s, u"@SUM(A1)"_s, u"+cmd|' /C calc'!A0"_s,
            u"-2+3"_s };
        ImportShop source;
        // Each phone gets a distinct final digit, because customers sharing a phone would be
        // skipped as duplicates on import.
        for (qsizetype i = 0; i < names.size(); ++i)
            source.services.customers->createCustomer(
                { { u"name"_s, names.at(i) }, { u"phone"_s, u"+213 555 12 34 5"_s + QString::number(i) } });
        const QString csv = CsvFormat::toCsv(source.services.exports->build(u"customers"_s));
        // Each name is written with a leading apostrophe, and the phone, although it starts with
        // +, is written without one.
        for (const QString& name : names)
            QVERIFY2(csv.contains(u'\'' + name.left(4)), qPrintable(csv));
        QVERIFY2(!csv.contains(u"'+213"_s) && csv.contains(u"+213 555 12 34 50"_s), qPrintable(csv));

        ImportShop target;
        const ImportValidation result = target.validate(u"customers"_s, CsvFormat::parseCsv(csv));
        // After the CSV is parsed, all four customers are created and their names come back
        // without the apostrophe.
        QCOMPARE(target.services.imports->commitImport(result).count, 4);
        QStringList restored;
        for (const QJsonValue& customer : target.services.customers->getAllCustomers())
            restored.append(customer.toObject().value(u"name"_s).toString());
        restored.sort();
        QStringList expected = names;
        expected.sort();
        QCOMPARE(restored, expected);
    }

    void resultsTravelAsJson()
    {
        ImportValidation validation;
        validation.dataset = u"stock"_s;
        // One entry of each kind, so the round trip covers the valid, issue and skipped lists
        // together.
        validation.valid.append({ 2, { { u"product_id"_s, u"p"_s }, { u"adjustment"_s, -1 } } });
        validation.issues.append({ 3, u"io.err.notFound"_s, {} });
        validation.skipped.append({ 4, u"io.skip.exists"_s, { { u"value0"_s, u"x"_s } } });
        const QJsonObject json = validation.toJson();
        QCOMPARE(ImportValidation::fromJson(json).toJson(), json);
        // A result whose only content is a valid entry holding just a row number is refused with
        // import.invalidResult.
        QCOMPARE(failureCode(failureOf([] {
            ImportValidation::fromJson({ { u"valid"_s, QJsonArray { QJsonObject { { u"row"_s, 2 } } } } });
        })),
            u"import.invalidResult"_s);
        // Bytes that are not valid UTF-8 in a CSV fail with the file-read key.
        QCOMPARE(failureKey(failureOf([] { parseSpreadsheet(QByteArray("a,b\r\n\xff,1"), u"csv"_s); })),
            u"io.fileReadError"_s);
    }
};

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is defined in this source file.
QTEST_GUILESS_MAIN(TestSpreadsheetImport)
#include "tst_spreadsheet_import.moc"
