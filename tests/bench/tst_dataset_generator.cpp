/*
 * Generates a small shop once with DatasetGenerator and checks it from several sides: read back
 * through the repositories from createLocalServices, compared field by field with records the real
 * repositories write, inspected as raw SQLite rows, and matched between the rows and legacy
 * layouts. initTestCase fills m_dir and m_summary before any case runs. The cases that use m_dir
 * only read it, so they can assume the generated counts; saleRecordedOnTheGeneratedStore writes,
 * so it generates its own copy. The helpers in the anonymous namespace turn JSON arrays into
 * shapes, sums and order checks, so each assertion compares plain values.
 */
#include "DatasetGenerator.h"
#include "app/Clock.h"
#include "app/DataDirectory.h"
#include "app/JsonText.h"
#include "features/cash/services/CashLedger.h"
#include "features/cash/services/CashRepository.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/products/services/ProductsRepository.h"
#include "features/sales/services/SalesRepository.h"
#include "services/ProtectedServices.h"
#include "settings/DeviceIdentity.h"
#include "store/LocalStore.h"
#include "store/PhotoStore.h"
#include "store/SqliteDatabase.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"
#include "sync/OperationsRepository.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QImage>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Every count here reappears as a literal in the assertions below (40 products, 3 photos, 60
// sales, 180 lines and movements, 12 expenses), so changing one means changing those literals too.
DatasetSize tinyShop()
{
    DatasetSize size;
    size.name = QStringLiteral("tiny");
    size.products = 40;
    size.photoProducts = 3;
    size.customers = 6;
    size.sales = 60;
    size.saleLines = 180;
    size.expenses = 12;
    size.categories = 5;
    return size;
}

using TypeMap = QMap<QString, QJsonValue::Type>;

// Field name to JSON type, leaving out the fields a record may or may not carry.
TypeMap shapeOf(const QJsonObject& record, const QStringList& optional)
{
    TypeMap shape;
    for (auto it = record.begin(); it != record.end(); ++it) {
        // Optional fields are dropped even when present, so a record gives the same map with or
        // without them.
        if (!optional.contains(it.key()))
            shape.insert(it.key(), it.value().type());
    }
    return shape;
}

// Renders a shape as key=type pairs, with the type as the number of QJsonValue::Type, in the map's
// key order; it only feeds the failure message in recordsHaveTheRepositoriesShapes.
QString describe(const TypeMap& shape)
{
    QStringList parts;
    for (auto it = shape.begin(); it != shape.end(); ++it)
        parts.append(it.key() + u'=' + QString::number(it.value()));
    return parts.join(u' ');
}

double sumOf(const QJsonArray& records, const char* field, const std::function<bool(const QJsonObject&)>& keep)
{
    double total = 0;
    for (const QJsonValue& value : records) {
        if (keep(value.toObject()))
            total += value.toObject().value(QLatin1String(field)).toDouble();
    }
    return total;
}

// Passes when created_at never increases from one record to the next; equal neighbours pass,
// arrays of zero or one record pass, and a missing created_at reads as 0.
bool newestFirst(const QJsonArray& records)
{
    for (qsizetype i = 1; i < records.size(); ++i) {
        if (records.at(i - 1).toObject().value(QStringLiteral("created_at")).toInteger()
            < records.at(i).toObject().value(QStringLiteral("created_at")).toInteger())
            return false;
    }
    return true;
}

// The nine collections the generator writes; the raw-SQL checks expect exactly this many rows in
// collections for the rows layout and this many array texts in entries for the legacy layout.
const QStringList kCollections { WebKeys::products, WebKeys::categories, WebKeys::customers, WebKeys::sales,
    WebKeys::saleItems, WebKeys::inventoryLogs, WebKeys::outboxOperations, WebKeys::expenses, WebKeys::cashLedger };

// One number from the file itself, read without the store's readiness step.
qint64 rawCount(const QString& dataDirectory, const char* sql)
{
    SqliteDatabase database(businessDatabasePath(dataDirectory));
    SqliteDatabase::Query query(database, sql);
    // Gives -1 when the query yields no row, so a comparison against a real count fails instead of
    // passing on nothing.
    return query.next() ? query.integer(0) : -1;
}

