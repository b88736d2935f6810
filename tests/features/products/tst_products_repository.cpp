/*
 * Checks the products repository against a real data directory, through its public calls only.
 * Each test builds a Fixture that opens a BusinessContext on a temporary directory and puts a
 * ProductsRepository over its store and operation log. The test then drives create, update, delete
 * and the read and lookup calls, and checks three things: the collection the store returns, the
 * raw text on disk and the outbox of queued operations. Helpers turn compact JSON text into inputs
 * and stored records, so table rows can override single fields of a valid base. Records written
 * straight through the store model changes made elsewhere, so tests can check that reads follow
 * them. Clock is fixed where timestamps are compared, and cleanup resets it after each test.
 */
#include "app/Clock.h"
#include "features/products/services/ProductsRepository.h"
#include "store/LocalStore.h"
#include "store/PhotoStore.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"
#include "sync/OperationsRepository.h"
#include "wiring/BusinessContext.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

namespace {

// An object from JSON text, to keep the tables readable.
QJsonObject obj(const char* json)
{
    // Text that does not parse as a JSON object yields an empty object. A mistyped table entry
    // therefore shows up as missing fields, not as a crash.
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

QStringList ids(const char* spaced)
{
    // Splits on single spaces and skips empty parts. So ids("") is an empty list and ids("p1 p3")
    // is {"p1", "p3"}, ready to compare with idsOf results.
    return QString::fromLatin1(spaced).split(u' ', Qt::SkipEmptyParts);
}

QJsonObject merged(QJsonObject base, const QJsonObject& overrides)
{
    // Each key of overrides replaces or adds to the copy in base, and the caller's object is
    // untouched. For example, {"name":"Lait","cost_price":50} merged with {"cost_price":0} gives
    // {"name":"Lait","cost_price":0}.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

QJsonObject validInput(const char* overrides = "{}")
{
    // The base passes every create check: name Lait, cost 50, selling price 60, stock 10. Rows
    // override one field to break exactly the rule they test, and other rows add a second broken
    // field to check which rule is reported first.
    return merged(obj(R"({"name":"Lait","cost_price":50,"selling_price":60,"stock_quantity":10})"), obj(overrides));
}

// A stored record as another part of the program (a sale, a sync) would have written it.
QJsonObject product(const char* id, const char* fields = "{}")
{
    const QString name = QString::fromLatin1(id);
    // The id doubles as the name, so product("p1") is an active record named p1 that sells at 10
    // and costs 5. It has no created_at or price_revision unless fields adds them, and fields can
    // also archive it with is_active false or 0.
    return merged(QJsonObject { { QStringLiteral("id"), name }, { QStringLiteral("name"), name },
                      { QStringLiteral("selling_price"), 10 }, { QStringLiteral("cost_price"), 5 },
                      { QStringLiteral("is_active"), true } },
        obj(fields));
}

QStringList idsOf(const QJsonArray& records)
{
    // Keeps the collection's order, so a comparison checks both which records came back and in
    // what order. A record without an id contributes an empty string.
    QStringList ids;
    for (const QJsonValue& value : records)
        ids.append(value.toObject().value(QStringLiteral("id")).toString());
    return ids;
}

QString failureText(const std::exception_ptr& failure)
{
    const QString key = failureKey(failure);
    // Prefers the failure's key and falls back to its code when the key is empty. One expected
    // column can then list message keys and codes such as image_read_failed side by side.
    return key.isEmpty() ? failureCode(failure) : key;
}

QByteArray pngBytes()
{
    // An 8 by 6 image of one colour, encoded as PNG in memory. Tests compare a stored photo with a
    // data URI built from another call, which relies on each call producing the same bytes.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only if the file opened and every byte was written. Callers wrap it in QVERIFY, so a
    // failed write stops the test before the repository is blamed.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One data directory with its store, operation log and repository.
struct Fixture
{
    // Member order matters: dir is built first so the context can open its path, and the context
    // is built before the repository, which takes the context's store and operation log.
    // Destruction runs in reverse, so the repository goes before what it refers to.
    TestDataDir dir;
    BusinessContext context { dir.path() };
    std::unique_ptr<ProductsRepository> repository
        = std::make_unique<ProductsRepository>(context.store(), *context.operations());

    LocalStore& store() { return context.store(); }
    // Read through the store, which may answer from its cache; storedProductsText is the way to
    // see the disk.
    QJsonArray products() { return store().webLoad(WebKeys::products); }
    void setProducts(const QJsonArray& records) { store().webSave(WebKeys::products, records); }
    // What is on disk, bypassing the store's cache.
    QString storedProductsText() { return store().storage().getItem(WebKeys::products).value_or(QString()); }
    // The queued operations for paired devices. Each change made through the repository is
    // expected to add one entry here.
    QJsonArray outbox() { return store().webLoad(WebKeys::outboxOperations); }
    // An unknown id gives a null value from getProductById, and toObject turns that into an empty
    // object.
    QJsonObject stored(const QString& id) { return repository->getProductById(id).toObject(); }
    QJsonValue field(const QString& id, const char* key) { return stored(id).value(QLatin1String(key)); }
    // Lets tests pass ids written as plain string literals.
    QJsonValue field(const char* id, const char* key) { return field(QString::fromLatin1(id), key); }
    // The photo as shown and exported: the data URI behind the stored reference.
    QString photo(const QString& id)
    {
        // A stored value that is not a reference comes back as it is, which is how a path that
        // could not be converted shows up. A reference the store cannot resolve gives an empty
        // string.
        const QString path = field(id, "image_path").toString();
        return PhotoStore::isReference(path) ? store().photoDataUri(path).value_or(QString()) : path;
    }
    QString photo(const char* id) { return photo(QString::fromLatin1(id)); }
    // A new run over the same data: a fresh repository, as after a restart.
    void restart() { repository = std::make_unique<ProductsRepository>(store(), *context.operations()); }
};

} // namespace

// Each private slot is one test. A slot ending in _data fills the table that the slot with the
// same name reads through QFETCH, and that slot then runs once per row with its own fresh Fixture.
class TestProductsRepository : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function, so a time fixed with Clock::setFixed never reaches the next
    // test.
    void cleanup() { Clock::reset(); }

    void createValidatesInOrderAndWritesNothing_data()
    {
        QTest::addColumn<QJsonObject>("input");
        QTest::addColumn<QString>("expected");
        // Converts the expected text once, so rows can give it as a plain literal.
        const auto row = [](const char* name, QJsonObject input, const char* expected) {
            QTest::newRow(name) << input << QString::fromLatin1(expected);
        };
        // Each row also breaks a later rule, so the first failing check must win.
        row("pricing rules before name", validInput(R"({"pricing_rules":"not json","name":" "})"), "pricing.invalid");
        // pricing_rules holds JSON as a string inside the record. It is inserted as a QString here
        // rather than escaped inside the JSON text. An offer of quantity 0 is well-formed JSON,
        // but the repository still refuses it.
        QJsonObject offerOfZero = validInput();
        offerOfZero.insert(QStringLiteral("pricing_rules"),
            QStringLiteral(R"({"enabled":true,"offers":[{"quantity":0,"price":10}]})"));
        row("pricing limits", offerOfZero, "pricing.invalid");
        // A name of only spaces counts as blank, so names are trimmed before they are checked. The
        // zero cost in the same row must not be reported first.
        row("blank name before cost", validInput(R"({"name":"   ","cost_price":0})"), "message341");
        row("zero cost before selling price", validInput(R"({"cost_price":0,"selling_price":0})"), "message342");
        QJsonObject noCost = validInput();
        // Dropping the key entirely is refused with the same key as a zero cost.
        noCost.remove(QStringLiteral("cost_price"));
        row("missing cost", noCost, "message342");
        // allow_missing_cost lets a zero cost through, as createBuildsTheRecord shows, but it does
        // not allow a negative cost.
        row("negative cost even when allowed missing", validInput(R"({"cost_price":-1,"allow_missing_cost":true})"),
            "message342");
        row("zero selling price before stock", validInput(R"({"selling_price":0,"stock_quantity":-1})"), "message343");
        // Text that does not read as a number fails the selling price check the same way as zero
        // does.
        row("selling price not a number", validInput(R"({"selling_price":"soixante"})"), "message343");
        row("negative stock before promotion", validInput(R"({"stock_quantity":-1,"discount_price":99})"),
            "message344");
        // A promotion equal to the selling price of 60 is refused, so a promotion must be strictly
        // below the price. The bad expiry in the same row comes later in the order.
        row("promotion equal to the price", validInput(R"({"discount_price":60,"expiry_date":-1})"),
            "product.discountInvalid");
        row("promotion above the price", validInput(R"({"discount_price":70})"), "product.discountInvalid");
        row("negative promotion", validInput(R"({"discount_price":-1})"), "product.discountInvalid");
        row("expiry not positive before sale unit", validInput(R"({"expiry_date":0,"sale_unit":"carton"})"),
            "product.expiryInvalid");
        row("expiry text", validInput(R"({"expiry_date":"demain"})"), "product.expiryInvalid");
        row("reminder above 365", validInput(R"({"reminder_days":366})"), "product.expiryInvalid");
        row("reminder negative", validInput(R"({"reminder_days":-1})"), "product.expiryInvalid");
        row("sale unit without factor", validInput(R"({"sale_unit":"carton"})"), "product.saleUnitInvalid");
        row("factor without sale unit", validInput(R"({"sale_unit_factor":12})"), "product.saleUnitInvalid");
        // 1000000001 is one above 10^9 and is refused.
        row("factor above 10^9", validInput(R"({"sale_unit":"carton","sale_unit_factor":1000000001})"),
            "product.saleUnitInvalid");
        row("zero factor", validInput(R"({"sale_unit":"carton","sale_unit_factor":0})"), "product.saleUnitInvalid");
        // Units are compared after trimming and ignoring case, so "Kg" and " kg " count as the
        // same unit.
        row("sale unit same as base", validInput(R"({"unit":"Kg","sale_unit":" kg ","sale_unit_factor":2})"),
            "product.saleUnitSameAsBase");
        // With no unit given the base unit is piece, as createBuildsTheRecord shows, and "PIECE"
        // matches it.
        row("sale unit same as default base", validInput(R"({"sale_unit":"PIECE","sale_unit_factor":2})"),
            "product.saleUnitSameAsBase");
        // " SKU-1 " trims to SKU-1, which the product created in the test body already holds. The
        // SKU check therefore comes before the photo is read.
        row("sku taken before photo", validInput(R"({"sku":" SKU-1 ","image_path":"/no/such/photo.png"})"),
            "message346");
        // A path that cannot be read is refused at the photo step, the last check.
        row("unreadable photo", validInput(R"({"image_path":"/no/such/photo.png"})"), "image_read_failed");
    }

    void createValidatesInOrderAndWritesNothing()
    {
        QFETCH(QJsonObject, input);
        QFETCH(QString, expected);
        Fixture f;
        // One product exists before the refused call. This gives the SKU row something to clash
        // with and puts one entry in the outbox.
        f.repository->createProduct(validInput(R"({"name":"Existing","sku":"SKU-1"})"));
        // The text on disk is compared rather than the parsed collection. This checks that a
        // refused create wrote nothing to storage, not just that the cache looks the same.
        const QString before = f.storedProductsText();
        const qsizetype outboxBefore = f.outbox().size();

        // A refusal must leave the disk text, the number of products and the outbox exactly as
        // they were.
        QCOMPARE(failureText(failureOf([&] { f.repository->createProduct(input); })), expected);
        QCOMPARE(f.storedProductsText(), before);
        QCOMPARE(f.products().size(), 1);
        QCOMPARE(f.outbox().size(), outboxBefore);
    }

    void createBuildsTheRecord()
    {
        Fixture f;
        // A fixed time, so created_at and updated_at can be compared exactly.
        Clock::setFixed(1700000000000);
        // The blank barcode is dropped, the name, SKU and category_id are trimmed, and an empty
        // discount_price becomes null.
        const QString first = f.repository->createProduct(validInput(
            R"({"name":"  Lait Candia ","barcode":"  ","sku":" L-1 ","category_id":" c1 ","discount_price":""})"));
        QJsonObject record = f.stored(first);
        QCOMPARE(record.value(QStringLiteral("id")).toString(), first);
        QCOMPARE(record.value(QStringLiteral("name")).toString(), QStringLiteral("Lait Candia"));
        // Optional text fields that are blank or never given are left out of the record. The
        // optional numeric and rule fields checked next are stored as explicit nulls.
        for (const char* absent : { "barcode", "supplier_id", "image_path" })
            QVERIFY2(!record.contains(QLatin1String(absent)), absent);
        QCOMPARE(record.value(QStringLiteral("sku")).toString(), QStringLiteral("L-1"));
        QCOMPARE(record.value(QStringLiteral("category_id")).toString(), QStringLiteral("c1"));
        for (const char* null :
            { "discount_price", "pricing_rules", "sale_unit", "sale_unit_factor", "expiry_date", "reminder_days" })
            QVERIFY2(record.value(QLatin1String(null)).isNull(), null);
        // Defaults for a plain input: unit piece, price_revision 1, stock_tracked 1,
        // min_stock_alert 0 and is_active true.
        QCOMPARE(record.value(QStringLiteral("unit")).toString(), QStringLiteral("piece"));
        QCOMPARE(record.value(QStringLiteral("price_revision")), QJsonValue(1));
        QCOMPARE(record.value(QStringLiteral("stock_quantity")), QJsonValue(10));
        QCOMPARE(record.value(QStringLiteral("stock_tracked")), QJsonValue(1));
        QCOMPARE(record.value(QStringLiteral("min_stock_alert")), QJsonValue(0));
        QCOMPARE(record.value(QStringLiteral("is_active")), QJsonValue(true));
        QCOMPARE(record.value(QStringLiteral("created_at")).toInteger(), 1700000000000);
        QCOMPARE(record.value(QStringLiteral("updated_at")).toInteger(), 1700000000000);

        // A quick product from the till: unknown cost, untracked stock, kilograms sold by the sack.
        const QString pricing = QStringLiteral(R"({"enabled":true,"offers":[{"quantity":3,"price":100}]})");
        // The values show how input is normalised. sale_unit_factor is rounded to six decimals
        // (2.12345678 becomes 2.123457), and expiry_date 1718000000000.7 is cut to 1718000000000.
        // reminder_days given as the text "10.9" is stored as 10, dropping the fraction rather
        // than rounding. A discount of 0 is kept as 0, not as null.
        QJsonObject input = validInput(R"({"cost_price":0,"allow_missing_cost":true,"stock_tracked":false,
            "min_stock_alert":2,"unit":" kg ","sale_unit":" sac ","sale_unit_factor":2.12345678,
            "expiry_date":1718000000000.7,"reminder_days":"10.9","discount_price":0})");
        input.insert(QStringLiteral("pricing_rules"), pricing);
        const QString second = f.repository->createProduct(input);
        record = f.stored(second);
        // With allow_missing_cost a zero cost is stored, while the flag itself is not stored, as
        // checked at the end of this block.
        QCOMPARE(record.value(QStringLiteral("cost_price")), QJsonValue(0));
        // stock_tracked given as false is stored as false, while the default above is stored as
        // the number 1.
        QCOMPARE(record.value(QStringLiteral("stock_tracked")), QJsonValue(false));
        QCOMPARE(record.value(QStringLiteral("min_stock_alert")), QJsonValue(2));
        QCOMPARE(record.value(QStringLiteral("unit")).toString(), QStringLiteral("kg"));
        QCOMPARE(record.value(QStringLiteral("sale_unit")).toString(), QStringLiteral("sac"));
        QCOMPARE(record.value(QStringLiteral("sale_unit_factor")).toDouble(), 2.123457);
        QCOMPARE(record.value(QStringLiteral("expiry_date")).toInteger(), 1718000000000);
        QCOMPARE(record.value(QStringLiteral("reminder_days")), QJsonValue(10));
        QCOMPARE(record.value(QStringLiteral("discount_price")), QJsonValue(0));
        // pricing_rules comes back as the same text that was given.
        QCOMPARE(record.value(QStringLiteral("pricing_rules")).toString(), pricing);
        QVERIFY(!record.contains(QStringLiteral("allow_missing_cost")));

        // New products go to the front of the collection, and the collection is on disk.
        QCOMPARE(idsOf(f.products()), (QStringList { second, first }));
        // The parsed disk text equals what the store returns, so the create was saved to storage
        // and not only cached.
        QCOMPARE(QJsonDocument::fromJson(f.storedProductsText().toUtf8()).array(), f.products());
    }

    void skuIsUniqueAmongActiveProducts()
    {
        Fixture f;
        // One record is archived with is_active false and one with is_active 0, to show that both
        // forms count as archived.
        f.setProducts({ product("archived", R"({"sku":"X","is_active":false})"),
            product("archived-0", R"({"sku":"Y","is_active":0})") });
        // An archived product's SKU does not block.
        const QString a = f.repository->createProduct(validInput(R"({"sku":"X"})"));
        // Y is free as well, because its only holder has is_active 0.
        f.repository->createProduct(validInput(R"({"sku":"Y"})"));
        // " X" trims to X, which the active product a now holds.
        QCOMPARE(failureKey(failureOf([&] { f.repository->createProduct(validInput(R"({"sku":" X"})")); })),
            QStringLiteral("message346"));

        const QString b = f.repository->createProduct(validInput(R"({"sku":"Z"})"));
        // The trailing space trims away, so X clashes with a. The refused update leaves b's SKU at
        // Z, as checked next.
        QCOMPARE(failureKey(failureOf([&] { f.repository->updateProduct(b, obj(R"({"sku":"X "})")); })),
            QStringLiteral("message346"));
        QCOMPARE(f.field(b, "sku").toString(), QStringLiteral("Z"));
        // A product keeps its own SKU; an empty SKU is removed, never compared.
        f.repository->updateProduct(a, obj(R"({"sku":"X","name":"Renamed"})"));
        QCOMPARE(f.field(a, "name").toString(), QStringLiteral("Renamed"));
        // A SKU of only spaces removes the key from the record rather than storing an empty value.
        f.repository->updateProduct(b, obj(R"({"sku":"  "})"));
        QVERIFY(!f.stored(b).contains(QStringLiteral("sku")));
    }

    void searchProducts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // The data: p1 Lait Candia; p2 Pain with barcode 6130001 and SKU ABC-12; an archived Lait
        // UHT sharing p2's barcode; p3 Lait de coco; p4 with an Arabic name. Name search trims the
        // text and ignores case, so "  LAIT " finds p1 and p3 but not the archived record.
        QTest::newRow("name, case and spaces ignored") << QStringLiteral("  LAIT ") << ids("p1 p3");
        QTest::newRow("name inside") << QStringLiteral("coco") << ids("p3");
        // Barcodes match on a part: 0001 lies inside 6130001. The archived record with the same
        // barcode is not listed.
        QTest::newRow("barcode part") << QStringLiteral("0001") << ids("p2");
        // The barcode match uses the text as typed, so a leading space finds nothing even though
        // names and SKUs are trimmed.
        QTest::newRow("barcode as typed, not trimmed") << QStringLiteral(" 6130001") << ids("");
        // The SKU match trims and ignores case, and abc-1 matches as part of ABC-12.
        QTest::newRow("sku, case ignored") << QStringLiteral(" abc-1") << ids("p2");
        QTest::newRow("arabic name") << QStringLiteral("حليب") << ids("p4");
        QTest::newRow("no match") << QStringLiteral("zzz") << ids("");
        // Empty text lists the active records in stored order and leaves out the archived one.
        QTest::newRow("empty lists every active product in order") << QString() << ids("p1 p2 p3 p4");
    }

