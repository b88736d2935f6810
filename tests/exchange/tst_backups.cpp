/*
 * Tests full and catalogue backups end to end against real stores in temporary directories. Full
 * backups are created from a store, written as text, parsed, adapted between web and native
 * layouts and restored into a second store; the checks cover images, warnings, every rejection
 * code and the not-empty guard. Catalogue backups are checked for strict parse against inspection,
 * append and replace restores, incremental restore with progress and cancellation, and export.
 * Free helpers build the JSON documents. `Shop` owns one data directory and can reopen it, so
 * assertions read what was persisted rather than in-memory state.
 */
#include "app/AppError.h"
#include "app/Clock.h"
#include "app/CodeError.h"
#include "app/JsonText.h"
#include "exchange/BackupKeys.h"
#include "exchange/BackupService.h"
#include "exchange/CatalogBackupService.h"
#include "exchange/CatalogImportError.h"
#include "exchange/FullBackupFormat.h"
#include "exchange/ImageDataUri.h"
#include "exchange/ImportFailureCode.h"
#include "features/cash/services/CashRepository.h"
#include "features/demo/services/DemoShopSeeder.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {

// A data URI of `bytes` bytes (any bytes: the backup checks the encoding, not the picture).
QString photoOf(int bytes, char fill = 'p', const QString& type = QStringLiteral("image/png"))
{
    // Base64 of `bytes` copies of `fill`, behind a 22-character prefix for image/png. photoOf(4)
    // gives 8 payload characters ending "==", photoOf(5) 8 ending in one "=", and photoOf(300)
    // 400, so the whole URI is 422 long.
    return QStringLiteral("data:") + type + QStringLiteral(";base64,")
        + QString::fromLatin1(QByteArray(bytes, fill).toBase64());
}

// Stored-row shape of a product with fixed prices and stock. `imagePath` defaults to JSON null,
// which the restore tests read back as "no photo".
QJsonObject product(
    const QString& id, const QString& name, const QJsonValue& imagePath = QJsonValue::Null, bool active = true)
{
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("name"), name },
        { QStringLiteral("selling_price"), 10 }, { QStringLiteral("cost_price"), 5 },
        { QStringLiteral("stock_quantity"), 3 }, { QStringLiteral("image_path"), imagePath },
        { QStringLiteral("is_active"), active } };
}

// Runs `action` and reduces whatever it throws to its code string. The catalogue data rows use ""
// for an accepted parse, so nothing thrown must come back as an empty code.
QString codeOf(const std::function<void()>& action)
{
    return failureCode(failureOf(action));
}

// Smallest full backup of the web layout, with empty tables, storage and images and no "warnings"
// key. Documents built from it are restored successfully below, so that key is optional on input.
QJsonObject emptyBackup()
{
    return QJsonObject { { QStringLiteral("app"), QStringLiteral("Tillvane") },
        { QStringLiteral("kind"), QStringLiteral("full-backup") }, { QStringLiteral("version"), 1 },
        { QStringLiteral("platform"), QStringLiteral("web") }, { QStringLiteral("exportedAt"), 1 },
        { QStringLiteral("tables"), QJsonObject() }, { QStringLiteral("storage"), QJsonObject() },
        { QStringLiteral("images"), QJsonObject() } };
}

// Takes the document by value and returns the altered copy, so the caller's `good` stays intact
// across the rejection rows. Storage values are expected to be JSON text held in a string.
QJsonObject withStorage(QJsonObject document, const QString& key, const QJsonValue& text)
{
    QJsonObject storage = document.value(QStringLiteral("storage")).toObject();
    storage.insert(key, text);
    document.insert(QStringLiteral("storage"), storage);
    return document;
}

// Catalogue-format product: no id, cost 5, price 10, stock 4. SKU and barcode are left out
// entirely when empty, so matching is tested on present keys rather than empty strings.
QJsonObject catalogEntry(const QString& name, const QString& sku = {}, const QString& barcode = {})
{
    QJsonObject entry { { QStringLiteral("name"), name }, { QStringLiteral("cost_price"), 5 },
        { QStringLiteral("selling_price"), 10 }, { QStringLiteral("stock_quantity"), 4 } };
    if (!sku.isEmpty())
        entry.insert(QStringLiteral("sku"), sku);
    if (!barcode.isEmpty())
        entry.insert(QStringLiteral("barcode"), barcode);
    return entry;
}

// Catalogue backup document around `products` and `categories`, with the same header fields as a
// full backup but kind "catalog-backup".
QJsonObject catalog(const QJsonArray& products, const QJsonArray& categories = {})
{
    return QJsonObject { { QStringLiteral("app"), QStringLiteral("Tillvane") },
        { QStringLiteral("kind"), QStringLiteral("catalog-backup") }, { QStringLiteral("version"), 1 },
        { QStringLiteral("exportedAt"), 1 }, { QStringLiteral("categories"), categories },
        { QStringLiteral("products"), products } };
}

// One data directory with its store, operation log and services, reopened on demand.
class Shop
{
public:
    // Opens immediately, so `store()` and `services` are usable right after construction.
    Shop() { open(); }
    // Closing here releases services and context before `m_dir`, which as the last-declared member
    // would otherwise be destroyed first.
    ~Shop() { close(); }

    void open()
    {
        // Always built on the same directory path, so a second open sees whatever the first one
        // persisted.
        context = std::make_unique<BusinessContext>(m_dir.path());
        services = createLocalServices(*context);
    }
    void close()
    {
        // Services are released before the context they were created from.
        services = {};
        context.reset();
    }
    void reopen()
    {
        close();
        open();
    }
    LocalStore& store() { return context->store(); }
    // Parsed array of a collection key, as the application reads it.
    QJsonArray load(const QString& key) { return store().webLoad(key); }
    // Raw stored text of a key, or no value when the key is absent. The journal checks and
    // byte-for-byte comparisons depend on this.
    std::optional<QString> text(const QString& key) { return store().storage().getItem(key); }
    QJsonArray outbox() { return load(WebKeys::outboxOperations); }