// Older versions put a product's whole photo in its sync operation; now it goes by reference.
QJsonObject withPhotoByReference(QJsonObject operation)
{
    QJsonObject payload = parseJsonText(operation.value(QStringLiteral("payload")).toString()).toObject();
    const QString image = payload.value(QStringLiteral("image_path")).toString();
    // Operations whose image_path is not an inline data URI, including those with no image at all,
    // come back untouched.
    if (!image.startsWith(QLatin1String("data:")))
        return operation;
    payload.insert(QStringLiteral("image_path"), PhotoStore::referenceFor(image));
    const QString text = jsonText(payload);
    operation.insert(QStringLiteral("payload"), text);
    // The hash is recomputed from the rewritten text, so the converted operation can compare equal
    // to the rows layout's operation, whose hash covers the by-reference payload.
    operation.insert(QStringLiteral("payload_hash"), OperationsRepository::hashPayload(text));
    return operation;
}

} // namespace

class TestDatasetGenerator : public QObject
{
    Q_OBJECT

private:
    // m_dir holds the shared generated shop; m_summary is what generate returned, and only its
    // cashMovements count is checked.
    TestDataDir m_dir;
    QJsonObject m_summary;

private slots:
    // Runs once before every case; a case that changed m_dir would break the fixed counts the
    // later cases assert.
    void initTestCase() { m_summary = DatasetGenerator(tinyShop()).generate(m_dir.path()); }

