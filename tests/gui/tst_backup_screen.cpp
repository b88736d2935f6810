/*
 * GUI tests drive the backup screen inside a ScreenTestEnvironment in French with a fixed clock,
 * answering the file picker and confirmation dialogs in advance through static next answers.
 * BackupFixture registers the backup screens, navigates to /backup and offers helpers to run
 * services under the local data lock, click an action and wait for actionFinished, open a
 * catalogue file up to its selection dialog, and read then dismiss the modal notice. The tests
 * cover a full export restored into a second, empty fixture, refusal of malformed documents,
 * catalogue import with selection and duplicate-barcode issues, a run stopped midway, and a
 * catalogue export read back in. The static answers outlive a single test, so both fixture
 * construction and cleanup clear them.
 */
#include "app/Clock.h"
#include "app/DataLock.h"
#include "app/Translator.h"
#include "features/backup/ui/BackupScreen.h"
#include "features/backup/ui/BackupScreens.h"
#include "features/backup/ui/CatalogSelectionDialog.h"
#include "features/categories/services/CategoriesRepository.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/products/services/ProductsRepository.h"
#include "services/ServiceSet.h"
#include "shell/FilePicker.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/kit/Button.h"
#include "shell/kit/Modal.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/Router.h"
#include "support/ui/ScreenTestEnvironment.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Expected texts go through the same French translation as the screen, with the same parameters,
// so the tests do not hard-code wording.
QString fr(const char* key, const QVariantMap& params = {})
{
    return Translator::translate(Language::French, QString::fromLatin1(key), params);
}

// QVERIFY inside this void helper returns only from the helper: a failed open records a failure,
// but the calling test keeps running with no file written.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every product names the Épicerie category with the same prices and stock; only name and barcode
// vary, so two products sharing a barcode differ only by name.
QJsonObject catalogProduct(const QString& name, const QString& barcode)
{
    return { { QStringLiteral("name"), name }, { QStringLiteral("barcode"), barcode },
        { QStringLiteral("category"), QStringLiteral("Épicerie") }, { QStringLiteral("cost_price"), 50 },
        { QStringLiteral("selling_price"), 80 }, { QStringLiteral("stock_quantity"), 3 },
        { QStringLiteral("stock_tracked"), true } };
}

// Builds a version 1 catalogue document with two categories, one of which no product names; the
// refusal test reuses it and changes only the version.
QByteArray catalogFile(const QJsonArray& products)
{
    const QJsonObject document { { QStringLiteral("warnings"), QJsonArray { QStringLiteral("Thé vert") } },
        { QStringLiteral("app"), QStringLiteral("Tillvane") },
        { QStringLiteral("kind"), QStringLiteral("catalog-backup") }, { QStringLiteral("version"), 1 },
        { QStringLiteral("exportedAt"), qint64(1700000000000) },
        { QStringLiteral("categories"),
            QJsonArray { QJsonObject { { QStringLiteral("name"), QStringLiteral("Épicerie") } },
                QJsonObject { { QStringLiteral("name"), QStringLiteral("Inutilisée") } } } },
        { QStringLiteral("products"), products } };
    return QJsonDocument(document).toJson();
}

struct BackupFixture
{
    // Language, layout direction, cleared answers and the fixed clock are all set before the
    // screen is registered and pushed. screen stays null if the current screen is not a
    // BackupScreen, which the tests check with QVERIFY.
    BackupFixture()
    {
        setTranslationLanguage(QStringLiteral("fr"));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        DialogHost::clearNextAnswer();
        FilePicker::clearNextAnswer();
        Clock::setFixed(QDateTime(QDate(2026, 3, 12), QTime(9, 30), QTimeZone::utc()).toMSecsSinceEpoch());
        registerBackupScreens(env.context());
        env.frame().navigation()->router().push(QStringLiteral("/backup"));
        screen = qobject_cast<BackupScreen*>(env.frame().navigation()->currentScreen());
    }

    // Each call makes a fresh ServiceSet while the local data lock is held, and result() hands
    // back whatever work returned, so callers can seed data or read it back in one expression.
    template <typename F> auto withServices(F work)
    {
        BusinessContext& business = env.business();
        return withLocalDataLock([&business, work] {
            ServiceSet services = createLocalServices(business);
            return work(services);
        }).result();
    }