    // Held by pointer so `open` can replace it; `services` is built from it.
    std::unique_ptr<BusinessContext> context;
    ServiceSet services;

private:
    TestDataDir m_dir;
};

} // namespace

// QtTest suite. Each private slot is one test, and each `_data` slot supplies the rows of the test
// of the same name.
class TestBackups : public QObject
{
    Q_OBJECT

private slots:
    void imageDataUris_data();
    void imageDataUris();
    void storeWithoutPhotosHasEmptyImagesAndWarnings();
    void photosGoInProductOrderUntilTheLimit();
    void rejectedDocuments_data();
    void rejectedDocuments();
    void nativeDocumentsLoseDevicePaths();
    void missingKeysAndTheEmptinessTest();
    void demoShopRoundTrip();

    void catalogueParseAndInspection_data();
    void catalogueParseAndInspection();
    void catalogueCategoriesAreMappedOnce();
    void catalogueAppendMatchesAndConflicts();
    void catalogueReplaceRetiresTheOldCatalogue();
    void incrementalRestoreReplacesAtFirstSuccess();
    void catalogueExportRoundTrip();
    void failureCodes_data();
    void failureCodes();
};

void TestBackups::imageDataUris_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<bool>("valid");
    // 4 bytes encode to 8 characters with two padding signs.
    QTest::newRow("png") << photoOf(4) << true;
    // 5 bytes encode to 8 characters with a single padding sign; JPEG is accepted along with PNG.
    QTest::newRow("jpeg, one padding") << photoOf(5, 'j', QStringLiteral("image/jpeg")) << true;
    QTest::newRow("other type") << photoOf(4, 'p', QStringLiteral("image/bmp")) << false;
    // Seven payload characters: not a whole number of 4-character groups.
    QTest::newRow("not a multiple of 4") << QStringLiteral("data:image/png;base64,QUJDRA=") << false;
    // A padding sign before the end of the payload is refused, even though the length is 8.
    QTest::newRow("padding inside") << QStringLiteral("data:image/png;base64,QU=DRA==") << false;
    // One group with three padding signs is refused; at most two are valid in standard base64.
    QTest::newRow("three paddings") << QStringLiteral("data:image/png;base64,Q===") << false;
    // '-' is outside the standard base64 alphabet.
    QTest::newRow("bad letter") << QStringLiteral("data:image/png;base64,QU-D") << false;
    QTest::newRow("empty payload") << QStringLiteral("data:image/png;base64,") << false;
    // Boundary of the size limit on the encoded payload: 8388608 characters pass.
    QTest::newRow("8 MiB payload") << QStringLiteral("data:image/gif;base64,") + QString(8388608, u'A') << true;
    // One 4-character group more than the accepted row fails, so the bound is inclusive on the
    // encoded length.
    QTest::newRow("over 8 MiB") << QStringLiteral("data:image/gif;base64,") + QString(8388612, u'A') << false;
}

void TestBackups::imageDataUris()
{
    QFETCH(QString, uri);
    QFETCH(bool, valid);
    // `isValid` and `decode` must agree row by row.
    QCOMPARE(ImageDataUri::isValid(uri), valid);
    const std::optional<ImageDataUri::Decoded> decoded = ImageDataUri::decode(uri);
    QCOMPARE(decoded.has_value(), valid);
    // Only the short rows (the 8 MiB ones are skipped) check that re-encoding the decoded bytes
    // reproduces the payload exactly, padding included.
    if (decoded && uri.size() < 100)
        QCOMPARE(decoded->bytes.toBase64(), uri.mid(uri.indexOf(u',') + 1).toLatin1());
}

void TestBackups::storeWithoutPhotosHasEmptyImagesAndWarnings()
{
    Shop shop;
    // The product has null image_path, so there is nothing to embed and nothing to warn about.
    shop.store().webSave(WebKeys::products, { product(QStringLiteral("p1"), QStringLiteral("Lait")) });
    // Line breaks and escapes of a stored text survive the document's own escaping.
    const QString preferences = QStringLiteral("{\n\t\"language\": \"fr\", \"note\": \"a\\\"b\\\\\"}");
    shop.store().storage().setItem(QStringLiteral("@tillvane:preferences:v1"), preferences);
    // The outbox is stored but must not travel in the backup's storage.
    shop.store().storage().setItem(WebKeys::outboxOperations, QStringLiteral("[]"));
    const QJsonObject backup = shop.services.backup->createFullBackup();
    QCOMPARE(backup.value(QStringLiteral("images")).toObject(), QJsonObject());
    // "warnings" is present as an empty array even when nothing went wrong.
    QCOMPARE(backup.value(QStringLiteral("warnings")).toArray(), QJsonArray());
    const QJsonObject storage = backup.value(QStringLiteral("storage")).toObject();
    QCOMPARE(storage.value(QStringLiteral("@tillvane:preferences:v1")).toString(), preferences);
    QVERIFY(!storage.contains(WebKeys::outboxOperations));
    // Compact text with a fixed header order starting at "app", and images then warnings last.
    const QString text = FullBackupFormat::toText(backup);
    QVERIFY2(text.startsWith(QStringLiteral(
                 "{\"app\":\"Tillvane\",\"kind\":\"full-backup\",\"version\":1,\"platform\":\"web\",\"exportedAt\":")),
        qPrintable(text.left(120)));
    QVERIFY(text.endsWith(QStringLiteral(",\"images\":{},\"warnings\":[]}")));
    // Storage keys in backup order, whatever QJsonObject's order.
    QVERIFY(text.indexOf(WebKeys::products) < text.indexOf(QStringLiteral("@tillvane:preferences:v1")));
    // Parsing the written text gives back an object equal to the created one.
    QCOMPARE(shop.services.backup->parseFullBackup(text), backup);
}

