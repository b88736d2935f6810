/*
 * Exercises the import and export screen end to end. ImportExportFixture opens the screen through
 * the router in a fresh ScreenTestEnvironment, with French text, a fixed clock, and queued answers
 * for the file picker and the dialogs. Helpers then drive the export panel's chips and button, or
 * walk the import panel from choosing a file through preview, mapping and report to commit.
 * Because the work finishes later, each helper waits on the panel's finished signal before results
 * are read, and shop data is seeded and read through local services under the data lock.
 * takeNotice reads and dismisses each notice, so every check sees only the notice its own action
 * caused.
 */
#include "app/Clock.h"
#include "app/DataLock.h"
#include "app/Translator.h"
#include "exchange/XlsxReader.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/exchange/ui/ChoiceChips.h"
#include "features/exchange/ui/ExportPanel.h"
#include "features/exchange/ui/ImportExportScreen.h"
#include "features/exchange/ui/ImportExportScreens.h"
#include "features/exchange/ui/ImportMappingStep.h"
#include "features/exchange/ui/ImportPanel.h"
#include "features/exchange/ui/ImportReportStep.h"
#include "features/products/services/ProductsRepository.h"
#include "services/ServiceSet.h"
#include "shell/FilePicker.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/ChoiceButtons.h"
#include "shell/kit/Modal.h"
#include "shell/navigation/DialogHost.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/Router.h"
#include "support/ui/ScreenTestEnvironment.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

namespace {

// Translates straight into French whatever the current language is, so expected texts match the
// screen under the fixture's French setting.
QString fr(const char* key, const QVariantMap& params = {})
{
    return Translator::translate(Language::French, QString::fromLatin1(key), params);
}

// A missing or unreadable file yields empty bytes, so content checks fail instead of the helper
// aborting.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY inside a void helper returns only from the helper; the failure is still recorded, but
// the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct ImportExportFixture
{
    // Language, layout direction, queued answers and the clock are set before the screen is
    // registered and pushed, so the screen is built with them. The screen stays null if the
    // current route is not an ImportExportScreen, which is why each test checks it first.
    ImportExportFixture()
    {
        setTranslationLanguage(QStringLiteral("fr"));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        DialogHost::clearNextAnswer();
        FilePicker::clearNextAnswer();
        // Fixes the clock at 23:30 universal time; with the test's time zone an hour ahead, it is
        // already past midnight locally.
        Clock::setFixed(QDateTime(QDate(2026, 3, 12), QTime(23, 30), QTimeZone::utc()).toMSecsSinceEpoch());
        registerImportExportScreens(env.context());
        env.frame().navigation()->router().push(QStringLiteral("/import-export"));
        screen = qobject_cast<ImportExportScreen*>(env.frame().navigation()->currentScreen());
    }

    // Builds a fresh set of local services for each call, runs the work under the local data lock
    // and returns the work's result. Tests use this one path both to seed data and to read what
    // the screen wrote.
    template <typename F> auto withServices(F work)
    {
        BusinessContext& business = env.business();
        return withLocalDataLock([&business, work] {
            ServiceSet services = createLocalServices(business);
            return work(services);
        }).result();
    }

    // Returns what createProduct returns; tests keep this value as the product's id.
    QString addProduct(const QString& name, const QString& barcode, double cost, double price, int stock)
    {
        return withServices([=](ServiceSet& services) {
            return services.products->createProduct({ { QStringLiteral("name"), name },
                { QStringLiteral("barcode"), barcode }, { QStringLiteral("cost_price"), cost },
                { QStringLiteral("selling_price"), price }, { QStringLiteral("stock_quantity"), stock } });
        });
    }

    QJsonArray products()
    {
        return withServices([](ServiceSet& services) { return services.products->getAllProducts(); });
    }

    // The notice on screen as "title|message", closed once read.
    QString takeNotice()
    {
        // Gives an empty string when no dialog is visible, so a test can assert that nothing was
        // said. A missing label adds an empty half, and clicking OK closes the notice so it cannot
        // answer a later check.
        Modal* modal = env.frame().dialogs()->modal();
        if (!modal->isVisible())
            return {};
        auto* title = modal->findChild<QLabel*>(QStringLiteral("dialogTitle"));
        auto* message = modal->findChild<QLabel*>(QStringLiteral("dialogMessage"));
        const QString shown = (title ? title->text() : QString()) + u'|' + (message ? message->text() : QString());
        if (auto* ok = modal->findChild<Button*>(QStringLiteral("dialogOk")))
            ok->click();
        return shown;
    }

    // Selects the dataset and format with real clicks, queues the path the picker will answer,
    // then starts the export. The spy count is checked before waiting because the panel may finish
    // during the click, for example when it stops early with a notice, and a signal already
    // emitted would otherwise be waited for in vain.
    bool exportTo(const QString& dataset, const QString& format, const QString& path)
    {
        ExportPanel* panel = screen->exportPanel();
        QTest::mouseClick(panel->datasetChips()->chip(dataset), Qt::LeftButton);
        QTest::mouseClick(panel->formatChoice()->button(format), Qt::LeftButton);
        FilePicker::setNextAnswer(path);
        QSignalSpy finished(panel, &ExportPanel::exportFinished);
        QTest::mouseClick(panel->exportButton(), Qt::LeftButton);
        return finished.count() > 0 || finished.wait(10000);
    }

    ImportPanel* importPanel()
    {
        // The import panel is reached by switching the screen's mode choice.
        QTest::mouseClick(screen->modeChoice()->button(QStringLiteral("import")), Qt::LeftButton);
        return screen->importPanel();
    }

    // Runs the button's work (reading, validating or committing) to its end.
    bool runImportStep(Button* button)
    {
        // The spy is attached before the click so that a finish emitted during the click is still
        // counted.
        QSignalSpy finished(screen->importPanel(), &ImportPanel::workFinished);
        QTest::mouseClick(button, Qt::LeftButton);
        return finished.count() > 0 || finished.wait(10000);
    }

    // Chooses the dataset, queues the file and runs the pick button's read step. A true result
    // only says the read ended, not that the file was accepted.
    bool pick(const QString& dataset, const QString& path)
    {
        ImportPanel* panel = importPanel();
        QTest::mouseClick(panel->datasetChips()->chip(dataset), Qt::LeftButton);
        FilePicker::setNextAnswer(path);
        return runImportStep(panel->pickButton());
    }

    QTemporaryDir dir;
    ScreenTestEnvironment env;
    ImportExportScreen* screen = nullptr;
};

} // namespace

class TestImportExportScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // An hour ahead of universal time: late in the evening the local date is already the next day.
        qputenv("TZ", "Africa/Algiers");
        // tzset makes the C library pick up the changed TZ variable for the rest of the process.
        tzset();
    }
    void cleanup()
    {
        DialogHost::clearNextAnswer();
        FilePicker::clearNextAnswer();
        Clock::reset();
    }

    void exportWritesTheAnsweredFileInBothFormats();
    void exportOfNothingOrToNowhereSaysSo();
    void csvImportThroughTheStepsToTheCommit();
    void reportShowsFiftyIssuesAndTwentySkipped();
    void commitFailingAtItsFourthRowKeepsThreeAndStartsOver();
    void stoppedCommitReportsTheRowsItWrote();
    void filesWithoutRowsOrUnreadableStayAtTheFirstStep();
};

void TestImportExportScreen::exportWritesTheAnsweredFileInBothFormats()
{
    ImportExportFixture f;
    QVERIFY(f.screen);
    // Arabic and accented names check that export keeps non-ASCII text intact in both formats.
    f.addProduct(QStringLiteral("حليب كامل"), QStringLiteral("0061300000017"), 80, 120.5, 4);
    f.addProduct(QStringLiteral("Café moulu"), QStringLiteral("613000111"), 300, 420, 10);
    QCOMPARE(f.screen->exportPanel()->datasetChips()->current(), QStringLiteral("products"));

    // A file already there is replaced whole.
    const QString csvPath = f.dir.filePath(QStringLiteral("produits.csv"));
    // The stale file of x bytes is larger than the new content, so the check below shows none of
    // it survives past the new end.
    writeFile(csvPath, QByteArray(4096, 'x'));
    QVERIFY(f.exportTo(QStringLiteral("products"), QStringLiteral("csv"), csvPath));
    QCOMPARE(f.takeNotice(), fr("message076") + u'|' + fr("io.exportDone"));
    // The proposed name carries the fixed clock's universal-time date, not the local date, which
    // has already moved on to the next day.
    QCOMPARE(FilePicker::lastProposedName(), QStringLiteral("tillvane-products-2026-03-12.csv"));
    const QByteArray csv = readAll(csvPath);
    // The CSV starts with the UTF-8 byte order mark and then the products header, and it uses CRLF
    // line ends.
    QVERIFY(csv.startsWith("\xEF\xBB\xBFname,barcode,sku,category_id,cost_price,selling_price"));
    QVERIFY(csv.contains("\r\n"));
    QVERIFY(QString::fromUtf8(csv).contains(QStringLiteral("حليب كامل,0061300000017,")));
    QVERIFY(!csv.contains("xxxx"));
    QVERIFY(QDir(f.dir.path()).entryList(QDir::Files).size() == 1); // no temporary file left

    const QString xlsxPath = f.dir.filePath(QStringLiteral("produits.xlsx"));
    QVERIFY(f.exportTo(QStringLiteral("products"), QStringLiteral("xlsx"), xlsxPath));
    QCOMPARE(f.takeNotice(), fr("message076") + u'|' + fr("io.exportDone"));
    QCOMPARE(FilePicker::lastProposedName(), QStringLiteral("tillvane-products-2026-03-12.xlsx"));
    // The workbook is read back with the app's own reader; row order is not asserted, so the names
    // are sorted before comparing.
    const SpreadsheetTable table = XlsxReader::readWorkbook(readAll(xlsxPath));
    QCOMPARE(table.headers.value(0), QStringLiteral("name"));
    QCOMPARE(table.rows.size(), 2);
    QStringList names { table.rows.at(0).value(0), table.rows.at(1).value(0) };
    names.sort();
    QCOMPARE(names, QStringList({ QStringLiteral("Café moulu"), QStringLiteral("حليب كامل") }));
    QVERIFY(!f.screen->exportPanel()->exportButton()->isLoading());
}