    QJsonArray products()
    {
        // Returns every product as a JSON array, used both to compare contents before and after a
        // restore and to check emptiness.
        return withServices([](ServiceSet& services) { return services.products->getAllProducts(); });
    }

    // Clicks an action of the screen with the picker answered, and waits for its end.
    bool run(Button* button, const QString& path)
    {
        // The answer is set before the click so the picker opened during the click receives it,
        // and the spy exists before the click so a synchronous actionFinished is still counted.
        // The count check skips waiting when the action has already ended; wait gives false after
        // 10 seconds. An empty path acts as a cancelled picker.
        FilePicker::setNextAnswer(path);
        QSignalSpy finished(screen, &BackupScreen::actionFinished);
        QTest::mouseClick(button, Qt::LeftButton);
        return finished.count() > 0 || finished.wait(10000);
    }

    // Opens a catalogue backup file up to the selection dialog.
    CatalogSelectionDialog* openCatalog(const QString& path)
    {
        FilePicker::setNextAnswer(path);
        QTest::mouseClick(screen->importButton(), Qt::LeftButton);
        // Waits up to 10 seconds for the dialog to exist and be visible; on timeout the returned
        // pointer may be null or point to a hidden dialog.
        QTest::qWaitFor([this] { return screen->selectionDialog() && screen->selectionDialog()->isVisible(); }, 10000);
        return screen->selectionDialog();
    }

    // The notice on screen as "title|message", closed once read.
    QString takeNotice()
    {
        Modal* modal = env.frame().dialogs()->modal();
        // No visible modal gives an empty string, which is how the tests assert that nothing was
        // shown.
        if (!modal->isVisible())
            return {};
        auto* title = modal->findChild<QLabel*>(QStringLiteral("dialogTitle"));
        auto* message = modal->findChild<QLabel*>(QStringLiteral("dialogMessage"));
        // A missing label leaves its side empty but keeps the separator, so a message with no
        // title still reads as "|message".
        const QString shown = (title ? title->text() : QString()) + u'|' + (message ? message->text() : QString());
        // Clicking OK closes the modal so the next takeNotice sees only a later notice.
        if (auto* ok = modal->findChild<Button*>(QStringLiteral("dialogOk")))
            ok->click();
        return shown;
    }

    // Members are destroyed in reverse order, so env is torn down before the temporary directory.
    QTemporaryDir dir;
    ScreenTestEnvironment env;
    BackupScreen* screen = nullptr;
};

} // namespace

class TestBackupScreen : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls cleanup after every test function and every data row, so static picker and
    // dialog answers and the fixed clock never carry over to the next run.
    void cleanup()
    {
        DialogHost::clearNextAnswer();
        FilePicker::clearNextAnswer();
        Clock::reset();
    }

    void fullBackupThroughAFileRestoresIntoAnEmptyShop();
    void refusedDocumentsTellTheirFailure_data();
    void refusedDocumentsTellTheirFailure();
    void catalogueImportThroughTheSelectionDialog();
    void catalogueImportStoppedMidway();
    void catalogueExportOffersItsProductsBack();
};