void TestBackups::photosGoInProductOrderUntilTheLimit()
{
    Shop shop;
    // 300 bytes give a 422-character URI; `small` (30 bytes) gives 40 + 22 = 62.
    const QString big = photoOf(300, 'a');
    const QString second = photoOf(300, 'b');
    const QString small = photoOf(30, 'c');
    shop.store().webSave(WebKeys::products,
        { product(QStringLiteral("p1"), QStringLiteral("Lait"), big),
            product(QStringLiteral("p2"), QStringLiteral("Pain"), second),
            product(QStringLiteral("p3"), QStringLiteral("Thé"), small),
            product(QStringLiteral("p4"), QString(), QStringLiteral("photo:sha256:0000")),
            product(QStringLiteral("p5"), QStringLiteral("Ancien"), QStringLiteral("https://example.invalid/x.png"),
                false) });
    BackupLimits limits;
    // Budget 422 + 62 + 10 = 494. p1 uses 422; p2 would bring the total to 844 and is left out; p3
    // brings it to 484, which still fits. That is why the images below are p1 and p3 only.
    limits.maxEmbeddedImageLength = big.size() + small.size() + 10;
    BackupService service(shop.store(), limits);
    const QJsonObject backup = service.createFullBackup();

    const QJsonObject images = backup.value(QStringLiteral("images")).toObject();
    // Keys are product ids, taken in product order.
    QCOMPARE(images.keys(), QStringList({ QStringLiteral("p1"), QStringLiteral("p3") }));
    QCOMPARE(images.value(QStringLiteral("p1")).toString(), big);
    QCOMPARE(images.value(QStringLiteral("p3")).toString(), small);
    // The unreadable photo of an active product is named (by id without a name); the inactive
    // one's goes silently.
    QCOMPARE(backup.value(QStringLiteral("warnings")).toArray(),
        QJsonArray({ QStringLiteral("Pain"), QStringLiteral("p4") }));
    // Every photo is in the document once: the products text carries none.
    const QString productsText = backup.value(QStringLiteral("storage")).toObject().value(WebKeys::products).toString();
    // Embedded photos are moved out of the products text into "images"; no "data:" URI may stay
    // behind.
    QVERIFY(!productsText.contains(QStringLiteral("data:")));
    // Non-embeddable paths are stripped from the products text too.
    QVERIFY(!productsText.contains(QStringLiteral("example.invalid")));

    Shop target;
    // Restored through text, as a file would be, into a second empty shop.
    target.services.backup->restoreFullBackup(
        target.services.backup->parseFullBackup(FullBackupFormat::toText(backup)));
    // All five rows come back. p1 and p3 get their photos reattached from "images", and p2, whose
    // photo was left out, has null.
    const QJsonArray restored = QJsonDocument::fromJson(target.text(WebKeys::products)->toUtf8()).array();
    QCOMPARE(restored.size(), 5);
    QCOMPARE(restored.at(0).toObject().value(QStringLiteral("image_path")).toString(), big);
    QVERIFY(restored.at(1).toObject().value(QStringLiteral("image_path")).isNull());
    QCOMPARE(restored.at(2).toObject().value(QStringLiteral("image_path")).toString(), small);
    // A successful restore leaves no restore journal behind.
    QVERIFY(!target.text(WebKeys::fullRestoreJournal));

    // A folder export takes each photo through the sink and keeps images empty.
    QStringList handed;
    // With a sink, each selected photo is handed over as (id, URI). The same 494 budget still
    // picks p1 and p3.
    const QJsonObject folder = service.createFullBackup([&](const QString& id, const QString&) { handed.append(id); });
    QCOMPARE(handed, QStringList({ QStringLiteral("p1"), QStringLiteral("p3") }));
    QCOMPARE(folder.value(QStringLiteral("images")).toObject(), QJsonObject());
}

void TestBackups::rejectedDocuments_data()
{
    QTest::addColumn<QJsonValue>("input");
    QTest::addColumn<QString>("code");
    const QJsonObject good = emptyBackup();
    // Builds a one-field variant of `good`. An undefined value removes the field rather than
    // setting it.
    const auto changed = [&good](const QString& field, const QJsonValue& value) {
        QJsonObject document = good;
        if (value.isUndefined())
            document.remove(field);
        else
            document.insert(field, value);
        return QJsonValue(document);
    };
    // Dropping the last three characters cuts the closing brackets, so the text is no longer valid
    // JSON.
    const QString truncated = FullBackupFormat::toText(good).chopped(3);
    QTest::newRow("truncated text") << QJsonValue(truncated) << "backup_invalid";
    // Leading spaces are legal JSON, so only the 2000-character limit set in `rejectedDocuments`
    // can reject this row.
    QTest::newRow("text over the limit") << QJsonValue(QString(2001, u' ') + FullBackupFormat::toText(good))
                                         << "backup_too_large";
    QTest::newRow("other app") << changed(QStringLiteral("app"), QStringLiteral("Other")) << "backup_invalid";
    QTest::newRow("version 2") << changed(QStringLiteral("version"), 2) << "backup_invalid";
    QTest::newRow("platform ios") << changed(QStringLiteral("platform"), QStringLiteral("ios")) << "backup_invalid";
    QTest::newRow("no images") << changed(QStringLiteral("images"), QJsonValue::Undefined) << "backup_invalid";
    QTest::newRow("storage an array") << changed(QStringLiteral("storage"), QJsonArray()) << "backup_invalid";
    QTest::newRow("warning a number") << changed(QStringLiteral("warnings"), QJsonArray { 3 }) << "backup_invalid";
    // The outbox key is not a backup key and is refused inside storage.
    QTest::newRow("foreign key") << QJsonValue(withStorage(good, WebKeys::outboxOperations, QStringLiteral("[]")))
                                 << "backup_invalid";
    // A storage value must itself parse as JSON; "[{" does not.
    QTest::newRow("value not JSON") << QJsonValue(withStorage(good, WebKeys::expenses, QStringLiteral("[{")))
                                    << "backup_invalid";
    // A storage value must be a string holding JSON, not a JSON array.
    QTest::newRow("value not a text") << QJsonValue(withStorage(good, WebKeys::expenses, QJsonArray()))
                                      << "backup_invalid";
    // Table names outside the known set are refused.
    QTest::newRow("foreign table") << changed(
        QStringLiteral("tables"), QJsonObject { { QStringLiteral("users"), QJsonArray() } })
                                   << "backup_invalid";
    QTest::newRow("table row not an object")
        << changed(QStringLiteral("tables"), QJsonObject { { QStringLiteral("sales"), QJsonArray { QJsonArray() } } })
        << "backup_invalid";
    // Product ids inside the products text must be strings; 7 is refused.
    QTest::newRow("product without a string id")
        << QJsonValue(withStorage(good, WebKeys::products, QStringLiteral("[{\"id\":7,\"name\":\"Lait\"}]")))
        << "backup_invalid";
    // SVG is not among the accepted image types.
    QTest::newRow("image of another type") << changed(QStringLiteral("images"),
        QJsonObject { { QStringLiteral("p1"), photoOf(4, 'p', QStringLiteral("image/svg+xml")) } })
                                           << "backup_invalid";
    // '@' is outside the base64 alphabet.
    QTest::newRow("image of bad base64") << changed(QStringLiteral("images"),
        QJsonObject { { QStringLiteral("p1"), QStringLiteral("data:image/png;base64,@@@@") } })
                                         << "backup_invalid";
}