    void storeReadsBackThroughTheRepositories()
    {
        BusinessContext context(m_dir.path());
        ServiceSet services = createLocalServices(context);
        LocalStore& store = context.store();

        // All 40 products come back, in created_at order, newest first.
        const QJsonArray products = services.products->getAllProducts();
        QCOMPARE(products.size(), 40);
        QVERIFY(newestFirst(products));
        int photos = 0;
        for (const QJsonValue& value : products) {
            const QJsonObject product = value.toObject();
            const QString barcode = product.value(QStringLiteral("barcode")).toString();
            // Each barcode lookup must land on the same product id, so a barcode shared by two
            // generated products would fail here.
            if (!barcode.isEmpty())
                QCOMPARE(services.products->getProductByBarcode(barcode).toObject().value(QStringLiteral("id")),
                    product.value(QStringLiteral("id")));
            const QString image = product.value(QStringLiteral("image_path")).toString();
            if (image.isEmpty())
                continue;
            ++photos;
            // Stored photos are references, never inline data; only the first 40 characters go
            // into the failure message.
            QVERIFY2(PhotoStore::isReference(image), qPrintable(image.left(40)));
            const QString uri = store.photoDataUri(image).value_or(QString());
            QVERIFY(uri.startsWith(QLatin1String("data:image/jpeg;base64,")));
            // The base64 payload is everything after the first comma of the data URI.
            const QByteArray jpeg = QByteArray::fromBase64(uri.mid(uri.indexOf(u',') + 1).toLatin1());
            // Each photo must be about 100 KiB: the gap from 102400 must be under 10240, so sizes
            // from 92161 to 112639 bytes pass.
            QVERIFY2(std::abs(jpeg.size() - 100 * 1024) < 10 * 1024, qPrintable(QString::number(jpeg.size())));
            QVERIFY(!QImage::fromData(jpeg, "JPEG").isNull());
        }
        QCOMPARE(photos, 3);
        // The first three characters of the newest product's name must find at least that product.
        QVERIFY(!services.products
                     ->searchProducts(products.first().toObject().value(QStringLiteral("name")).toString().left(3))
                     .isEmpty());

        // Sales, lines and movements agree with each other as createSale would have left them.
        const QJsonArray sales = store.webLoad(WebKeys::sales);
        const QJsonArray lines = store.webLoad(WebKeys::saleItems);
        const QJsonArray movements = store.webLoad(WebKeys::inventoryLogs);
        QCOMPARE(sales.size(), 60);
        QCOMPARE(lines.size(), 180);
        // One stock movement per sale line, 180 of each.
        QCOMPARE(movements.size(), 180);
        QVERIFY(newestFirst(sales));
        QVERIFY(newestFirst(movements));
        for (const QJsonValue& value : sales) {
            const QString id = value.toObject().value(QStringLiteral("id")).toString();
            // A sale's lines are found by sale_id; a sale with no lines sums to 0 and passes only
            // if its net_amount is 0.
            const double lineTotal = sumOf(lines, "line_net_amount",
                [&id](const QJsonObject& line) { return line.value(QStringLiteral("sale_id")).toString() == id; });
            QCOMPARE(lineTotal, value.toObject().value(QStringLiteral("net_amount")).toDouble());
        }
        // The newest movement of each product leaves the stock the product shows.
        QSet<QString> seen;
        // Movements are newest first, so the first one met for a product is its latest, and its
        // new_stock must equal the product's stock_quantity; older ones are skipped through seen.
        for (const QJsonValue& value : movements) {
            const QJsonObject movement = value.toObject();
            const QString productId = movement.value(QStringLiteral("product_id")).toString();
            if (seen.contains(productId))
                continue;
            seen.insert(productId);
            QCOMPARE(movement.value(QStringLiteral("new_stock")).toDouble(),
                services.products->getProductById(productId)
                    .toObject()
                    .value(QStringLiteral("stock_quantity"))
                    .toDouble());
        }

        // The drawer holds the opening plus cash sales less cash expenses.
        const QJsonArray expenses = store.webLoad(WebKeys::expenses);
        QCOMPARE(expenses.size(), 12);
        const auto paidInCash = [](const QJsonObject& record) {
            return record.value(QStringLiteral("payment_method")).toString() == QLatin1String("CASH");
        };
        // The expected balance starts from an opening of 20000; only sales and expenses whose
        // payment_method is CASH move the drawer.
        const double expected = 20000 + sumOf(sales, "net_amount", paidInCash) - sumOf(expenses, "amount", paidInCash);
        // Both sides are scaled to cents and rounded to integers, so sums of many fractional
        // amounts compare without floating-point drift.
        QCOMPARE(qRound64(services.cash->getBalance() * 100), qRound64(expected * 100));

        // Customers carry the totals of their sales.
        for (const QJsonValue& value : services.customers->getAllCustomers()) {
            const QJsonObject customer = value.toObject();
            const QString id = customer.value(QStringLiteral("id")).toString();
            const auto theirs
                = [&id](const QJsonObject& sale) { return sale.value(QStringLiteral("customer_id")).toString() == id; };
            // total_spent covers every sale of the customer whatever the payment, while
            // debt_balance covers only the DEBT ones.
            QCOMPARE(customer.value(QStringLiteral("total_spent")).toDouble(), sumOf(sales, "net_amount", theirs));
            QCOMPARE(customer.value(QStringLiteral("debt_balance")).toDouble(),
                sumOf(sales, "net_amount", [&](const QJsonObject& sale) {
                    return theirs(sale)
                        && sale.value(QStringLiteral("payment_method")).toString() == QLatin1String("DEBT");
                }));
        }

        // One operation per product and per sale, numbered without a gap.
        const QJsonArray outbox = store.webLoad(WebKeys::outboxOperations);
        // 100 operations: 40 for the products plus 60 for the sales.
        QCOMPARE(outbox.size(), 100);
        for (qsizetype i = 0; i < outbox.size(); ++i)
            QCOMPARE(outbox.at(i).toObject().value(QStringLiteral("device_sequence")).toInteger(), i + 1);
        QCOMPARE(services.operations->nextSequence(), 101);
        // The summary's cashMovements count must match what the cash service lists, the opening
        // included if it lists one.
        QCOMPARE(m_summary.value(QStringLiteral("cashMovements")).toInt(), services.cash->getMovements().size());
    }