    void searchProducts()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        Fixture f;
        f.setProducts({ product("p1", R"({"name":"Lait Candia"})"),
            product("p2", R"({"name":"Pain","barcode":"6130001","sku":"ABC-12"})"),
            product("gone", R"({"name":"Lait UHT","barcode":"6130001","is_active":false})"),
            product("p3", R"({"name":"Lait de coco"})"), product("p4", R"({"name":"حليب"})") });
        QCOMPARE(idsOf(f.repository->searchProducts(text)), expected);
    }

    void readsFollowChangesMadeThroughTheStore()
    {
        Fixture f;
        f.setProducts({ product("p1", R"({"name":"Lait","barcode":"111"})") });
        // These first reads let the repository answer from the first collection. The reads after
        // the rewrite then show that its answers follow the store instead of staying on the first
        // version.
        QCOMPARE(idsOf(f.repository->searchProducts(QStringLiteral("lait"))), ids("p1"));
        QCOMPARE(f.repository->getProductByBarcode(QStringLiteral("111")).toObject().value(QStringLiteral("id")),
            QJsonValue(QStringLiteral("p1")));

        // Another part of the program (a sale, a sync) rewrites the collection.
        f.setProducts({ product("p1", R"({"name":"Lait","barcode":"222"})"),
            product("p2", R"({"name":"Lait entier","barcode":"111"})") });
        // p2 now shows up in the search, and barcode 111 has moved from p1 to p2.
        QCOMPARE(idsOf(f.repository->searchProducts(QStringLiteral("lait"))), ids("p1 p2"));
        QCOMPARE(f.repository->getProductByBarcode(QStringLiteral("111")).toObject().value(QStringLiteral("id")),
            QJsonValue(QStringLiteral("p2")));

        // Read again from disk after the store dropped its cache: the same answers.
        f.store().invalidateWebCache();
        // After the cache is dropped the answers come from the disk text and still match.
        QCOMPARE(idsOf(f.repository->searchProducts(QStringLiteral("entier"))), ids("p2"));
        // Clearing writes "[]" to disk, after which the search is empty and the lookup by id finds
        // nothing.
        f.repository->clearWebProducts();
        QCOMPARE(f.repository->searchProducts(QString()).size(), 0);
        QCOMPARE(f.storedProductsText(), QStringLiteral("[]"));
        QVERIFY(f.repository->getProductById(QStringLiteral("p1")).isNull());
    }

    void inPlaceChangesOfOneProductAreSeen_data()
    {
        // changed is the whole new p1 record. The other columns are the expected search result,
        // the owner of barcode 111 and the owner of SKU L1; an owner column is empty when nobody
        // holds that code.
        QTest::addColumn<QByteArray>("changed");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("barcodeOwner");
        QTest::addColumn<QString>("skuOwner");
        // A sale's rewrite: the stock alone.
        QTest::newRow("stock") << QByteArray(R"({"name":"Lait","barcode":"111","sku":"L1","stock_quantity":3})")
                               << u"lait"_qs << u"p1 p2"_qs << u"p1"_qs << u"p1"_qs;
        // Renaming p1 away from Lait: yaourt then finds only p1, and p1 keeps both codes.
        QTest::newRow("name") << QByteArray(R"({"name":"Yaourt","barcode":"111","sku":"L1"})") << u"yaourt"_qs
                              << u"p1"_qs << u"p1"_qs << u"p1"_qs;
        // The barcode moves from 111 to 999, so nobody owns 111 any more.
        QTest::newRow("barcode") << QByteArray(R"({"name":"Lait","barcode":"999","sku":"L1"})") << u"lait"_qs
                                 << u"p1 p2"_qs << QString() << u"p1"_qs;
        // The SKU moves from L1 to L9, so nobody owns L1 any more.
        QTest::newRow("sku") << QByteArray(R"({"name":"Lait","barcode":"111","sku":"L9"})") << u"lait"_qs << u"p1 p2"_qs
                             << u"p1"_qs << QString();
        // Archiving p1 drops it from the search and from both code lookups. The lookup by id still
        // returns it, as checked in the test body.
        QTest::newRow("archived") << QByteArray(R"({"name":"Lait","barcode":"111","sku":"L1","is_active":false})")
                                  << u"lait"_qs << u"p2"_qs << QString() << QString();
    }

    // Same size, same order, one product changed in place: lookups follow it.
    void inPlaceChangesOfOneProductAreSeen()
    {
        QFETCH(QByteArray, changed);
        QFETCH(QString, search);
        QFETCH(QString, found);
        QFETCH(QString, barcodeOwner);
        QFETCH(QString, skuOwner);
        Fixture f;
        const QJsonObject other = product("p2", R"({"name":"Lait entier","barcode":"222","sku":"L2"})");
        // p1 and p2 keep their positions in both saves, so the two versions differ only inside
        // p1's record.
        QJsonArray records { product("p1", R"({"name":"Lait","barcode":"111","sku":"L1","stock_quantity":5})"), other };
        f.setProducts(records);
        // A lookup before the change. The answers after the change must then come from the new p1,
        // not from the version seen here.
        QCOMPARE(f.repository->getProductByBarcode(QStringLiteral("111")).toObject().value(QStringLiteral("id")),
            QJsonValue(QStringLiteral("p1")));

        // Same size and order as before; only the first record is replaced.
        records.replace(0, product("p1", changed.constData()));
        f.setProducts(records);
        // found is split on single spaces, and the rows list ids in collection order.
        QCOMPARE(idsOf(f.repository->searchProducts(search)), found.split(u' '));
        const auto idOf
            = [](const QJsonValue& value) { return value.toObject().value(QStringLiteral("id")).toString(); };
        // An empty expected owner matches the empty id that idOf gives for a null answer.
        QCOMPARE(idOf(f.repository->getProductByBarcode(QStringLiteral("111"))), barcodeOwner);
        QCOMPARE(idOf(f.repository->getProductBySKU(QStringLiteral("L1"))), skuOwner);
        // By id, the whole stored record equals the new p1, including in the archived row.
        QCOMPARE(f.repository->getProductById(QStringLiteral("p1")).toObject(), records.at(0).toObject());
        // p2's barcode is still found, so changing one record does not lose the lookups of the
        // others.
        QCOMPARE(idOf(f.repository->getProductByBarcode(QStringLiteral("222"))), QStringLiteral("p2"));
    }

    void allProductsNewestFirstWithStableTies()
    {
        Fixture f;
        // Sorted by created_at, newest first. tie-a comes before tie-b because that is their
        // stored order. The archived record is left out even though it has the latest date, and
        // the record with no created_at comes last.
        f.setProducts({ product("old", R"({"created_at":100})"), product("tie-a", R"({"created_at":300})"),
            product("middle", R"({"created_at":200})"), product("archived", R"({"created_at":900,"is_active":false})"),
            product("tie-b", R"({"created_at":300})"), product("undated") });
        QCOMPARE(idsOf(f.repository->getAllProducts()), ids("tie-a tie-b middle old undated"));
    }

    void lookUps()
    {
        Fixture f;
        // The archived record comes first in the collection and shares barcode 111 and SKU S1 with
        // a, so the lookups must skip it.
        f.setProducts({ product("archived", R"({"barcode":"111","sku":"S1","is_active":0})"),
            product("a", R"({"barcode":"111","sku":"S1"})"), product("b", R"({"barcode":"111"})"),
            product("c", R"({"barcode":"222"})") });
        auto& repo = *f.repository;
        const auto idOf
            = [](const QJsonValue& value) { return value.toObject().value(QStringLiteral("id")).toString(); };
        // The lookup by id returns archived records too, unlike the code lookups below.
        QCOMPARE(idOf(repo.getProductById(QStringLiteral("archived"))), QStringLiteral("archived"));
        QVERIFY(repo.getProductById(QStringLiteral("none")).isNull());
        // a and b both hold 111, and the single lookup returns the first active one in collection
        // order.
        QCOMPARE(idOf(repo.getProductByBarcode(QStringLiteral("111"))), QStringLiteral("a"));
        // The barcode lookup is an exact match: no trimming and no match on part of a code.
        QVERIFY(repo.getProductByBarcode(QStringLiteral(" 111")).isNull());
        QVERIFY(repo.getProductByBarcode(QStringLiteral("11")).isNull());
        // Returns every active holder of the barcode, in collection order.
        QCOMPARE(idsOf(repo.getProductsByBarcode(QStringLiteral("111"))), ids("a b"));
        QCOMPARE(repo.getProductsByBarcode(QStringLiteral("333")).size(), 0);
        QCOMPARE(idOf(repo.getProductBySKU(QStringLiteral("S1"))), QStringLiteral("a"));
        // The SKU lookup is exact and case-sensitive, unlike the search.
        QVERIFY(repo.getProductBySKU(QStringLiteral("s1")).isNull());

        // The conflict check sees archived products too and trims the typed code.
        QVERIFY(repo.hasBarcodeConflict(QStringLiteral(" 222 ")));
        // The second argument is an id to leave out, so a product does not conflict with its own
        // barcode.
        QVERIFY(!repo.hasBarcodeConflict(QStringLiteral("222"), QStringLiteral("c")));
        // With a left out, b and the archived record still hold 111, so there is a conflict.
        QVERIFY(repo.hasBarcodeConflict(QStringLiteral("111"), QStringLiteral("a")));
        // Deleting removes a and b from the collection, which leaves only the archived record
        // holding 111. The lookup skips it, but the conflict check still counts it.
        repo.deleteProduct(QStringLiteral("a"));
        repo.deleteProduct(QStringLiteral("b"));
        QVERIFY(repo.getProductByBarcode(QStringLiteral("111")).isNull());
        QVERIFY(repo.hasBarcodeConflict(QStringLiteral("111")));
        // Leaving out the archived holder leaves nobody on 111.
        QVERIFY(!repo.hasBarcodeConflict(QStringLiteral("111"), QStringLiteral("archived")));
        // A code of only spaces trims to empty and never conflicts.
        QVERIFY(!repo.hasBarcodeConflict(QStringLiteral("   ")));
    }

    // Creating a product takes it into the till's index without a rebuild; the answers must be
    // those of an index built afresh over the same records.
    void createdProductsJoinTheIndex()
    {
        Fixture f;
        f.setProducts({ product("a", R"({"barcode":"111","sku":"S1"})"), product("b", R"({"barcode":"222"})") });
        auto& repo = *f.repository;
        const auto idOf
            = [](const QJsonValue& value) { return value.toObject().value(QStringLiteral("id")).toString(); };
        // The index is built from a and b before the creates below.
        QCOMPARE(idOf(repo.getProductByBarcode(QStringLiteral("111"))), QStringLiteral("a")); // index built
        // The new product shares barcode 111 with a and sits in front of it, because new products
        // go to the front of the collection.
        const QString first = repo.createProduct(validInput(R"({"barcode":"111","sku":"S2"})"));
        const QString second = repo.createProduct(validInput(R"({"barcode":"333"})"));
        // Run 0 answers from the index that the creates updated. Run 1, after restart, answers
        // from an index built from the stored records. Both runs must give the same answers.
        for (int run = 0; run < 2; ++run) {
            // Taken inside the loop because restart replaces the repository object, so a reference
            // taken before the loop would point to a destroyed object.
            auto& answering = *f.repository;
            QCOMPARE(idsOf(answering.getProductsByBarcode(QStringLiteral("111"))),
                (QStringList { first, QStringLiteral("a") }));
            QCOMPARE(idOf(answering.getProductByBarcode(QStringLiteral("111"))), first);
            QCOMPARE(idOf(answering.getProductByBarcode(QStringLiteral("333"))), second);
            QCOMPARE(idOf(answering.getProductByBarcode(QStringLiteral("222"))), QStringLiteral("b"));
            QCOMPARE(idOf(answering.getProductBySKU(QStringLiteral("S1"))), QStringLiteral("a"));
            QCOMPARE(idOf(answering.getProductBySKU(QStringLiteral("S2"))), first);
            QCOMPARE(idOf(answering.getProductById(QStringLiteral("b"))), QStringLiteral("b"));
            QCOMPARE(idOf(answering.getProductById(second)), second);
            // second is first whether its created_at is later than first's or equal to it: it also
            // sits at the front of the collection, and ties keep stored order.
            QCOMPARE(idsOf(answering.getAllProducts()).first(), second);
            f.restart(); // the second run answers from an index built afresh
        }
    }

    void priceRevision_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<int>("revision");
        // The product sells at 60 with no promotional price, revision 1.
        QTest::newRow("cost only") << obj(R"({"cost_price":45})") << 1;
        // Prices are compared by value, so the same 60 causes no new revision.
        QTest::newRow("same selling price") << obj(R"({"selling_price":60})") << 1;
        // The text "60" equals the stored 60, so there is no new revision either.
        QTest::newRow("same selling price as text") << obj(R"({"selling_price":"60"})") << 1;
        QTest::newRow("name and stock") << obj(R"({"name":"Lait 1L","stock_quantity":3})") << 1;
        // null to null and "" to null are both no change to the promotion.
        QTest::newRow("null promotion stays null") << obj(R"({"discount_price":null})") << 1;
        QTest::newRow("empty promotion is no promotion") << obj(R"({"discount_price":""})") << 1;
        QTest::newRow("new selling price") << obj(R"({"selling_price":65})") << 2;
        QTest::newRow("promotion from null to a value") << obj(R"({"discount_price":55})") << 2;
        // A promotion of zero is a value rather than an absence, so going from null to 0 bumps the
        // revision.
        QTest::newRow("promotion of zero") << obj(R"({"discount_price":0})") << 2;
        // Two price fields changing in one update add one to the revision, not two: 1 becomes 2.
        QTest::newRow("both change, one step") << obj(R"({"selling_price":80,"discount_price":70})") << 2;
    }

    void priceRevision()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(int, revision);
        Fixture f;
        // Created at revision 1, selling at 60 with no promotion, as the rows expect.
        const QString id = f.repository->createProduct(validInput());
        f.repository->updateProduct(id, changes);
        QCOMPARE(f.field(id, "price_revision"), QJsonValue(revision));
    }

    void priceRevisionFromAStoredPromotion()
    {
        Fixture f;
        // p has a stored promotion of 50 at revision 3, and legacy has no price_revision key at
        // all.
        f.setProducts({ product("p", R"({"selling_price":60,"discount_price":50,"price_revision":3})"),
            product("legacy", R"({"selling_price":60})") });
        // Giving the same promotion of 50 again leaves the revision at 3.
        f.repository->updateProduct(QStringLiteral("p"), obj(R"({"discount_price":50})"));
        QCOMPARE(f.field("p", "price_revision"), QJsonValue(3));
        // Removing the promotion is a price change, so the revision goes from 3 to 4.
        f.repository->updateProduct(QStringLiteral("p"), obj(R"({"discount_price":null})"));
        QCOMPARE(f.field("p", "price_revision"), QJsonValue(4));
        // A record without a revision counts from 1.
        f.repository->updateProduct(QStringLiteral("legacy"), obj(R"({"selling_price":61})"));
        // The missing revision is read as 1, and the price change adds 1 to give 2.
        QCOMPARE(f.field("legacy", "price_revision"), QJsonValue(2));
    }

    void updateMergesFields()
    {
        Fixture f;
        // created_at is taken at 1000, and the update below runs at 2000.
        Clock::setFixed(1000);
        const QString id = f.repository->createProduct(validInput(R"({"barcode":"111","unit":"kg","sale_unit":"sac",
            "sale_unit_factor":25,"stock_tracked":0,"discount_price":55})"));
        Clock::setFixed(2000);
        // Only the keys given change. The blank name is ignored and Lait is kept, the barcode is
        // trimmed to 222, and stock may be fractional. sale_unit, stock_tracked and discount_price
        // are not given, so they keep their stored values.
        f.repository->updateProduct(id, obj(R"({"name":"  ","barcode":" 222 ","supplier_id":"s1","sale_unit_factor":50,
            "expiry_date":1718000000000.5,"stock_quantity":7.5})"));
        QJsonObject record = f.stored(id);
        QCOMPARE(record.value(QStringLiteral("name")).toString(), QStringLiteral("Lait"));
        QCOMPARE(record.value(QStringLiteral("barcode")).toString(), QStringLiteral("222"));
        QCOMPARE(record.value(QStringLiteral("supplier_id")).toString(), QStringLiteral("s1"));
        QCOMPARE(record.value(QStringLiteral("sale_unit")).toString(), QStringLiteral("sac"));
        QCOMPARE(record.value(QStringLiteral("sale_unit_factor")), QJsonValue(50));
        QCOMPARE(record.value(QStringLiteral("expiry_date")).toInteger(), 1718000000000);
        QCOMPARE(record.value(QStringLiteral("stock_quantity")), QJsonValue(7.5));
        // stock_tracked keeps the 0 given at creation, as stored, rather than being turned into
        // false.
        QCOMPARE(record.value(QStringLiteral("stock_tracked")), QJsonValue(0));
        QCOMPARE(record.value(QStringLiteral("discount_price")), QJsonValue(55));
        QCOMPARE(record.value(QStringLiteral("created_at")).toInteger(), 1000);
        QCOMPARE(record.value(QStringLiteral("updated_at")).toInteger(), 2000);

        // The secondary unit is checked against the new base unit; clearing both removes it.
        QCOMPARE(
            failureKey(failureOf([&] { f.repository->updateProduct(id, obj(R"({"unit":"Sac","sale_unit":"sac"})")); })),
            QStringLiteral("product.saleUnitSameAsBase"));
        // An empty barcode removes the key. The sale unit and its factor are cleared together in
        // one update, since a sale unit without a factor and a factor without a sale unit are both
        // refused at creation.
        f.repository->updateProduct(id, obj(R"({"barcode":"","sale_unit":"","sale_unit_factor":null})"));
        record = f.stored(id);
        QVERIFY(!record.contains(QStringLiteral("barcode")));
        QVERIFY(record.value(QStringLiteral("sale_unit")).isNull());
        QVERIFY(record.value(QStringLiteral("sale_unit_factor")).isNull());
    }

    void updateRefusals_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QString>("expected");
        // Parses the change text here, so the rows stay readable.
        const auto row = [](const char* name, const char* changes, const char* expected) {
            QTest::newRow(name) << obj(changes) << QString::fromLatin1(expected);
        };
        // The product sells at 60.
        row("promotion against the old price", R"({"discount_price":60})", "product.discountInvalid");
        // The promotion is checked against the new price 40 from the same update, so 50 is too
        // high.
        row("promotion against the new price", R"({"selling_price":40,"discount_price":50})",
            "product.discountInvalid");
        // The text "[]" parses as JSON, yet it is refused as pricing rules.
        row("pricing rules", R"({"pricing_rules":"[]"})", "pricing.invalid");
        // Both fields are wrong, and the pricing error is reported first, as in creation.
        row("pricing before promotion", R"({"pricing_rules":"[]","discount_price":99})", "pricing.invalid");
        row("expiry", R"({"expiry_date":-3})", "product.expiryInvalid");
        row("reminder", R"({"reminder_days":400})", "product.expiryInvalid");
        // A sale unit without a factor is refused, even though the product had no sale unit
        // before.
        row("sale unit", R"({"sale_unit":"carton"})", "product.saleUnitInvalid");
        row("photo", R"({"image_path":"/no/such/photo.png"})", "image_read_failed");
        // The checks of creation apply to an edit as well.
        row("negative selling price", R"({"selling_price":-5})", "message343");
        row("zero selling price", R"({"selling_price":0})", "message343");
        row("negative stock", R"({"stock_quantity":-3})", "message344");
        // Stock text that does not read as a number fails the stock check.
        row("unreadable stock", R"({"stock_quantity":"abc"})", "message344");
        // The product's cost is known, and without allow_missing_cost an edit to zero is refused.
        row("zero cost of a known cost", R"({"cost_price":0})", "message342");
        row("negative cost", R"({"cost_price":-1,"allow_missing_cost":true})", "message342");
    }

    void updateRefusals()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QString, expected);
        Fixture f;
        const QString id = f.repository->createProduct(validInput());
        const QString before = f.storedProductsText();
        const qsizetype outboxBefore = f.outbox().size();
        // Same contract as creation: a refused update leaves the disk text and the outbox as they
        // were.
        QCOMPARE(failureText(failureOf([&] { f.repository->updateProduct(id, changes); })), expected);
        QCOMPARE(f.storedProductsText(), before);
        QCOMPARE(f.outbox().size(), outboxBefore);
    }

    void updateAcceptsPromotionBelowANewPrice()
    {
        Fixture f;
        const QString id = f.repository->createProduct(validInput());
        // 80 is above the old price of 60 but below the new 100. It is accepted because the
        // promotion is checked against the price given in the same update.
        f.repository->updateProduct(id, obj(R"({"selling_price":100,"discount_price":80})"));
        QCOMPARE(f.field(id, "discount_price"), QJsonValue(80));
        QCOMPARE(f.field(id, "selling_price"), QJsonValue(100));
    }

    void unknownIdChangesNothing()
    {
        Fixture f;
        f.repository->createProduct(validInput());
        const QString before = f.storedProductsText();
        // An unknown id raises no error and writes nothing, even with a promotion far above the
        // product prices.
        f.repository->updateProduct(QStringLiteral("nope"), obj(R"({"name":"X","discount_price":999})"));
        f.repository->deleteProduct(QStringLiteral("nope"));
        QCOMPARE(f.storedProductsText(), before);
        // Only the create's operation is queued; the update and delete of the unknown id add none.
        QCOMPARE(f.outbox().size(), 1);
    }

    void photoArgument()
    {
        Fixture f;
        // The PNG bytes as a data URI; the stored reference must resolve back to exactly this
        // text.
        const QString png = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(pngBytes().toBase64());
        // A second data URI, used as the input's own image_path.
        const QString other = QStringLiteral("data:image/jpeg;base64,/9j/4AAQ");
        const QJsonObject otherChange { { QStringLiteral("image_path"), other } };
        // The argument wins over the input's image_path.
        const QString id = f.repository->createProduct(merged(validInput(), otherChange), png);
        QCOMPARE(f.photo(id), png);

        // An update that gives neither image_path nor the argument keeps the photo.
        f.repository->updateProduct(id, obj(R"({"name":"Lait 1L"})"));
        QCOMPARE(f.photo(id), png);
        // The input's image_path alone replaces the photo.
        f.repository->updateProduct(id, otherChange);
        QCOMPARE(f.photo(id), other);
        // The argument wins over the input on update as well.
        f.repository->updateProduct(id, otherChange, png);
        QCOMPARE(f.photo(id), png);
        // A null argument removes the photo even though the input carries one.
        f.repository->updateProduct(id, otherChange, QJsonValue::Null);
        QVERIFY(!f.stored(id).contains(QStringLiteral("image_path")));

        // A picked file is stored as a data URI of the file's own bytes.
        const QString path = f.dir.path() + QStringLiteral("/picked.png");
        QVERIFY(writeFile(path, pngBytes()));
        // With a "blob:" prefix before a local path, the file's bytes are read. The result equals
        // png because the file holds the same bytes.
        f.repository->updateProduct(id, {}, QStringLiteral("blob:") + path);
        QCOMPARE(f.photo(id), png);
    }

    void readsConvertTemporaryPhotosOncePerRun()
    {
        Fixture f;
        const QString picked = f.dir.path() + QStringLiteral("/picked.png");
        const QString missing = f.dir.path() + QStringLiteral("/later.png");
        QVERIFY(writeFile(picked, pngBytes()));
        const auto withImage = [](const char* id, const QString& image) {
            return merged(product(id), { { QStringLiteral("image_path"), image } });
        };
        // a points at a readable file through "blob:", b at a file that does not exist yet, and c
        // already holds a data URI.
        f.setProducts({ withImage("a", QStringLiteral("blob:") + picked), withImage("b", missing),
            withImage("c", QStringLiteral("data:image/png;base64,AAAA")) });

        const QString png = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(pngBytes().toBase64());
        // Reading all products converts the paths that can be read.
        QCOMPARE(f.repository->getAllProducts().size(), 3);
        QCOMPARE(f.photo("a"), png);
        // b's file is missing, so its path is kept as it was.
        QCOMPARE(f.field("b", "image_path").toString(), missing);
        QCOMPARE(f.photo("c"), QStringLiteral("data:image/png;base64,AAAA"));
        // Saved, not only answered.
        const QJsonArray onDisk = QJsonDocument::fromJson(f.storedProductsText().toUtf8()).array();
        // a is first in the array, and its converted value is what was written to disk.
        QCOMPARE(onDisk.at(0).toObject().value(QStringLiteral("image_path")).toString(), png);

        // A failed reference is not tried again in this run, even once it could be read...
        QVERIFY(writeFile(missing, pngBytes()));
        // Adding d changes the collection so that reads look at it again, yet b is not tried
        // again.
        f.setProducts(f.products() + product("d"));
        QCOMPARE(f.repository->getAllProducts().size(), 4);
        QCOMPARE(f.field("b", "image_path").toString(), missing);
        // ...and an old photo that cannot be read does not block an edit of its product.
        QVERIFY(QFile::remove(missing));
        // With b's file gone again, the edit still succeeds and keeps the old path.
        f.repository->updateProduct(QStringLiteral("b"), obj(R"({"name":"B2"})"));
        QCOMPARE(f.field("b", "name").toString(), QStringLiteral("B2"));
        QCOMPARE(f.field("b", "image_path").toString(), missing);

        // The next run tries it again.
        QVERIFY(writeFile(missing, pngBytes()));
        // A fresh repository no longer remembers the failed path, so b converts now that its file
        // exists.
        f.restart();
        QCOMPARE(f.photo("b"), png);
    }

    void changesAreQueuedForPairedDevices()
    {
        Fixture f;
        const QString id = f.repository->createProduct(validInput());
        const QJsonObject created = f.stored(id);
        f.repository->updateProduct(id, obj(R"({"selling_price":70})"));
        const QJsonObject updated = f.stored(id);
        f.repository->deleteProduct(id);
        // Deleting removes the record from the collection rather than archiving it.
        QVERIFY(f.products().isEmpty());

        const QJsonArray outbox = f.outbox();
        // One operation per change, in the order the changes were made.
        QCOMPARE(outbox.size(), 3);
        QStringList types;
        QList<QJsonObject> payloads;
        for (const QJsonValue& value : outbox) {
            const QJsonObject operation = value.toObject();
            QCOMPARE(operation.value(QStringLiteral("entity_type")).toString(), QStringLiteral("product"));
            QCOMPARE(operation.value(QStringLiteral("entity_id")).toString(), id);
            types.append(operation.value(QStringLiteral("operation_type")).toString());
            // The payload is stored as JSON text and is parsed here to compare it with the record.
            payloads.append(
                QJsonDocument::fromJson(operation.value(QStringLiteral("payload")).toString().toUtf8()).object());
        }
        QCOMPARE(types, ids("create update delete"));
        // Create and update payloads are the full record as stored after that change.
        QCOMPARE(payloads.at(0), created);
        QCOMPARE(payloads.at(1), updated);
        QCOMPARE(updated.value(QStringLiteral("selling_price")), QJsonValue(70));
        // The delete payload holds only id, name and is_active false, not the full record.
        QCOMPARE(payloads.at(2), merged(obj(R"({"name":"Lait","is_active":false})"), { { QStringLiteral("id"), id } }));
    }

    void failingQueueDoesNotFailTheChange()
    {
        Fixture f;
        // Outbox text that is not a JSON array makes reading the outbox fail, as the next line
        // checks.
        f.store().storage().setItem(WebKeys::outboxOperations, QStringLiteral("{not an array"));
        QVERIFY(failureOf([&] { f.outbox(); }));
        // Create, update and delete still succeed and write the products, while the broken outbox
        // text is left untouched.
        const QString id = f.repository->createProduct(validInput());
        QVERIFY(!id.isEmpty());
        QCOMPARE(f.field(id, "name").toString(), QStringLiteral("Lait"));
        f.repository->updateProduct(id, obj(R"({"name":"Lait entier"})"));
        QCOMPARE(f.field(id, "name").toString(), QStringLiteral("Lait entier"));
        QVERIFY(f.storedProductsText().contains(QLatin1String("Lait entier")));
        f.repository->deleteProduct(id);
        QCOMPARE(f.storedProductsText(), QStringLiteral("[]"));
        QCOMPARE(f.store().storage().getItem(WebKeys::outboxOperations).value_or(QString()),
            QStringLiteral("{not an array"));
    }

    void firstCostTriggersTheBackfill()
    {
        Fixture f;
        QList<QPair<QString, double>> calls;
        // Records each call, so the test can check which updates run the back-fill and with which
        // cost.
        f.repository->setCostBackfill([&calls](const QString& productId, double cost) {
            calls.append({ productId, cost });
        });
        // Created with a zero cost marked as missing.
        const QString unknownCost
            = f.repository->createProduct(validInput(R"({"cost_price":0,"allow_missing_cost":true})"));
        const QString knownCost = f.repository->createProduct(validInput());
        // A stored record with no cost_price key at all.
        QJsonObject noCostField = product("no-cost-field");
        noCostField.remove(QStringLiteral("cost_price"));
        f.setProducts(f.products() + noCostField);

        // None of these three gives a positive cost to a product whose cost was unknown: a rename,
        // zero again, and a change of a known cost from 50 to 70.
        f.repository->updateProduct(unknownCost, obj(R"({"name":"Still unknown"})"));
        f.repository->updateProduct(unknownCost, obj(R"({"cost_price":0})"));
        f.repository->updateProduct(knownCost, obj(R"({"cost_price":70})"));
        QVERIFY(calls.isEmpty());

        // Going from an unknown cost, whether 0 or absent, to a positive one calls the back-fill
        // once with the product id and the new cost.
        f.repository->updateProduct(unknownCost, obj(R"({"cost_price":45})"));
        f.repository->updateProduct(QStringLiteral("no-cost-field"), obj(R"({"cost_price":3})"));
        QCOMPARE(
            calls, (QList<QPair<QString, double>> { { unknownCost, 45.0 }, { QStringLiteral("no-cost-field"), 3.0 } }));
        // Once the cost is known, later changes of it do not run the back-fill again.
        f.repository->updateProduct(unknownCost, obj(R"({"cost_price":50})"));
        // Changing 45 to 50 is a change of a known cost, so the count stays at 2.
        QCOMPARE(calls.size(), 2);
    }

    void unreadableCollectionGivesEmptyAnswers()
    {
        Fixture f;
        // Products text that is not valid JSON.
        f.store().storage().setItem(WebKeys::products, QStringLiteral("{broken"));
        auto& repo = *f.repository;
        // Each read tried here gives an empty list, a null answer or no conflict instead of
        // failing.
        QCOMPARE(repo.getAllProducts().size(), 0);
        QCOMPARE(repo.searchProducts(QStringLiteral("a")).size(), 0);
        QCOMPARE(repo.getProductsByBarcode(QStringLiteral("1")).size(), 0);
        QVERIFY(repo.getProductById(QStringLiteral("p")).isNull());
        QVERIFY(repo.getProductByBarcode(QStringLiteral("1")).isNull());
        QVERIFY(repo.getProductBySKU(QStringLiteral("s")).isNull());
        QVERIFY(!repo.hasBarcodeConflict(QStringLiteral("1")));
        // Changes pass the failure on.
        QCOMPARE(
            failureCode(failureOf([&] { repo.createProduct(validInput()); })), QStringLiteral("invalid_collection"));
    }
};

// Uses a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestProductsRepository)
#include "tst_products_repository.moc"