void TestBackups::rejectedDocuments()
{
    QFETCH(QJsonValue, input);
    QFETCH(QString, code);
    Shop shop;
    // The store already holds data, so the check below shows that a rejected document writes
    // nothing.
    shop.store().webSave(WebKeys::expenses, { QJsonObject { { QStringLiteral("id"), QStringLiteral("e1") } } });
    const QString before = *shop.text(WebKeys::expenses);
    BackupLimits limits;
    // Matches the 2001-space row, which is over this limit while the other rows are under it.
    limits.maxTextLength = 2000;
    BackupService service(shop.store(), limits);
    // String rows go through the text parser; object rows are parsed as documents.
    QCOMPARE(codeOf([&] { service.parseFullBackup(input); }), code);
    if (input.isObject())
        QCOMPARE(codeOf([&] { service.restoreFullBackup(input.toObject(), true); }), code);
    // Compared as raw text, so even a rewrite with the same content would be caught.
    QCOMPARE(*shop.text(WebKeys::expenses), before);
    QVERIFY(!shop.text(WebKeys::fullRestoreJournal));
}

void TestBackups::nativeDocumentsLoseDevicePaths()
{
    const QString photo = photoOf(12);
    QJsonObject native = emptyBackup();
    // Native documents carry collections as JSON arrays under "tables" instead of texts under
    // "storage".
    native.insert(QStringLiteral("platform"), QStringLiteral("native"));
    native.insert(QStringLiteral("tables"),
        QJsonObject {
            { QStringLiteral("products"),
                QJsonArray { product(QStringLiteral("p1"), QStringLiteral("Lait"), QStringLiteral("file:///a.jpg")),
                    product(QStringLiteral("p2"), QStringLiteral("Pain"), QStringLiteral("file:///b.jpg")),
                    product(QStringLiteral("p3"), QStringLiteral("Thé"), QStringLiteral("/data/user/c.jpg")) } },
            { QStringLiteral("cash_movements"),
                QJsonArray { QJsonObject { { QStringLiteral("id"), QStringLiteral("m1") } } } } });
    // Only p2 has an embedded photo.
    native.insert(QStringLiteral("images"), QJsonObject { { QStringLiteral("p2"), photo } });

    const QJsonObject web = BackupService::adaptFullBackup(native, QStringLiteral("web"));
    // cash_movements becomes the cash ledger key, written as compact JSON text.
    QCOMPARE(web.value(QStringLiteral("storage")).toObject().value(WebKeys::cashLedger).toString(),
        QStringLiteral("[{\"id\":\"m1\"}]"));
    // Back to the phone layout: every collection text becomes its table.
    const QJsonObject again = BackupService::adaptFullBackup(
        withStorage(emptyBackup(), WebKeys::expenses, QStringLiteral("[{\"id\":\"e1\"}]")), QStringLiteral("native"));
    QCOMPARE(again.value(QStringLiteral("tables")).toObject().value(QStringLiteral("expenses")).toArray().size(), 1);
    QCOMPARE(codeOf([&] {
        BackupService::adaptFullBackup(
            withStorage(emptyBackup(), WebKeys::expenses, QStringLiteral("{}")), QStringLiteral("native"));
    }),
        QStringLiteral("backup_invalid"));

    Shop shop;
    // A native document is restored directly, without an explicit adapt call.
    shop.services.backup->restoreFullBackup(native);
    const QJsonArray restored = QJsonDocument::fromJson(shop.text(WebKeys::products)->toUtf8()).array();
    QCOMPARE(restored.size(), 3);
    // Device paths become null; p2 gets the embedded photo from "images".
    QVERIFY(restored.at(0).toObject().value(QStringLiteral("image_path")).isNull());
    QCOMPARE(restored.at(1).toObject().value(QStringLiteral("image_path")).toString(), photo);
    QVERIFY(restored.at(2).toObject().value(QStringLiteral("image_path")).isNull());
}

