/*
 * Tests the barcode lookup at the till and the choice of a scanning camera. Each test builds a
 * Shop whose products live in a local store, and wraps its services in a gate that reads an atomic
 * flag. ProductScanService then resolves codes to found, multiple, not_found or duplicate results,
 * and awaitResult waits for each asynchronous answer. init fixes the clock and cleanup resets it,
 * so each debounce step is an exact millisecond offset from kStart. ScanCameraChoice is tested
 * with plain lists of camera descriptions.
 */
#include "app/Clock.h"
#include "features/pos/services/ProductScanService.h"
#include "features/pos/services/ScanCameraChoice.h"
#include "features/products/services/ProductsRepository.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "support/TestSupport.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QtTest>

#include <atomic>

namespace {

// Builds a QStringList from UTF-8 literals so that data rows can be written as brace lists.
QStringList texts(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

// Clock value that init fixes before every test; the debounce test moves the clock by millisecond
// offsets from it.
const qint64 kStart = 1717000000000;

// Only the name and barcode vary; prices and stock are the same for every product, so the barcode
// alone decides each scan's outcome.
QJsonObject product(const char* name, const char* barcode)
{
    return { { QStringLiteral("name"), QString::fromUtf8(name) },
        { QStringLiteral("barcode"), QString::fromUtf8(barcode) }, { QStringLiteral("cost_price"), 20 },
        { QStringLiteral("selling_price"), 30 }, { QStringLiteral("stock_quantity"), 10 } };
}

// A store with three products: one alone on its code, two sharing another.
struct Shop
{
    // The body runs after every member is built, so the products are added through a second local
    // service set on the same context that the gated services use.
    Shop()
    {
        ServiceSet set = createLocalServices(context);
        // Keeps the new product's id so that resolvesCodes can check which product a found scan
        // returned.
        water = set.products->createProduct(product("Eau minérale", "6130001001"));
        set.products->createProduct(product("Yaourt fraise", "6130001002"));
        // Shares its barcode with the product above, which is the source of the "multiple" result.
        set.products->createProduct(product("Yaourt pêche", "6130001002"));
    }

    // Members initialise in declaration order, and context needs dir.path(), so dir must stay
    // first.
    TestDataDir dir;
    BusinessContext context { dir.path() };
    // The gate's lambda reads this flag on every call, so a test can close the gate after the
    // service is built.
    std::atomic<bool> open { true };
    ProtectedServices services { createLocalServices(context), [this] { return open.load(); } };
    QString water;
};

// Runs one scan to completion and keeps only its status name.
QString statusOf(ProductScanService& service, const QString& code)
{
    return awaitResult(service.handle(code)).statusName();
}

} // namespace

class TestBarcodeScanning : public QObject
{
    Q_OBJECT

private slots:
    // A fixed clock makes debounce timing independent of real time; cleanup undoes it so no later
    // test inherits it.
    void init() { Clock::setFixed(kStart); }
    void cleanup() { Clock::reset(); }

    void normalizeTrims()
    {
        // Tabs and newlines are stripped as well as spaces.
        QCOMPARE(ProductScanService::normalize(QStringLiteral(" \t6130001001\n")), QStringLiteral("6130001001"));
    }

    void resolvesCodes()
    {
        Shop shop;
        ProductScanService service(shop.services);

        // The padded input is trimmed before lookup, so it matches the water's barcode exactly.
        const ProductScanResult found = awaitResult(service.handle(QStringLiteral("  6130001001 ")));
        QCOMPARE(found.statusName(), QStringLiteral("found"));
        QCOMPARE(found.product.value(QStringLiteral("id")).toString(), shop.water);

        // A shared barcode fills the products list instead of the single product field.
        const ProductScanResult multiple = awaitResult(service.handle(QStringLiteral("6130001002")));
        QCOMPARE(multiple.statusName(), QStringLiteral("multiple"));
        QCOMPARE(multiple.products.size(), 2);

        QCOMPARE(statusOf(service, QStringLiteral("6139999999")), QStringLiteral("not_found"));
        // A code that only begins a barcode is no match: scanners read whole codes.
        QCOMPARE(statusOf(service, QStringLiteral("613000100")), QStringLiteral("not_found"));
        // Input of only whitespace normalises to empty and is reported as not_found rather than as
        // a failure.
        QCOMPARE(statusOf(service, QStringLiteral("   ")), QStringLiteral("not_found"));
    }