void TestImportExportScreen::exportOfNothingOrToNowhereSaysSo()
{
    ImportExportFixture f;
    QVERIFY(f.screen);
    // No customers: told before any file is asked for.
    const QString unasked = f.dir.filePath(QStringLiteral("clients.csv"));
    // exportTo still returns true because the panel finishes with a notice. The unused queued path
    // is cleared afterwards so it cannot answer a later pick.
    QVERIFY(f.exportTo(QStringLiteral("customers"), QStringLiteral("csv"), unasked));
    QCOMPARE(f.takeNotice(), fr("message020") + u'|' + fr("io.exportEmpty"));
    QVERIFY(!QFile::exists(unasked));
    FilePicker::clearNextAnswer();

    // A folder that does not exist cannot take the file.
    f.addProduct(QStringLiteral("Sucre"), QStringLiteral("111"), 90, 110, 3);
    // The parent folder does not exist, so writing fails and the failure notice appears.
    const QString nowhere = f.dir.filePath(QStringLiteral("missing/produits.csv"));
    QVERIFY(f.exportTo(QStringLiteral("products"), QStringLiteral("csv"), nowhere));
    QCOMPARE(f.takeNotice(), fr("message020") + u'|' + fr("io.exportFail"));

    // Cancelling the dialog writes nothing and says nothing.
    QVERIFY(f.exportTo(QStringLiteral("products"), QStringLiteral("csv"), QString()));
    QCOMPARE(f.takeNotice(), QString());
    QVERIFY(f.screen->exportPanel()->exportButton()->isEnabled());
}