void TestBackups::missingKeysAndTheEmptinessTest()
{
    Shop shop;
    const QJsonArray expenses { QJsonObject { { QStringLiteral("id"), QStringLiteral("e1") },
        { QStringLiteral("title"), QStringLiteral("Loyer") }, { QStringLiteral("amount"), 100 } } };
    shop.store().webSave(WebKeys::expenses, expenses);
    // Expenses and products make the store non-empty for the guard below.
    shop.store().webSave(WebKeys::products, { product(QStringLiteral("p1"), QStringLiteral("Lait")) });
    const QJsonObject onlyCategories
        = withStorage(emptyBackup(), WebKeys::categories, QStringLiteral("[{\"id\":\"c1\",\"name\":\"Boissons\"}]"));

    // Not empty: refused before anything is written.
    QCOMPARE(
        codeOf([&] { shop.services.backup->restoreFullBackup(onlyCategories); }), QStringLiteral("backup_not_empty"));
    // The refusal happens before writing: categories stay empty and no journal appears.
    QVERIFY(shop.load(WebKeys::categories).isEmpty());
    QVERIFY(!shop.text(WebKeys::fullRestoreJournal));

    Shop withCustomer;
    // A single customer is enough to count as existing data.
    withCustomer.store().webSave(
        WebKeys::customers, { QJsonObject { { QStringLiteral("id"), QStringLiteral("k1") } } });
    QCOMPARE(codeOf([&] { withCustomer.services.backup->restoreFullBackup(onlyCategories); }),
        QStringLiteral("backup_not_empty"));
    QVERIFY(withCustomer.load(WebKeys::categories).isEmpty());

    // Overwrite allowed this time; reopening shows what was persisted.
    shop.services.backup->restoreFullBackup(onlyCategories, true);
    shop.reopen();
    // Expectations as checked after the reopen: expenses survive, products end up empty, and
    // categories come from the backup.
    QCOMPARE(shop.load(WebKeys::expenses), expenses);
    QVERIFY(shop.load(WebKeys::products).isEmpty());
    QCOMPARE(shop.load(WebKeys::categories).size(), 1);
}

void TestBackups::demoShopRoundTrip()
{
    Shop source;
    {
        // Second service set on the same context, wrapped with an authorisation check that always
        // allows. It is scoped to this block so it is released before the source is read.
        ProtectedServices services(createLocalServices(*source.context), [] { return true; });
        DemoShopSeeder::Options options;
        options.days = 10;
        // Waits for the seeding to finish before the backup is taken.
        awaitResult(services.call([&](ServiceSet& set) { return DemoShopSeeder(options).seed(set); }));
    }
    // The backup is taken through the source's own services after seeding.
    const QString text = FullBackupFormat::toText(source.services.backup->createFullBackup());

    Shop target;
    target.services.backup->restoreFullBackup(target.services.backup->parseFullBackup(text));
    // The target is reopened so every comparison reads persisted texts.
    target.reopen();
    int compared = 0;
    for (const QString& key : BackupKeys::keys()) {
        const std::optional<QString> expected = source.text(key);
        // A key has to be present in both shops or absent from both.
        QCOMPARE(target.text(key).has_value(), expected.has_value());
        if (expected) {
            // Compared text for text, so formatting and key order must survive the round trip.
            QVERIFY2(*target.text(key) == *expected, qPrintable(key));
            ++compared;
        }
    }
    // Guards against a round trip that passes because almost nothing was compared.
    QVERIFY(compared > 10);
    // The seeded products embed photos, so extraction into "images" and reattachment are
    // exercised.
    QVERIFY(source.text(WebKeys::products)->contains(QStringLiteral("data:image/")));
    const auto stock = [](Shop& shop) {
        double total = 0;
        for (const QJsonValue& value : shop.load(WebKeys::products))
            total += value.toObject().value(QStringLiteral("stock_quantity")).toDouble();
        return total;
    };
    const auto debt = [](Shop& shop) {
        double total = 0;
        for (const QJsonValue& value : shop.load(WebKeys::customers))
            total += value.toObject().value(QStringLiteral("debt_balance")).toDouble();
        return total;
    };
    QCOMPARE(stock(target), stock(source));
    QCOMPARE(debt(target), debt(source));
    // Makes sure the debt comparison is not between two zeros.
    QVERIFY(debt(source) > 0);
    // Balance and movements are read through the cash service, which goes beyond comparing raw
    // texts.
    QCOMPARE(target.services.cash->getBalance(), source.services.cash->getBalance());
    QCOMPARE(target.services.cash->getMovements(), source.services.cash->getMovements());
}

void TestBackups::catalogueParseAndInspection_data()
{
    QTest::addColumn<QJsonArray>("products");
    QTest::addColumn<QString>("strict"); // code of the strict parse, "" when accepted
    QTest::addColumn<QStringList>("issues"); // "name: message" of the inspection

    // The "Lait" entry with one field overridden.
    const auto with = [](const QString& field, const QJsonValue& value) {
        QJsonObject entry = catalogEntry(QStringLiteral("Lait"));
        entry.insert(field, value);
        return entry;
    };
    // Discount 10 equals the selling price 10 and is refused.
    QTest::newRow("discount equal to the price")
        << QJsonArray { with(QStringLiteral("discount_price"), 10) } << "backup_invalid"
        << QStringList { QStringLiteral("Lait: backup_invalid") };
    QJsonObject textPrices = catalogEntry(QStringLiteral("Pain"));
    textPrices.insert(QStringLiteral("selling_price"), QStringLiteral("12.5"));
    textPrices.insert(QStringLiteral("cost_price"), QStringLiteral(" 4 "));
    // A discount of 0 is accepted. Prices given as text, including one with surrounding spaces,
    // also pass.
    QTest::newRow("discount 0, prices as text")
        << QJsonArray { with(QStringLiteral("discount_price"), 0), textPrices } << "" << QStringList {};
    // Null price, boolean cost and zero price each give their own issue, so inspection keeps going
    // after the first problem.
    QTest::newRow("price null, true or zero")
        << QJsonArray { with(QStringLiteral("selling_price"), QJsonValue::Null),
               with(QStringLiteral("cost_price"), true), with(QStringLiteral("selling_price"), 0) }
        << "backup_invalid"
        << QStringList { QStringLiteral("Lait: backup_invalid"), QStringLiteral("Lait: backup_invalid"),
               QStringLiteral("Lait: backup_invalid") };
    // " 613 " matches "613", so barcodes are compared after trimming. Strict parse reports
    // backup_invalid; inspection reports backup_duplicate on the later entry only.
    QTest::newRow("same barcode twice") << QJsonArray { catalogEntry(QStringLiteral("Lait"), {}, QStringLiteral("613")),
        catalogEntry(QStringLiteral("Lait 2"), {}, QStringLiteral(" 613 ")) }
                                        << "backup_invalid"
                                        << QStringList { QStringLiteral("Lait 2: backup_duplicate") };
    // A blank name is reported by 1-based position ("#2") since there is no name to show.
    QTest::newRow("nameless product") << QJsonArray { catalogEntry(QStringLiteral("Lait")),
        catalogEntry(QStringLiteral("  ")) }
                                      << "backup_invalid" << QStringList { QStringLiteral("#2: backup_invalid") };
    // Each photo is 800 + 22 = 822 characters against the 1000 limit set in the test. The first
    // fits; the second would make 1644 and is the only one reported.
    QTest::newRow("photos past the limit")
        << QJsonArray { with(QStringLiteral("image"), photoOf(600)), with(QStringLiteral("image"), photoOf(600)) }
        << "backup_too_large" << QStringList { QStringLiteral("Lait: backup_too_large") };
    // A file URI is not an embedded photo and is refused.
    QTest::newRow("photo not a data URI")
        << QJsonArray { with(QStringLiteral("image"), QStringLiteral("file:///a.png")) } << "backup_invalid"
        << QStringList { QStringLiteral("Lait: backup_invalid") };
}