    void repeatsWithinTheDebounceAreDuplicates()
    {
        Shop shop;
        ProductScanService service(shop.services);
        const QString code = QStringLiteral("6130001001");

        QCOMPARE(statusOf(service, code), QStringLiteral("found"));
        // One second after the first read.
        Clock::setFixed(kStart + 1000);
        // The padding is trimmed before the repeat check, so this read counts as the same code.
        QCOMPARE(statusOf(service, QStringLiteral(" 6130001001 ")), QStringLiteral("duplicate"));
        // The repeat pushed the window on: 1.4 s after it is still the same scan.
        Clock::setFixed(kStart + 2400);
        QCOMPARE(statusOf(service, code), QStringLiteral("duplicate"));
        // 1.5 s after the last read, the next one counts again.
        Clock::setFixed(kStart + 3900);
        QCOMPARE(statusOf(service, code), QStringLiteral("found"));
    }

    // The clock never moves here, so all three reads happen at the same instant.
    void anotherCodeBreaksTheRepeat()
    {
        Shop shop;
        ProductScanService service(shop.services);
        QCOMPARE(statusOf(service, QStringLiteral("6130001001")), QStringLiteral("found"));
        QCOMPARE(statusOf(service, QStringLiteral("6130001002")), QStringLiteral("multiple"));
        // The code in between replaced the remembered code, so this read is found again rather
        // than duplicate.
        QCOMPARE(statusOf(service, QStringLiteral("6130001001")), QStringLiteral("found"));
    }

    void closedGateFailsTheScan()
    {
        Shop shop;
        ProductScanService service(shop.services);
        // The gate is checked per call, so closing it after the service exists still blocks the
        // next scan.
        shop.open = false;
        // failureOf catches the exception thrown while waiting, and failureKey reads its message
        // key.
        const std::exception_ptr failure
            = failureOf([&] { awaitResult(service.handle(QStringLiteral("6130001001"))); });
        QCOMPARE(failureKey(failure), QStringLiteral("team.dataBlocked"));
    }

    void cameraLabels()
    {
        // Empty and blank descriptions get "Camera N", where N is the one-based position in the
        // list.
        QCOMPARE(ScanCameraChoice::labels({ QStringLiteral("Integrated Webcam"), QString(), QStringLiteral("  ") }),
            texts({ "Integrated Webcam", "Camera 2", "Camera 3" }));
    }

    void preferredCamera_data()
    {
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<int>("defaultIndex");
        QTest::addColumn<int>("expected");
        // With no cameras the result is -1 whatever the default index is.
        QTest::newRow("none") << QStringList() << -1 << -1;
        QTest::newRow("iriun in any case wins over the default")
            << texts({ "HD Webcam", "IRIUN Webcam", "USB Camera" }) << 0 << 1;
        QTest::newRow("default without iriun") << texts({ "HD Webcam", "USB Camera" }) << 1 << 1;
        QTest::newRow("first when no default") << texts({ "HD Webcam", "USB Camera" }) << -1 << 0;
        // A default index of 3 is out of range for one camera, so the first camera is chosen.
        QTest::newRow("default out of range") << texts({ "HD Webcam" }) << 3 << 0;
    }

    void preferredCamera()
    {
        QFETCH(QStringList, descriptions);
        QFETCH(int, defaultIndex);
        QFETCH(int, expected);
        QCOMPARE(ScanCameraChoice::preferredIndex(descriptions, defaultIndex), expected);
    }
};

// Runs without a GUI application object, since nothing here needs windows.
QTEST_GUILESS_MAIN(TestBarcodeScanning)
#include "tst_barcode_scanning.moc"