void TestBackupScreen::fullBackupThroughAFileRestoresIntoAnEmptyShop()
{
    // The file lives in a directory outside both fixtures, so it survives the first fixture's
    // destruction and the second, separate environment can restore from it.
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("shop.json"));
    QJsonArray productsBefore;
    {
        BackupFixture f;
        QVERIFY(f.screen);
        f.withServices([](ServiceSet& services) {
            services.products->createProduct({ { QStringLiteral("name"), QStringLiteral("حليب كامل") },
                { QStringLiteral("barcode"), QStringLiteral("0061300000017") }, { QStringLiteral("cost_price"), 80 },
                { QStringLiteral("selling_price"), 120.5 }, { QStringLiteral("stock_quantity"), 4 } });
            services.customers->createCustomer({ { QStringLiteral("name"), QStringLiteral("Karim B.") } });
            return 0;
        });
        productsBefore = f.products();

        // A cancelled save dialog ends the action without a word or a file.
        QVERIFY(f.run(f.screen->exportButton(), QString()));
        QCOMPARE(f.takeNotice(), QString());
        QVERIFY(!QFile::exists(path));

        // Exporting with a real path writes the file, and the proposed name embeds Clock::nowMs,
        // which the fixture fixed, so it can be compared exactly.
        QVERIFY(f.run(f.screen->exportButton(), path));
        QCOMPARE(FilePicker::lastProposedName(),
            QStringLiteral("Tillvane-full-") + QString::number(Clock::nowMs()) + QStringLiteral(".json"));
        QCOMPARE(f.takeNotice(),
            fr("backup.fullTitle") + u'|'
                + fr("backup.exported", { { QStringLiteral("file"), QStringLiteral("shop.json") } }));
        QVERIFY(f.screen->exportedLabel()->isVisible());
        QVERIFY(f.screen->exportedLabel()->text().contains(QStringLiteral("shop.json")));
        QVERIFY(!f.screen->isBusy());
        QVERIFY(f.screen->exportButton()->isEnabled());
    }

    // A new fixture builds its own environment, so this shop starts with no products.
    BackupFixture empty;
    QVERIFY(empty.products().isEmpty());
    // Declining the confirmation writes nothing.
    DialogHost::setNextAnswer(false);
    // The declined confirmation still ends the action, so run returns true while nothing is
    // written.
    QVERIFY(empty.run(empty.screen->importButton(), path));
    QVERIFY(empty.products().isEmpty());

    DialogHost::setNextAnswer(true);
    // With the confirmation accepted the restore goes through the JSON import button; afterwards
    // the products equal those exported and the single customer is back.
    QVERIFY(empty.run(empty.screen->importJsonButton(), path));
    QCOMPARE(empty.takeNotice(), fr("backup.fullTitle") + u'|' + fr("backup.restart"));
    QCOMPARE(empty.products(), productsBefore);
    const QJsonArray customers
        = empty.withServices([](ServiceSet& services) { return services.customers->getAllCustomers(); });
    QCOMPARE(customers.size(), 1);
    QCOMPARE(customers.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Karim B."));
}

// Every row is refused with the same backup.invalid text: truncated JSON, a top-level array, a
// full backup whose storage carries the key the row name calls a sync key, and a catalogue whose
// version is 7 instead of 1.
void TestBackupScreen::refusedDocumentsTellTheirFailure_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("not JSON") << QByteArray("{\"app\": \"Tillvane\", ") << fr("backup.invalid");
    QTest::newRow("a JSON array") << QByteArray("[1, 2]") << fr("backup.invalid");
    const QJsonObject foreignKey { { QStringLiteral("app"), QStringLiteral("Tillvane") },
        { QStringLiteral("kind"), QStringLiteral("full-backup") }, { QStringLiteral("version"), 1 },
        { QStringLiteral("platform"), QStringLiteral("web") }, { QStringLiteral("exportedAt"), 1 },
        { QStringLiteral("tables"), QJsonObject() },
        { QStringLiteral("storage"), QJsonObject { { QStringLiteral("@tillvane:outbox:v1"), QStringLiteral("[]") } } },
        { QStringLiteral("images"), QJsonObject() } };
    QTest::newRow("full backup with a sync key") << QJsonDocument(foreignKey).toJson() << fr("backup.invalid");
    // catalogFile output is parsed back into an object so only the version field differs from a
    // valid catalogue.
    QJsonObject wrongVersion = QJsonDocument::fromJson(catalogFile({})).object();
    wrongVersion.insert(QStringLiteral("version"), 7);
    QTest::newRow("catalogue of another version") << QJsonDocument(wrongVersion).toJson() << fr("backup.invalid");
}

// A refused file shows the message020 title with the row's text, opens no selection dialog, writes
// no product and leaves the import button enabled again.
void TestBackupScreen::refusedDocumentsTellTheirFailure()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    BackupFixture f;
    const QString path = f.dir.filePath(QStringLiteral("refused.json"));
    writeFile(path, bytes);
    QVERIFY(f.run(f.screen->importButton(), path));
    QCOMPARE(f.takeNotice(), fr("message020") + u'|' + text);
    QVERIFY(!f.screen->selectionDialog());
    QVERIFY(f.products().isEmpty());
    QVERIFY(f.screen->importButton()->isEnabled());
}