void TestBackups::catalogueParseAndInspection()
{
    QFETCH(QJsonArray, products);
    QFETCH(QString, strict);
    QFETCH(QStringList, issues);
    BackupLimits limits;
    limits.maxEmbeddedImageLength = 1000;
    const CatalogBackupParser parser(limits);
    // "  Boissons " should be trimmed; the 81-character name is dropped without an issue, as the
    // categories check below shows.
    const QJsonArray categories { QJsonObject { { QStringLiteral("name"), QStringLiteral("  Boissons ") } },
        QJsonObject { { QStringLiteral("name"), QString(81, u'c') } } };
    const QString text = CatalogBackupService::catalogText(catalog(products, categories));
    // Strict parse throws at the first problem; inspection collects every issue instead.
    QCOMPARE(codeOf([&] { parser.parse(text); }), strict);
    const QJsonObject inspected = parser.inspect(text);
    QStringList found;
    for (const QJsonValue& issue : inspected.value(QStringLiteral("issues")).toArray())
        found.append(issue.toObject().value(QStringLiteral("name")).toString() + QStringLiteral(": ")
            + issue.toObject().value(QStringLiteral("message")).toString());
    QCOMPARE(found, issues);
    const QJsonObject document = inspected.value(QStringLiteral("document")).toObject();
    // Each issue removes exactly one product from the inspected document.
    QCOMPARE(document.value(QStringLiteral("products")).toArray().size(), products.size() - issues.size());
    QCOMPARE(document.value(QStringLiteral("categories")).toArray(),
        QJsonArray({ QJsonObject { { QStringLiteral("name"), QStringLiteral("Boissons") } } }));
    if (strict.isEmpty())
        QCOMPARE(parser.parse(text), document);
}

void TestBackups::catalogueCategoriesAreMappedOnce()
{
    Shop shop;
    CatalogRestorer& restorer = shop.services.catalogBackup->restorer();
    const QJsonObject boissons { { QStringLiteral("name"), QStringLiteral("Boissons") } };
    QJsonObject entry = catalogEntry(QStringLiteral("Jus"));
    entry.insert(QStringLiteral("category"), QStringLiteral("Boissons"));
    // The category appears twice in the document. The empty second argument means no authorisation
    // step.
    restorer.restoreCatalog(catalog({ entry }, { boissons, boissons }), {}, QStringLiteral("append"), {});
    QJsonArray categories = shop.load(WebKeys::categories);
    // Duplicates in one document create a single category.
    QCOMPARE(categories.size(), 1);
    const QString id = categories.at(0).toObject().value(QStringLiteral("id")).toString();
    // The product's category name is resolved to that category's id.
    QCOMPARE(shop.load(WebKeys::products).at(0).toObject().value(QStringLiteral("category_id")).toString(), id);

    // The store has it now: nothing new, the product points at the one there.
    entry.insert(QStringLiteral("name"), QStringLiteral("Soda"));
    // A later import reuses the stored category instead of creating a second one.
    restorer.restoreCatalog(catalog({ entry }, { boissons }), {}, QStringLiteral("append"), {});
    QCOMPARE(shop.load(WebKeys::categories).size(), 1);
    QCOMPARE(shop.load(WebKeys::products).at(1).toObject().value(QStringLiteral("category_id")).toString(), id);

    // A refusing authorisation step stops the write.
    QCOMPARE(codeOf([&] {
        // The authorisation step's exception passes through with its own code.
        restorer.restoreCatalog(catalog({ catalogEntry(QStringLiteral("Eau")) }),
            [] { throw CodeError(QStringLiteral("auth.denied")); }, QStringLiteral("append"), {});
    }),
        QStringLiteral("auth.denied"));
    // Still two products: the refused import wrote nothing.
    QCOMPARE(shop.load(WebKeys::products).size(), 2);
}