    void saleRecordedOnTheGeneratedStore()
    {
        TestDataDir dir; // the other cases read the shared store as generated
        DatasetGenerator(tinyShop()).generate(dir.path());
        BusinessContext context(dir.path());
        // Each service call goes through services.call and is waited on with awaitResult; the
        // second argument is a callable that always returns true.
        ProtectedServices services(createLocalServices(context), [] { return true; });
        const QJsonObject product
            = awaitResult(services.call([](ServiceSet& s) { return s.products->getAllProducts(); })).at(5).toObject();
        const double balanceBefore = awaitResult(services.call([](ServiceSet& s) { return s.cash->getBalance(); }));
        const QJsonObject input { { QStringLiteral("payment_method"), QStringLiteral("CASH") },
            { QStringLiteral("items"),
                QJsonArray { QJsonObject { { QStringLiteral("product_id"), product.value(QStringLiteral("id")) },
                    { QStringLiteral("quantity"), 2 },
                    { QStringLiteral("selling_price"), product.value(QStringLiteral("selling_price")) },
                    { QStringLiteral("cost_price"), product.value(QStringLiteral("cost_price")) } } } } };
        // Two units at the product's own prices, paid in cash, with no customer.
        const QString id = awaitResult(services.call([input](ServiceSet& s) { return s.sales->createSale(input); }));

        const QJsonObject stored
            = awaitResult(services.call([id](ServiceSet& s) { return s.sales->getSaleById(id); })).toObject();
        // Records appended in newest-first order leave room in front for the repositories' inserts.
        const QJsonArray newest = awaitResult(services.call([](ServiceSet& s) { return s.sales->getAllSales(1); }));
        QCOMPARE(newest.size(), 1);
        QCOMPARE(newest.first().toObject().value(QStringLiteral("id")).toString(), id);
        QCOMPARE(context.store().webLoad(WebKeys::sales).first().toObject().value(QStringLiteral("id")).toString(), id);
        // With no tax or discount given, net_amount is exactly twice the selling price.
        QCOMPARE(stored.value(QStringLiteral("net_amount")).toDouble(),
            2 * product.value(QStringLiteral("selling_price")).toDouble());
        QCOMPARE(awaitResult(services.call([](ServiceSet& s) { return s.cash->getBalance(); })),
            balanceBefore + stored.value(QStringLiteral("net_amount")).toDouble());
        const QJsonObject after = awaitResult(services.call([product](ServiceSet& s) {
            return s.products->getProductById(product.value(QStringLiteral("id")).toString());
        })).toObject();
        QCOMPARE(after.value(QStringLiteral("stock_quantity")).toDouble(),
            product.value(QStringLiteral("stock_quantity")).toDouble() - 2);
        const QJsonArray outbox = context.store().webLoad(WebKeys::outboxOperations);
        // The generated outbox ends at 100, so the sale's operation is appended as 101 with the
        // sale id as entity_id.
        QCOMPARE(outbox.last().toObject().value(QStringLiteral("device_sequence")).toInteger(), 101);
        QCOMPARE(outbox.last().toObject().value(QStringLiteral("entity_id")).toString(), id);
    }