void TestImportExportScreen::csvImportThroughTheStepsToTheCommit()
{
    ImportExportFixture f;
    QVERIFY(f.screen);
    // This product's barcode 999 makes the file's last row a duplicate that should be skipped.
    f.addProduct(QStringLiteral("Déjà là"), QStringLiteral("999"), 10, 20, 1);
    const QString path = f.dir.filePath(QStringLiteral("Catalogue.CSV"));
    // Six rows: four good ones, a price that is no number, a barcode already in the shop; the
    // last header is empty.
    writeFile(path,
        QStringLiteral("\uFEFFDesignation,Code barre,Prix_Achat,Prix Vente,Qty,\r\n"
                       "Thé vert,101,\"120,50\",150,5,x\r\n"
                       "زيت الزيتون,102,400,520,2,\r\n"
                       "Farine,103,abc,90,1,\r\n"
                       "Sel,104,20,35,7,\r\n"
                       "Riz,105,100,140,3,\r\n"
                       "Ancien,999,1,2,3,\r\n")
            .toUtf8());
    // The upper-case extension must still be read as CSV. The header does not count as a row,
    // which gives 6 rows and 6 columns, including the unnamed last one.
    QVERIFY(f.pick(QStringLiteral("products"), path));
    ImportPanel* panel = f.screen->importPanel();
    QCOMPARE(panel->step(), ImportPanel::Step::Preview);
    QCOMPARE(panel->fileNameText(), QStringLiteral("Catalogue.CSV"));
    QCOMPARE(
        panel->fileRowsText(), fr("io.fileRows", { { QStringLiteral("rows"), 6 }, { QStringLiteral("cols"), 6 } }));
    const QStringList preview = panel->previewLines();
    // The preview lists five of the six rows; the quoted "120,50" keeps its comma inside a single
    // cell.
    QCOMPARE(preview.size(), 5);
    QCOMPARE(preview.first(), QStringLiteral("Thé vert | 101 | 120,50 | 150 | 5 | x"));

    QTest::mouseClick(panel->nextButton(), Qt::LeftButton);
    QCOMPARE(panel->step(), ImportPanel::Step::Mapping);
    ImportMappingStep* mapping = panel->mappingStep();
    // The automatic mapping matches the French headers by column index, so name is 0, cost is 2
    // and stock is 4, and no column is chosen for unit.
    QCOMPARE(mapping->mapping().value(QStringLiteral("name"), -1), 0);
    QCOMPARE(mapping->mapping().value(QStringLiteral("cost_price"), -1), 2);
    QCOMPARE(mapping->mapping().value(QStringLiteral("stock_quantity"), -1), 4);
    QVERIFY(!mapping->mapping().contains(QStringLiteral("unit")));
    // Chips are keyed by column index as text. The unnamed header is labelled by its one-based
    // position, so key 5 shows 6, and the empty key stands for no column.
    ChoiceChips* stockChips = mapping->fieldChips(QStringLiteral("stock_quantity"));
    QCOMPARE(stockChips->current(), QStringLiteral("4"));
    QCOMPARE(stockChips->chip(QStringLiteral("5"))->text(), QStringLiteral("6")); // the empty header
    QCOMPARE(stockChips->chip(QString())->text(), fr("io.noColumn"));
    // A required field's label ends with an asterisk.
    bool requiredMarked = false;
    for (const QLabel* label : mapping->findChildren<QLabel*>())
        requiredMarked |= label->text() == QStringLiteral("stock_quantity *");
    QVERIFY(requiredMarked);

    // A required field without a column stops before validating.
    QTest::mouseClick(stockChips->chip(QString()), Qt::LeftButton);
    QTest::mouseClick(panel->validateButton(), Qt::LeftButton);
    QCOMPARE(f.takeNotice(),
        fr("message020") + u'|'
            + fr("io.unmappedRequired", { { QStringLiteral("fields"), QStringLiteral("stock_quantity") } }));
    QCOMPARE(panel->step(), ImportPanel::Step::Mapping);
    QTest::mouseClick(stockChips->chip(QStringLiteral("4")), Qt::LeftButton);

    // With the header as row 1, the data sits in rows 2 to 7. Farine at row 4 has a cost that is
    // no number and is the single issue, and Ancien at row 7 repeats barcode 999 and is skipped.
    // That leaves four valid rows.
    QVERIFY(f.runImportStep(panel->validateButton()));
    QCOMPARE(panel->step(), ImportPanel::Step::Report);
    QCOMPARE(panel->validation().valid.size(), 4);
    QCOMPARE(panel->reportStep()->issueLines().size(), 1);
    QVERIFY(panel->reportStep()->issueLines().first().startsWith(
        fr("io.row", { { QStringLiteral("row"), 4 } }) + QStringLiteral(" — ")));
    QCOMPARE(panel->reportStep()->skippedLines(),
        QStringList({ fr("io.row", { { QStringLiteral("row"), 7 } }) + QStringLiteral(" — ")
            + fr("io.skip.exists", { { QStringLiteral("value0"), QStringLiteral("999") } }) }));
    QVERIFY(panel->commitButton()->isVisibleTo(panel));
    QVERIFY(!panel->showsValidEmpty());

    // Back keeps the mapping; cancelling the confirmation writes nothing.
    QTest::mouseClick(panel->reportBackButton(), Qt::LeftButton);
    QCOMPARE(panel->step(), ImportPanel::Step::Mapping);
    QVERIFY(f.runImportStep(panel->validateButton()));
    // After a refused confirmation, only the product seeded at the start is stored.
    DialogHost::setNextAnswer(false);
    QTest::mouseClick(panel->commitButton(), Qt::LeftButton);
    QCOMPARE(f.products().size(), 1);

    DialogHost::setNextAnswer(true);
    // Committing writes the four valid rows, giving 1 + 4 = 5 products, and returns the panel to
    // its first step.
    QVERIFY(f.runImportStep(panel->commitButton()));
    QCOMPARE(f.takeNotice(), fr("message076") + u'|' + fr("io.commitDone", { { QStringLiteral("count"), 4 } }));
    QCOMPARE(panel->step(), ImportPanel::Step::Choose);
    const QJsonArray stored = f.products();
    QCOMPARE(stored.size(), 5);
    bool tea = false;
    for (const QJsonValue& product : stored) {
        const QJsonObject p = product.toObject();
        if (p.value(QStringLiteral("name")).toString() == QStringLiteral("Thé vert")) {
            tea = true;
            // The decimal comma in "120,50" is stored as 120.5.
            QCOMPARE(p.value(QStringLiteral("cost_price")).toDouble(), 120.5);
            QCOMPARE(p.value(QStringLiteral("barcode")).toString(), QStringLiteral("101"));
        }
    }
    QVERIFY(tea);
}