void TestBackups::catalogueAppendMatchesAndConflicts()
{
    Shop shop;
    CatalogRestorer& restorer = shop.services.catalogBackup->restorer();
    // Lait is matched by SKU S1 later and Pain by barcode 111.
    restorer.restoreCatalog(catalog({ catalogEntry(QStringLiteral("Lait"), QStringLiteral("S1")),
                                catalogEntry(QStringLiteral("Pain"), {}, QStringLiteral("111")) }),
        {}, QStringLiteral("append"), {});
    const QJsonArray before = shop.load(WebKeys::products);
    const QJsonArray outboxBefore = shop.outbox();
    // One create operation per imported product.
    QCOMPARE(outboxBefore.size(), 2);

    // SKU of one product, barcode of another: nothing written.
    const std::exception_ptr failure = failureOf([&] {
        restorer.restoreCatalog(
            catalog({ catalogEntry(QStringLiteral("Nouveau"), QStringLiteral("S1"), QStringLiteral("111")) }), {},
            QStringLiteral("append"), {});
    });
    QVERIFY(failure);
    try {
        std::rethrow_exception(failure);
    } catch (const CatalogImportError& error) {
        // Reason, product name and code are carried separately, and `importFailureCode` returns
        // the reason.
        QCOMPARE(error.reason(), QStringLiteral("conflict"));
        QCOMPARE(error.productName(), QStringLiteral("Nouveau"));
        QCOMPARE(error.code(), QStringLiteral("backup_product_failed"));
        QCOMPARE(importFailureCode(error), QStringLiteral("conflict"));
    }
    // Nothing changed, neither the products nor the outbox.
    QCOMPARE(shop.load(WebKeys::products), before);
    QCOMPARE(shop.outbox(), outboxBefore);

    // One match: updated in place under its id, the sync numbering going on from the outbox.
    QJsonObject changed = catalogEntry(QStringLiteral("Pain complet"), {}, QStringLiteral("111"));
    changed.insert(QStringLiteral("selling_price"), 25);
    // Matches Pain only, by barcode.
    restorer.restoreCatalog(catalog({ changed }), {}, QStringLiteral("append"), {});
    const QJsonArray after = shop.load(WebKeys::products);
    QCOMPARE(after.size(), 2);
    // The matched product keeps its id and its position.
    QCOMPARE(after.at(1).toObject().value(QStringLiteral("id")), before.at(1).toObject().value(QStringLiteral("id")));
    QCOMPARE(after.at(1).toObject().value(QStringLiteral("selling_price")).toDouble(), 25.0);
    const QJsonArray outbox = shop.outbox();
    // One more operation, an update, after the two creates.
    QCOMPARE(outbox.size(), 3);
    const QJsonObject last = outbox.at(2).toObject();
    QCOMPARE(last.value(QStringLiteral("operation_type")).toString(), QStringLiteral("update"));
    QCOMPARE(last.value(QStringLiteral("device_sequence")).toDouble(),
        outboxBefore.at(1).toObject().value(QStringLiteral("device_sequence")).toDouble() + 1);
}

void TestBackups::catalogueReplaceRetiresTheOldCatalogue()
{
    Shop shop;
    CatalogRestorer& restorer = shop.services.catalogBackup->restorer();
    restorer.restoreCatalog(
        catalog({ catalogEntry(QStringLiteral("Lait"), QStringLiteral("S1"), QStringLiteral("111")) }), {},
        QStringLiteral("append"), {});
    // Same SKU and barcode as the stored product; replace mode must free them first.
    QJsonObject withPhoto = catalogEntry(QStringLiteral("Lait"), QStringLiteral("S1"), QStringLiteral("111"));
    const QString photo = photoOf(9);
    withPhoto.insert(QStringLiteral("image"), photo);
    // Replace retires the current catalogue before importing.
    restorer.restoreCatalog(catalog({ withPhoto }), {}, QStringLiteral("replace"), {});

    const QJsonArray products = QJsonDocument::fromJson(shop.text(WebKeys::products)->toUtf8()).array();
    QCOMPARE(products.size(), 2);
    const QJsonObject retired = products.at(0).toObject();
    // The retired row stays in the store, inactive.
    QCOMPARE(retired.value(QStringLiteral("is_active")).toInt(), 0);
    // Its SKU and barcode are cleared, which lets the new product reuse S1 and 111.
    QVERIFY(retired.value(QStringLiteral("sku")).isNull() && retired.value(QStringLiteral("barcode")).isNull());
    const QJsonObject fresh = products.at(1).toObject();
    QCOMPARE(fresh.value(QStringLiteral("sku")).toString(), QStringLiteral("S1"));
    QCOMPARE(fresh.value(QStringLiteral("image_path")).toString(), photo);
    // Fields missing from the catalogue entry get defaults: unit "piece" and price_revision 1.
    QCOMPARE(fresh.value(QStringLiteral("unit")).toString(), QStringLiteral("piece"));
    QCOMPARE(fresh.value(QStringLiteral("price_revision")).toInt(), 1);

    QStringList operations;
    for (const QJsonValue& operation : shop.outbox())
        operations.append(operation.toObject().value(QStringLiteral("operation_type")).toString() + u'@'
            + QString::number(operation.toObject().value(QStringLiteral("device_sequence")).toInteger()));
    // The retirement is queued as a delete between the two creates, with device sequences 1, 2, 3.
    QCOMPARE(operations,
        QStringList({ QStringLiteral("create@1"), QStringLiteral("delete@2"), QStringLiteral("create@3") }));
    const QString payload = shop.outbox().at(2).toObject().value(QStringLiteral("payload")).toString();
    // The queued create does not carry the embedded photo.
    QVERIFY(!payload.contains(QStringLiteral("data:image")));
}