void TestBackupScreen::catalogueImportThroughTheSelectionDialog()
{
    BackupFixture f;
    const QString path = f.dir.filePath(QStringLiteral("catalogue.json"));
    // Two of the four products share barcode 222, so the dialog lists three boxes and reports the
    // second one, Huile 5L, as an issue joined to the message346 text with " — ".
    writeFile(path,
        catalogFile({ catalogProduct(QStringLiteral("Semoule fine"), QStringLiteral("111")),
            catalogProduct(QStringLiteral("Huile 1L"), QStringLiteral("222")),
            catalogProduct(QStringLiteral("Huile 5L"), QStringLiteral("222")),
            catalogProduct(QStringLiteral("Sucre"), QStringLiteral("333")) }));
    CatalogSelectionDialog* dialog = f.openCatalog(path);
    QVERIFY(dialog);
    QVERIFY(f.screen->isBusy());
    QCOMPARE(dialog->productBoxes().size(), 3);
    QCOMPARE(dialog->issueTexts(),
        QStringList { fr("backup.invalidProduct", { { QStringLiteral("name"), QStringLiteral("Huile 5L") } })
            + QStringLiteral(" — ") + fr("message346") });
    // A listed issue keeps the catalogue from being replaced; appending stays possible.
    QVERIFY(!dialog->replaceSelectedButton()->isEnabled());
    QVERIFY(dialog->importSelectedButton()->isEnabled());

    // Select-all takes everything off when all are on, then puts everything back.
    QTest::mouseClick(dialog->selectAllButton(), Qt::LeftButton);
    // With everything off, importing is disabled because nothing is selected.
    QVERIFY(!dialog->importSelectedButton()->isEnabled());
    QTest::mouseClick(dialog->selectAllButton(), Qt::LeftButton);
    // The second click checks all three boxes again, as the count in the button text shows. The
    // boxes follow file order, so unchecking index 2 drops Sucre and leaves Semoule fine and Huile
    // 1L.
    QCOMPARE(dialog->importSelectedButton()->text(), fr("backup.importSelected", { { QStringLiteral("count"), 3 } }));
    dialog->productBoxes().at(2)->setChecked(false);

    DialogHost::setNextAnswer(true);
    // Both spies are attached before the click so signals emitted while it is handled are counted.
    QSignalSpy finished(dialog, &CatalogSelectionDialog::runFinished);
    QSignalSpy closed(dialog, &CatalogSelectionDialog::closed);
    QTest::mouseClick(dialog->importSelectedButton(), Qt::LeftButton);
    QVERIFY(finished.wait(10000));
    // The result notice reports 2 written and 0 failed; the dialog then closes exactly once and
    // the screen leaves its busy state.
    QCOMPARE(f.takeNotice(),
        fr("backup.import") + u'|'
            + fr("backup.importResult", { { QStringLiteral("count"), 2 }, { QStringLiteral("failed"), 0 } }));
    QCOMPARE(closed.count(), 1);
    QVERIFY(!f.screen->isBusy());

    QStringList names;
    for (const QJsonValue& product : f.products())
        names.append(product.toObject().value(QStringLiteral("name")).toString());
    names.sort();
    QCOMPARE(names, (QStringList { QStringLiteral("Huile 1L"), QStringLiteral("Semoule fine") }));
    // Only the category the chosen products name is created.
    const QJsonArray categories
        = f.withServices([](ServiceSet& services) { return services.categories->getAllCategories(); });
    // Inutilisée, named by no product, is not created, and Épicerie is created once even though
    // both chosen products name it.
    QCOMPARE(categories.size(), 1);
    QCOMPARE(categories.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Épicerie"));
}

void TestBackupScreen::catalogueImportStoppedMidway()
{
    BackupFixture f;
    QJsonArray products;
    const int total = 400;
    // Barcodes 100000 to 100399 are all distinct, so no issue is listed and replacing the
    // catalogue stays enabled.
    for (int i = 0; i < total; ++i)
        products.append(catalogProduct(QStringLiteral("Article %1").arg(i), QString::number(100000 + i)));
    const QString path = f.dir.filePath(QStringLiteral("grand.json"));
    writeFile(path, catalogFile(products));
    CatalogSelectionDialog* dialog = f.openCatalog(path);
    QVERIFY(dialog);
    QVERIFY(dialog->replaceSelectedButton()->isEnabled());

    // Stopped once the first product is in: the run ends before the next one.
    int lastProcessed = 0;
    // The lambda is tied to the dialog as its context and remembers each processed count. It
    // clicks stop once at least one product is done, and only while the stop button is visible.
    QObject::connect(dialog, &CatalogSelectionDialog::progressed, dialog, [&](int processed, int, int) {
        lastProcessed = processed;
        if (processed >= 1 && dialog->stopButton()->isVisible())
            QTest::mouseClick(dialog->stopButton(), Qt::LeftButton);
    });
    DialogHost::setNextAnswer(true);
    QSignalSpy finished(dialog, &CatalogSelectionDialog::runFinished);
    QTest::mouseClick(dialog->replaceSelectedButton(), Qt::LeftButton);
    // Right after the click the dialog reports busy, shows its progress bar and disables importing
    // the selection.
    QVERIFY(dialog->isBusy());
    QVERIFY(dialog->progressBar()->isVisible());
    QVERIFY(!dialog->importSelectedButton()->isEnabled());
    // Closing is refused while products are being written.
    emit dialog->closeRequested();
    QVERIFY(dialog->isVisible());
    QVERIFY(finished.wait(30000));

    const int written = int(f.products().size());
    // Any count from 1 to 399 passes, since the exact stopping point depends on when progress is
    // reported; the count is printed if the check fails.
    QVERIFY2(written >= 1 && written < total, qPrintable(QString::number(written)));
    // The notice reports the written count, then the cancelled line after a newline. The bar's
    // maximum is the full 400 and its value is the last processed count seen by the lambda.
    QCOMPARE(f.takeNotice(),
        fr("backup.import") + u'|'
            + fr("backup.importResult", { { QStringLiteral("count"), written }, { QStringLiteral("failed"), 0 } })
            + u'\n' + fr("backup.importCancelled"));
    QCOMPARE(dialog->progressBar()->maximum(), total);
    QCOMPARE(dialog->progressBar()->value(), lastProcessed);
    // A stopped run keeps the dialog open for another try.
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isBusy());
}