    // Every generated record has the fields and JSON types of one the repositories write.
    void recordsHaveTheRepositoriesShapes_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("optional");
        // Each optional list names fields that either side may lack, such as a product without
        // barcode or image, so their presence does not change the shape.
        QTest::newRow("products") << WebKeys::products
                                  << QStringList { QStringLiteral("barcode"), QStringLiteral("sku"),
                                         QStringLiteral("category_id"), QStringLiteral("supplier_id"),
                                         QStringLiteral("image_path") };
        QTest::newRow("customers") << WebKeys::customers
                                   << QStringList { QStringLiteral("phone"), QStringLiteral("note"),
                                          QStringLiteral("debt_balance") };
        QTest::newRow("sales") << WebKeys::sales
                               << QStringList { QStringLiteral("customer_id"), QStringLiteral("notes") };
        QTest::newRow("sale lines") << WebKeys::saleItems << QStringList {};
        QTest::newRow("stock movements") << WebKeys::inventoryLogs << QStringList {};
        QTest::newRow("sync operations") << WebKeys::outboxOperations << QStringList {};
        QTest::newRow("cash movements") << WebKeys::cashLedger << QStringList {};
    }

    void recordsHaveTheRepositoriesShapes()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, optional);

        // A fresh store filled through the real repositories with an opening cash adjustment, one
        // product, one customer and a one-unit cash sale gives the reference record for each
        // collection.
        TestDataDir realDir;
        BusinessContext real(realDir.path());
        ServiceSet services = createLocalServices(real);
        services.cash->adjust(QStringLiteral("opening"), 100, QString());
        const QString productId
            = services.products->createProduct({ { QStringLiteral("name"), QStringLiteral("Lait Candia 1L") },
                { QStringLiteral("barcode"), QStringLiteral("6130000000017") }, { QStringLiteral("cost_price"), 80 },
                { QStringLiteral("selling_price"), 100 }, { QStringLiteral("stock_quantity"), 50 } });
        const QString customerId
            = services.customers->createCustomer({ { QStringLiteral("name"), QStringLiteral("Karim") } });
        services.sales->createSale({ { QStringLiteral("payment_method"), QStringLiteral("CASH") },
            { QStringLiteral("customer_id"), customerId },
            { QStringLiteral("items"),
                QJsonArray { QJsonObject { { QStringLiteral("product_id"), productId },
                    { QStringLiteral("quantity"), 1 }, { QStringLiteral("selling_price"), 100 },
                    { QStringLiteral("cost_price"), 80 }, { QStringLiteral("original_unit_price"), 100 },
                    { QStringLiteral("product_price_revision"), 1 } } } } });

        // Cash movements are read through cashLedger().readWebCash() instead of webLoad, for the
        // reference and the generated store alike.
        const QJsonArray realRecords
            = key == WebKeys::cashLedger ? real.cashLedger().readWebCash() : real.store().webLoad(key);
        QVERIFY(!realRecords.isEmpty());
        // Appended collections end with the sale's record, the others start with it.
        const QJsonObject realRecord = key == WebKeys::outboxOperations || key == WebKeys::cashLedger
            ? realRecords.last().toObject()
            : realRecords.first().toObject();
        const TypeMap expected = shapeOf(realRecord, optional);

        // The generated records come from the shared shop built in initTestCase.
        BusinessContext generated(m_dir.path());
        const QJsonArray records
            = key == WebKeys::cashLedger ? generated.cashLedger().readWebCash() : generated.store().webLoad(key);
        QVERIFY(!records.isEmpty());
        int compared = 0;
        for (const QJsonValue& value : records) {
            const QJsonObject record = value.toObject();
            // The opening movement is skipped; only the other movements are held to the shape of
            // the sale's movement.
            if (key == WebKeys::cashLedger
                && record.value(QStringLiteral("kind")).toString() == QLatin1String("opening"))
                continue;
            const TypeMap shape = shapeOf(record, optional);
            // Stops at the first mismatching record and prints both shapes.
            if (shape != expected)
                QFAIL(
                    qPrintable(QStringLiteral("generated %1\n   written %2").arg(describe(shape), describe(expected))));
            ++compared;
        }
        // Fails a collection whose records were all skipped, which would otherwise pass without
        // any comparison.
        QVERIFY(compared > 0);
    }

    void cashMovementIdsFollowTheLedgerForm()
    {
        BusinessContext context(m_dir.path());
        // Ids read kind:source_id:0:amount_minor with kind sale or expense, a 36-character
        // lowercase hex-and-dash id, a literal 0 and a signed integer; for example
        // expense:<36-character id>:0:-1500 matches with amount_minor -1500.
        static const QRegularExpression form(QStringLiteral("^(sale|expense):([0-9a-f-]{36}):0:(-?[0-9]+)$"));
        for (const QJsonValue& value : context.cashLedger().readWebCash()) {
            const QJsonObject movement = value.toObject();
            // The opening movement has the id opening and is not held to the form.
            if (movement.value(QStringLiteral("id")).toString() == QLatin1String("opening"))
                continue;
            const QRegularExpressionMatch match = form.match(movement.value(QStringLiteral("id")).toString());
            QVERIFY2(match.hasMatch(), qPrintable(movement.value(QStringLiteral("id")).toString()));
            // The three captured parts must repeat the movement's own kind, source_id and
            // amount_minor.
            QCOMPARE(match.captured(1), movement.value(QStringLiteral("kind")).toString());
            QCOMPARE(match.captured(2), movement.value(QStringLiteral("source_id")).toString());
            QCOMPARE(match.captured(3).toLongLong(), movement.value(QStringLiteral("amount_minor")).toInteger());
        }
    }

    // Rows and one photo table: no collection is left as a whole text.
    void rowsLayoutStoresRecordsAndPhotosOnce()
    {
        // No entries row keeps a value, there is one collections row per key in kCollections, one
        // photos row per photo product, and no record body embeds image data.
        QCOMPARE(rawCount(m_dir.path(), "SELECT count(*) FROM entries WHERE value IS NOT NULL"), 0);
        QCOMPARE(rawCount(m_dir.path(), "SELECT count(*) FROM collections"), kCollections.size());
        QCOMPARE(rawCount(m_dir.path(), "SELECT count(*) FROM photos"), 3);
        QCOMPARE(rawCount(m_dir.path(), "SELECT count(*) FROM records WHERE instr(body, 'data:image') > 0"), 0);
    }

    // The legacy layout holds the same shop as whole texts; opening it converts it to what the
    // rows layout holds, operations aside, which keep their photos inline as older versions wrote them.
    void legacyLayoutHoldsTheSameShop()
    {
        // Both layouts are generated under the same fixed clock so their timestamps match; reset
        // afterwards so the rest of the run sees real time again.
        Clock::setFixed(1718000000000);
        TestDataDir rowsDir;
        TestDataDir legacyDir;
        DatasetGenerator(tinyShop(), DatasetLayout::Rows).generate(rowsDir.path());
        DatasetGenerator(tinyShop(), DatasetLayout::Legacy).generate(legacyDir.path());
        Clock::reset();

        // Before it is opened, the legacy file has no records or photos rows; each collection is
        // one entries value that starts as a JSON array text.
        QCOMPARE(rawCount(legacyDir.path(), "SELECT count(*) FROM records"), 0);
        QCOMPARE(rawCount(legacyDir.path(), "SELECT count(*) FROM photos"), 0);
        QCOMPARE(rawCount(legacyDir.path(), "SELECT count(*) FROM entries WHERE value LIKE '[%'"), kCollections.size());
        // Exactly one entries row, the outbox one, carries an inline JPEG data URI.
        QCOMPARE(rawCount(legacyDir.path(),
                     "SELECT count(*) FROM entries WHERE key = '@tillvane:outbox_operations:v1' "
                     "AND instr(value, 'data:image/jpeg;base64,') > 0"),
            1);

        BusinessContext rows(rowsDir.path());
        BusinessContext legacy(legacyDir.path());
        // The device id must match too, since operations and ids compared below depend on it.
        QCOMPARE(legacy.deviceIdentity().getDeviceId(), rows.deviceIdentity().getDeviceId());
        for (const QString& key : kCollections) {
            QJsonArray converted = legacy.store().webLoad(key);
            // Converted operations still carry their photos inline, so they are rewritten to the
            // by-reference form before comparing.
            if (key == WebKeys::outboxOperations) {
                for (qsizetype i = 0; i < converted.size(); ++i)
                    converted.replace(i, withPhotoByReference(converted.at(i).toObject()));
            }
            const QJsonArray expected = rows.store().webLoad(key);
            // An empty expected collection fails, so an equality between two empty arrays cannot
            // pass for a collection.
            QVERIFY2(!expected.isEmpty(), qPrintable(key));
            QVERIFY2(converted == expected, qPrintable(key));
        }
        // After the loads above, the legacy file holds the 3 photos as rows.
        QCOMPARE(rawCount(legacyDir.path(), "SELECT count(*) FROM photos"), 3);
    }
};

QTEST_GUILESS_MAIN(TestDatasetGenerator)
#include "tst_dataset_generator.moc"