void TestBackups::incrementalRestoreReplacesAtFirstSuccess()
{
    Shop shop;
    CatalogRestorer& restorer = shop.services.catalogBackup->restorer();
    // Ancien holds SKU OLD, which "Lait" in the document also uses.
    restorer.restoreCatalog(
        catalog({ catalogEntry(QStringLiteral("Ancien"), QStringLiteral("OLD")) }), {}, QStringLiteral("append"), {});
    QJsonObject broken = catalogEntry(QStringLiteral("Cassé"));
    // Zero selling price makes this entry invalid.
    broken.insert(QStringLiteral("selling_price"), 0);
    const QJsonObject document = catalog({ broken, catalogEntry(QStringLiteral("Lait"), QStringLiteral("OLD")),
        catalogEntry(QStringLiteral("Pain")), catalogEntry(QStringLiteral("Thé")) });

    CatalogRestorer::Options options;
    options.mode = QStringLiteral("replace");
    QList<int> processed;
    options.onProgress
        = [&](const QJsonObject& state) { processed.append(state.value(QStringLiteral("processed")).toInt()); };
    // Progress has fired for 0, 1, 2 and 3 processed by then, so the check stops the run before
    // Thé.
    options.cancelled = [&] { return processed.size() == 4; }; // stop before the fourth product
    const QJsonObject result = restorer.restoreCatalogIncrementally(document, {}, options);

    // Lait and Pain succeeded, Cassé failed, and Thé was never reached.
    QCOMPARE(result.value(QStringLiteral("completed")).toInt(), 2);
    QCOMPARE(result.value(QStringLiteral("processed")).toInt(), 3);
    QCOMPARE(result.value(QStringLiteral("total")).toInt(), 4);
    QCOMPARE(result.value(QStringLiteral("cancelled")).toBool(), true);
    // The failure code is the short form that `importFailureCode` gives for backup_invalid.
    QCOMPARE(result.value(QStringLiteral("failed")).toArray(),
        QJsonArray({ QJsonObject { { QStringLiteral("name"), QStringLiteral("Cassé") },
            { QStringLiteral("code"), QStringLiteral("invalid") } } }));
    // One report before any product, one after each of the three processed, and a final report of
    // 3 after cancelling.
    QCOMPARE(processed, QList<int>({ 0, 1, 2, 3, 3 }));

    // The second product did the replacement: the old one retired, its SKU free for "Lait".
    QStringList active;
    for (const QJsonValue& value : shop.load(WebKeys::products)) {
        if (value.toObject().value(QStringLiteral("is_active")).toInt() == 1)
            active.append(value.toObject().value(QStringLiteral("name")).toString());
    }
    // Ancien is gone from the active list. Cassé never triggered the replacement; Lait did, which
    // freed OLD for it.
    QCOMPARE(active, QStringList({ QStringLiteral("Lait"), QStringLiteral("Pain") }));
}

void TestBackups::catalogueExportRoundTrip()
{
    Shop shop;
    // An empty store has nothing to export and is refused.
    QCOMPARE(codeOf([&] { shop.services.catalogBackup->createCatalogBackup(); }), QStringLiteral("backup_empty"));
    shop.store().webSave(WebKeys::categories,
        { QJsonObject {
            { QStringLiteral("id"), QStringLiteral("c1") }, { QStringLiteral("name"), QStringLiteral("Boissons") } } });
    QJsonObject juice = product(QStringLiteral("p1"), QStringLiteral("Jus"), photoOf(6));
    juice.insert(QStringLiteral("category_id"), QStringLiteral("c1"));
    juice.insert(QStringLiteral("barcode"), QStringLiteral("613"));
    // p2 is inactive and p3's photo reference cannot be embedded.
    shop.store().webSave(WebKeys::products,
        { juice, product(QStringLiteral("p2"), QStringLiteral("Vieux"), QJsonValue::Null, false),
            product(QStringLiteral("p3"), QStringLiteral("Sans photo"), QStringLiteral("photo:sha256:00")) });
    const QJsonObject backup = shop.services.catalogBackup->createCatalogBackup();
    const QString text = CatalogBackupService::catalogText(backup);
    // Catalogue text is indented by two spaces. The warnings come first and name products by name.
    QVERIFY(
        text.startsWith(QStringLiteral("{\n  \"warnings\": [\n    \"Sans photo\"\n  ],\n  \"app\": \"Tillvane\",")));
    // Within a product, the name is written before the barcode.
    QVERIFY(text.indexOf(QStringLiteral("\"name\": \"Jus\"")) < text.indexOf(QStringLiteral("\"barcode\": \"613\"")));
    const QJsonArray products
        = shop.services.catalogBackup->parseCatalogBackup(text).value(QStringLiteral("products")).toArray();
    // The inactive product is left out; the product with no readable photo is still exported.
    QCOMPARE(products.size(), 2);
    // The category is exported by name, not by id.
    QCOMPARE(products.at(0).toObject().value(QStringLiteral("category")).toString(), QStringLiteral("Boissons"));
    QCOMPARE(products.at(0).toObject().value(QStringLiteral("image")).toString(), photoOf(6));
    // The file name is built from the date as year, month and day digits, then hours and minutes.
    QCOMPARE(CatalogBackupService::catalogFileName(QDateTime(QDate(2025, 1, 5), QTime(9, 30))),
        QStringLiteral("tillvane-catalog-20250105-0930.json"));
}

void TestBackups::failureCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("expected");
    // SQLite errors are classified by their message text; quota and full-disk messages both map to
    // storageFull.
    QTest::newRow("quota") << "sqlite"
                           << "QuotaExceededError"
                           << "storageFull";
    QTest::newRow("disk full") << "sqlite"
                               << "database or disk is full: no space left"
                               << "storageFull";
    // A missing column maps to schema.
    QTest::newRow("missing column") << "sqlite"
                                    << "no such column: rid"
                                    << "schema";
    QTest::newRow("unique") << "sqlite"
                            << "UNIQUE constraint failed"
                            << "conflict";
    // A photo read failure maps to image, whatever the detail.
    QTest::newRow("photo") << "image_read_failed"
                           << ""
                           << "image";
    QTest::newRow("invalid") << "backup_invalid"
                             << ""
                             << "invalid";
    // Too-large documents share the invalid code with malformed ones.
    QTest::newRow("too large") << "backup_too_large"
                               << ""
                               << "invalid";
    QTest::newRow("locked") << "sqlite"
                            << "database is locked"
                            << "busy";
    // Any SQLite message without a known pattern falls back to write.
    QTest::newRow("anything else") << "sqlite"
                                   << "disk I/O error"
                                   << "write";
}

void TestBackups::failureCodes()
{
    QFETCH(QString, code);
    QFETCH(QString, detail);
    QFETCH(QString, expected);
    // A plain `CodeError` is classified from its code and detail.
    QCOMPARE(importFailureCode(CodeError(code, detail)), expected);
    QCOMPARE(
        importFailureCode(CatalogImportError(QStringLiteral("Lait"), QStringLiteral("conflict"), expected)), expected);
}

// Runs the suite under a non-GUI application object.
QTEST_GUILESS_MAIN(TestBackups)
#include "tst_backups.moc"