void TestBackupScreen::catalogueExportOffersItsProductsBack()
{
    BackupFixture f;
    const QString path = f.dir.filePath(QStringLiteral("catalogue.json"));
    QVERIFY(f.run(f.screen->catalogExportButton(), path));
    // With no products, catalogue export shows the message020 title with backup.empty and writes
    // no file.
    QCOMPARE(f.takeNotice(), fr("message020") + u'|' + fr("backup.empty"));
    QVERIFY(!QFile::exists(path));

    f.withServices([](ServiceSet& services) {
        return services.products->createProduct(
            { { QStringLiteral("name"), QStringLiteral("Thé vert 250 g") }, { QStringLiteral("cost_price"), 150 },
                { QStringLiteral("selling_price"), 220 }, { QStringLiteral("stock_quantity"), 6 } });
    });
    QVERIFY(f.run(f.screen->catalogExportButton(), path));
    // The proposed name is lowercase and ends in eight digits, a dash and four digits before
    // .json; the fixed clock makes the name stable.
    QVERIFY(QRegularExpression(QStringLiteral("^tillvane-catalog-\\d{8}-\\d{4}\\.json$"))
                .match(FilePicker::lastProposedName())
                .hasMatch());
    QCOMPARE(f.takeNotice(),
        fr("message221") + u'|'
            + fr("backup.exported", { { QStringLiteral("file"), QStringLiteral("catalogue.json") } }));

    // The exported file reopens into the selection dialog with one box whose text ends with the
    // product name and no issues, so the export can be imported again as it is.
    CatalogSelectionDialog* dialog = f.openCatalog(path);
    QVERIFY(dialog);
    QCOMPARE(dialog->productBoxes().size(), 1);
    QVERIFY(dialog->productBoxes().at(0)->text().endsWith(QStringLiteral("Thé vert 250 g")));
    QVERIFY(dialog->issueTexts().isEmpty());
}

QTEST_MAIN(TestBackupScreen)
#include "tst_backup_screen.moc"