void TestImportExportScreen::reportShowsFiftyIssuesAndTwentySkipped()
{
    ImportExportFixture f;
    QVERIFY(f.screen);
    // Data starts at row 2, so the 21 repeats of the first phone fill rows 3 to 23 and the
    // nameless rows start at row 24. The 53 nameless rows are issues; the list stops at
    // shownIssues and counts the other 3, so the cap is 50. The skipped list is likewise cut at
    // shownSkipped.
    QByteArray csv = "name,phone\n";
    for (int i = 0; i < 22; ++i)
        csv += "Samir B,0550000001\n"; // the first is valid, the 21 others repeat its phone
    for (int i = 0; i < 53; ++i)
        csv += ",07700000" + QByteArray::number(10 + i) + '\n'; // no name
    const QString path = f.dir.filePath(QStringLiteral("clients.csv"));
    writeFile(path, csv);
    QVERIFY(f.pick(QStringLiteral("customers"), path));
    ImportPanel* panel = f.screen->importPanel();
    QTest::mouseClick(panel->nextButton(), Qt::LeftButton);
    QVERIFY(f.runImportStep(panel->validateButton()));
    QCOMPARE(panel->step(), ImportPanel::Step::Report);
    ImportReportStep* report = panel->reportStep();
    QCOMPARE(report->issueLines().size(), ImportReportStep::shownIssues);
    QCOMPARE(report->issueLines().first(),
        fr("io.row", { { QStringLiteral("row"), 24 } }) + QStringLiteral(" — ")
            + fr("io.err.required", { { QStringLiteral("field"), QStringLiteral("name") } }));
    QCOMPARE(report->moreIssuesText(), fr("io.moreIssues", { { QStringLiteral("count"), 3 } }));
    QCOMPARE(report->skippedLines().size(), ImportReportStep::shownSkipped);
    QCOMPARE(report->skippedLines().first(),
        fr("io.row", { { QStringLiteral("row"), 3 } }) + QStringLiteral(" — ")
            + fr("io.skip.exists", { { QStringLiteral("value0"), QStringLiteral("0550000001") } }));
}

void TestImportExportScreen::commitFailingAtItsFourthRowKeepsThreeAndStartsOver()
{
    ImportExportFixture f;
    QVERIFY(f.screen);
    // Four products, each with stock 3 and barcodes 701 to 704; the file adds one to each of the
    // first three and takes three from the fourth.
    QStringList ids;
    for (int i = 1; i <= 4; ++i)
        ids << f.addProduct(QStringLiteral("Article %1").arg(i), QStringLiteral("70%1").arg(i), 10, 20, 3);
    const QString path = f.dir.filePath(QStringLiteral("stock.csv"));
    writeFile(path, "barcode,adjustment\n701,1\n702,1\n703,1\n704,-3\n");
    QVERIFY(f.pick(QStringLiteral("stock"), path));
    ImportPanel* panel = f.screen->importPanel();
    QTest::mouseClick(panel->nextButton(), Qt::LeftButton);
    QVERIFY(f.runImportStep(panel->validateButton()));
    QCOMPARE(panel->validation().valid.size(), 4);

    // The fourth product is sold out between the report and the commit.
    const QString last = ids.last();
    // Setting the stock to 0 after validation means the fourth adjustment can no longer apply, so
    // the commit fails at that row.
    f.withServices([last](ServiceSet& services) {
        services.products->updateProduct(last, { { QStringLiteral("stock_quantity"), 0 } });
        return true;
    });
    DialogHost::setNextAnswer(true);
    QVERIFY(f.runImportStep(panel->commitButton()));
    // The three rows written before the failure are kept, so three products end at 3 + 1 = 4 and
    // the fourth at 0. The validation is discarded and the panel starts over at Choose.
    QCOMPARE(f.takeNotice(), fr("message020") + u'|' + fr("io.commitFail", { { QStringLiteral("count"), 3 } }));
    QCOMPARE(panel->step(), ImportPanel::Step::Choose);
    QVERIFY(panel->validation().valid.isEmpty());
    QList<double> stocks;
    for (const QJsonValue& product : f.products())
        stocks << product.toObject().value(QStringLiteral("stock_quantity")).toDouble();
    std::sort(stocks.begin(), stocks.end());
    QCOMPARE(stocks, QList<double>({ 0, 4, 4, 4 }));
}

void TestImportExportScreen::stoppedCommitReportsTheRowsItWrote()
{
    ImportExportFixture f;
    QVERIFY(f.screen);
    // 400 rows with French headers keep the commit running long enough to stop it midway; every
    // phone differs, so no row is skipped.
    QByteArray csv = "nom,telephone\n";
    for (int i = 0; i < 400; ++i)
        csv += "Client " + QByteArray::number(i) + ",0661" + QByteArray::number(100000 + i) + '\n';
    const QString path = f.dir.filePath(QStringLiteral("clients.csv"));
    writeFile(path, csv);
    QVERIFY(f.pick(QStringLiteral("customers"), path));
    ImportPanel* panel = f.screen->importPanel();
    QTest::mouseClick(panel->nextButton(), Qt::LeftButton);
    QVERIFY(f.runImportStep(panel->validateButton()));
    QCOMPARE(panel->validation().valid.size(), 400);

    DialogHost::setNextAnswer(true);
    // The spy is set before the click. While the commit runs the panel is busy, its back button is
    // disabled and its stop button is enabled.
    QSignalSpy finished(panel, &ImportPanel::workFinished);
    QTest::mouseClick(panel->commitButton(), Qt::LeftButton);
    QVERIFY(panel->isBusy());
    QVERIFY(panel->commitButton()->isLoading());
    QVERIFY(!panel->reportBackButton()->isEnabled());
    QVERIFY(panel->stopButton()->isEnabled());
    // Stopping keeps what was already written: the notice must report exactly the number of
    // customers now stored, which has to be below 400.
    panel->stopButton()->click();
    QVERIFY(finished.count() > 0 || finished.wait(20000));
    const qsizetype written
        = f.withServices([](ServiceSet& services) { return services.customers->getAllCustomers().size(); });
    QVERIFY(written < 400);
    QCOMPARE(f.takeNotice(),
        fr("message076") + u'|' + fr("io.commitStopped", { { QStringLiteral("count"), int(written) } }));
    QCOMPARE(panel->step(), ImportPanel::Step::Choose);
    QVERIFY(!panel->isBusy());
}

void TestImportExportScreen::filesWithoutRowsOrUnreadableStayAtTheFirstStep()
{
    ImportExportFixture f;
    QVERIFY(f.screen);
    // Each case is a file that cannot reach the preview: a header with no rows, an empty file, and
    // CSV text under an .xlsx name. Each ends in an error notice, with the panel still at Choose
    // and the pick button enabled.
    struct Case
    {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    const QList<Case> cases {
        { "entetes.csv", "name,phone\r\n", "io.empty" },
        { "vide.csv", "", "io.fileReadError" },
        { "faux.xlsx", "name,phone\nSamir,0550\n", "io.fileReadError" },
    };
    for (const Case& c : cases) {
        const QString path = f.dir.filePath(QString::fromLatin1(c.name));
        writeFile(path, c.bytes);
        // QVERIFY2 names the failing case's file in the report.
        QVERIFY2(f.pick(QStringLiteral("customers"), path), c.name);
        QCOMPARE(f.takeNotice(), fr("message020") + u'|' + fr(c.message));
        QCOMPARE(f.screen->importPanel()->step(), ImportPanel::Step::Choose);
        QVERIFY(f.screen->importPanel()->pickButton()->isEnabled());
    }
}

QTEST_MAIN(TestImportExportScreen)
#include "tst_import_export_screen.moc"
