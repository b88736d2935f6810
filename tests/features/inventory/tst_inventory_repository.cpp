/*
 * Checks InventoryRepository against a LocalStore in a temporary data directory. Each test seeds
 * the products and inventory-log collections with webSave, calls the repository, and often calls
 * invalidateWebCache before reading back, so the checks see what reached storage and not a cached
 * copy. Clock is fixed wherever timestamps are compared, and one test changes the default QLocale;
 * cleanup resets both after every test. The helpers build records, collect ids in order, break a
 * stored collection, and declare expected warnings. The last test reaches the same repository
 * through the registered service operations, which take positional JSON arguments.
 */
#include "app/Clock.h"
#include "features/inventory/services/InventoryRepository.h"
#include "services/ServiceSet.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"
#include "wiring/ServiceOperations.h"
#include "wiring/operations/InventoryServiceOperations.h"

#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QtTest>

namespace {
// Builds a minimal product whose name equals its id, with updated_at 1; QJsonObject::insert
// replaces existing keys, so a field in extra overrides the default, e.g. extra {updated_at:
// 1700000000000} replaces the 1.
QJsonObject product(const QString& id, double stock, const QJsonObject& extra = {})
{
    QJsonObject record { { QStringLiteral("id"), id }, { QStringLiteral("name"), id },
        { QStringLiteral("stock_quantity"), stock }, { QStringLiteral("updated_at"), 1 } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        record.insert(it.key(), it.value());
    return record;
}

// Every movement is the same SALE of -1 from 2 to 1; only id, product and created_at vary, and
// created_at is what the ordering tests depend on.
QJsonObject movement(const QString& id, const QString& productId, qint64 createdAt)
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("product_id"), productId },
        { QStringLiteral("change_type"), QStringLiteral("SALE") }, { QStringLiteral("quantity_change"), -1 },
        { QStringLiteral("previous_stock"), 2 }, { QStringLiteral("new_stock"), 1 },
        { QStringLiteral("created_at"), createdAt } };
}

// Keeps array order, so comparing the result checks ordering as well as membership.
QStringList idsOf(const QJsonArray& records)
{
    QStringList ids;
    for (const QJsonValue& value : records)
        ids.append(value.toObject().value(QStringLiteral("id")).toString());
    return ids;
}

// Writes text that is not a JSON array straight into the underlying storage, bypassing webSave;
// the cache must be invalidated so the next webLoad parses the broken text instead of returning an
// earlier good copy.
void corrupt(LocalStore& store, const QString& key)
{
    store.storage().setItem(key, QStringLiteral("{not an array"));
    store.invalidateWebCache();
}

// Each call absorbs one matching warning, and QtTest fails the test if an expected warning is
// never emitted.
void expectLog(const char* pattern)
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QLatin1String(pattern)));
}
} // namespace

class TestInventoryRepository : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function, so a fixed time or the French locale set by one test cannot
    // leak into the next.
    void cleanup()
    {
        Clock::reset();
        QLocale::setDefault(QLocale::c());
    }

    // p1 goes from 5 to 5 + (-2) = 3 and takes the fixed clock as updated_at; p2 must be untouched
    // and the new movement must precede the older stored one.
    void createLogMovesStockAndPutsTheMovementFirst()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        const QJsonObject other = product(QStringLiteral("p2"), 9);
        store.webSave(WebKeys::products, { product(QStringLiteral("p1"), 5), other });
        store.webSave(WebKeys::inventoryLogs, { movement(QStringLiteral("old"), QStringLiteral("p2"), 10) });
        InventoryRepository inventory(store);
        Clock::setFixed(1700000000000);

        const QJsonObject created = inventory.createLog({ { QStringLiteral("product_id"), QStringLiteral("p1") },
            { QStringLiteral("change_type"), QStringLiteral("DAMAGED") }, { QStringLiteral("quantity_change"), -2 },
            { QStringLiteral("reference_id"), QStringLiteral("ret-1") },
            { QStringLiteral("note"), QStringLiteral("Endommagé") } });

        // Forces a reload from storage, proving the stock change and the log were persisted rather
        // than only cached.
        store.invalidateWebCache();
        const QJsonArray products = store.webLoad(WebKeys::products);
        // Index 0 is still p1, so the update rewrites the product in place without reordering the
        // collection.
        QCOMPARE(products.at(0).toObject(),
            product(QStringLiteral("p1"), 3, { { QStringLiteral("updated_at"), qint64(1700000000000) } }));
        QCOMPARE(products.at(1).toObject(), other);

        const QJsonArray logs = store.webLoad(WebKeys::inventoryLogs);
        QCOMPARE(idsOf(logs), (QStringList { created.value(QStringLiteral("id")).toString(), QStringLiteral("old") }));
        QVERIFY(!created.value(QStringLiteral("id")).toString().isEmpty());
        // The id is generated, so it is only checked for being non-empty; dropping it lets the
        // exact comparison prove every other field, and that no extra field was added.
        QJsonObject expected = created;
        expected.remove(QStringLiteral("id"));
        QCOMPARE(expected,
            (QJsonObject { { QStringLiteral("product_id"), QStringLiteral("p1") },
                { QStringLiteral("change_type"), QStringLiteral("DAMAGED") }, { QStringLiteral("quantity_change"), -2 },
                { QStringLiteral("previous_stock"), 5 }, { QStringLiteral("new_stock"), 3 },
                { QStringLiteral("reference_id"), QStringLiteral("ret-1") },
                { QStringLiteral("note"), QStringLiteral("Endommagé") },
                { QStringLiteral("created_at"), qint64(1700000000000) } }));
        QCOMPARE(logs.at(0).toObject(), created);
    }

    // A product id with no matching record counts as stock 0, so previous_stock is 0 and new_stock
    // is 0 + 4 = 4, and the products collection must stay exactly as seeded.
    void createLogForAMissingProductStillLogs()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        const QJsonArray products { product(QStringLiteral("p1"), 5) };
        store.webSave(WebKeys::products, products);
        InventoryRepository inventory(store);

        // reference_id given as null stays null; an absent note stays absent.
        const QJsonObject created = inventory.createLog({ { QStringLiteral("product_id"), QStringLiteral("gone") },
            { QStringLiteral("change_type"), QStringLiteral("ADJUSTMENT") }, { QStringLiteral("quantity_change"), 4 },
            { QStringLiteral("reference_id"), QJsonValue::Null } });

        QCOMPARE(created.value(QStringLiteral("previous_stock")), QJsonValue(0));
        QCOMPARE(created.value(QStringLiteral("new_stock")), QJsonValue(4));
        QVERIFY(created.value(QStringLiteral("reference_id")).isNull());
        QVERIFY(!created.contains(QStringLiteral("note")));
        store.invalidateWebCache();
        QCOMPARE(store.webLoad(WebKeys::products), products);
        QCOMPARE(store.webLoad(WebKeys::inventoryLogs), QJsonArray { created });
    }

    // One transaction: a movement that cannot be written leaves the stock as it was.
    void createLogStoresNothingWhenTheLogCannotBeWritten()
    {
        // The log collection is broken while products are valid, so the failure happens after the
        // stock would have been computed.
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        store.webSave(WebKeys::products, { product(QStringLiteral("p1"), 5) });
        corrupt(store, WebKeys::inventoryLogs);
        // The store's load warning is expected first, then the repository's own error message.
        expectLog("^webLoad failed for ");
        expectLog("^Error creating inventory log: ");
        InventoryRepository inventory(store);

        // failureOf captures what createLog throws; the stock must then still read 5, not 5 + 10 =
        // 15.
        const auto failure = failureOf([&] {
            inventory.createLog({ { QStringLiteral("product_id"), QStringLiteral("p1") },
                { QStringLiteral("change_type"), QStringLiteral("PURCHASE") },
                { QStringLiteral("quantity_change"), 10 } });
        });
        QCOMPARE(failureCode(failure), QStringLiteral("invalid_collection"));
        store.invalidateWebCache();
        QCOMPARE(
            store.webLoad(WebKeys::products).at(0).toObject().value(QStringLiteral("stock_quantity")), QJsonValue(5));
    }

    // Listing order comes from created_at descending, not storage order: "synced" (250) sorts
    // between a3 (300) and a1 (100), while the tied b2 and b1 (200) keep their stored order.
    void logsListNewestFirst()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        // "synced" was appended by a paired device with an older sale time; "b1" and "b2" share a time.
        store.webSave(WebKeys::inventoryLogs,
            { movement(QStringLiteral("a3"), QStringLiteral("a"), 300),
                movement(QStringLiteral("b2"), QStringLiteral("b"), 200),
                movement(QStringLiteral("b1"), QStringLiteral("b"), 200),
                movement(QStringLiteral("a1"), QStringLiteral("a"), 100),
                movement(QStringLiteral("synced"), QStringLiteral("a"), 250) });
        InventoryRepository inventory(store);

        QCOMPARE(idsOf(inventory.getProductLogs(QStringLiteral("a"))),
            (QStringList { QStringLiteral("a3"), QStringLiteral("synced"), QStringLiteral("a1") }));
        QCOMPARE(idsOf(inventory.getProductLogs(QStringLiteral("b"))),
            (QStringList { QStringLiteral("b2"), QStringLiteral("b1") }));
        QCOMPARE(inventory.getProductLogs(QStringLiteral("none")), QJsonArray());
        // Across all products the three newest are 300, 250 and the first of the 200 tie, b2; a
        // limit of 0 yields nothing.
        QCOMPARE(idsOf(inventory.getAllLogs(3)),
            (QStringList { QStringLiteral("a3"), QStringLiteral("synced"), QStringLiteral("b2") }));
        QCOMPARE(inventory.getAllLogs(0), QJsonArray());
    }

    // Sixty movements with created_at 0 to 59; the default limit keeps 50, from m59 down to m59 -
    // 49 = m10.
    void allLogsDefaultToTheFiftyNewest()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        QJsonArray logs;
        for (int i = 0; i < 60; ++i)
            logs.append(movement(QStringLiteral("m%1").arg(i), QStringLiteral("p"), i));
        store.webSave(WebKeys::inventoryLogs, logs);

        const QJsonArray newest = InventoryRepository(store).getAllLogs();
        QCOMPARE(newest.size(), 50);
        QCOMPARE(idsOf(newest).first(), QStringLiteral("m59"));
        QCOMPARE(idsOf(newest).last(), QStringLiteral("m10"));
    }

    // Per the rows, a product is low when tracked, active and 0 < stock <= threshold, where a
    // missing or zero min_stock_alert means 5; it is out when stock <= 0. For example 5 with
    // threshold 0 is low because 5 <= 5, 6 is not, and 4 with threshold 3 is not. stock_tracked
    // false or 0 hides the product from both lists, is_active false hides it, but a numeric
    // is_active 0 does not.
    void stockAlertLists_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<bool>("low");
        QTest::addColumn<bool>("out");
        // Builds a one-field object that product() merges over its defaults.
        const auto with = [](const char* key, const QJsonValue& value) {
            return QJsonObject { { QLatin1String(key), value } };
        };
        QTest::newRow("tracked when absent, under the default 5") << 3.0 << QJsonObject() << true << false;
        QTest::newRow("threshold 0 means 5, 5 is low") << 5.0 << with("min_stock_alert", 0) << true << false;
        QTest::newRow("above the default") << 6.0 << with("min_stock_alert", 0) << false << false;
        QTest::newRow("own threshold") << 8.0 << with("min_stock_alert", 10) << true << false;
        QTest::newRow("above its own threshold") << 4.0 << with("min_stock_alert", 3) << false << false;
        QTest::newRow("zero is out, not low") << 0.0 << QJsonObject() << false << true;
        QTest::newRow("negative is out") << -2.0 << QJsonObject() << false << true;
        QTest::newRow("fraction of a kilo") << 0.25 << QJsonObject() << true << false;
        QTest::newRow("untracked 0") << 0.0 << with("stock_tracked", 0) << false << false;
        QTest::newRow("untracked false") << 2.0 << with("stock_tracked", false) << false << false;
        QTest::newRow("tracked true") << 2.0 << with("stock_tracked", true) << true << false;
        QTest::newRow("archived low") << 2.0 << with("is_active", false) << false << false;
        QTest::newRow("archived out") << 0.0 << with("is_active", false) << false << false;
        QTest::newRow("is_active 0 still lists") << 0.0 << with("is_active", 0) << false << true;
    }

    // Each row seeds a single product, so every list has size 0 or 1.
    void stockAlertLists()
    {
        QFETCH(double, stock);
        QFETCH(QJsonObject, fields);
        QFETCH(bool, low);
        QFETCH(bool, out);
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        store.webSave(WebKeys::products, { product(QStringLiteral("p"), stock, fields) });
        InventoryRepository inventory(store);

        QCOMPARE(inventory.getLowStockProducts().size(), low ? 1 : 0);
        QCOMPARE(inventory.getOutOfStockProducts().size(), out ? 1 : 0);
    }

    // Low stock orders by quantity first: Lait and Sel (1) precede Pain (2.5) and Zèbre (4), with
    // the tie at 1 broken by name. The out list is not ordered by stock, since Épices at -1 is not
    // first; it follows name order, in which "eau" sorts among capitalised names and Épices sorts
    // with E.
    void alertListsAreOrdered()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        store.webSave(WebKeys::products,
            { product(QStringLiteral("Zèbre"), 4), product(QStringLiteral("eau"), 0),
                product(QStringLiteral("Lait"), 1), product(QStringLiteral("Épices"), -1),
                product(QStringLiteral("Pain"), 2.5), product(QStringLiteral("Beurre"), 0),
                product(QStringLiteral("Sel"), 1), product(QStringLiteral("Yaourt"), 0) });
        InventoryRepository inventory(store);
        // Set just before the queries; the expected name orders depend on locale-aware comparison,
        // and cleanup restores the C locale afterwards.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::Algeria));

        QCOMPARE(idsOf(inventory.getLowStockProducts()),
            (QStringList {
                QStringLiteral("Lait"), QStringLiteral("Sel"), QStringLiteral("Pain"), QStringLiteral("Zèbre") }));
        QCOMPARE(idsOf(inventory.getOutOfStockProducts()),
            (QStringList {
                QStringLiteral("Beurre"), QStringLiteral("eau"), QStringLiteral("Épices"), QStringLiteral("Yaourt") }));
    }

    // Both collections are broken, so each of the four reads fails, logs the store warning and
    // then its own message, and returns an empty array instead of throwing.
    void unreadableCollectionsGiveEmptyLists()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        InventoryRepository inventory(store);
        corrupt(store, WebKeys::inventoryLogs);
        corrupt(store, WebKeys::products);

        expectLog("^webLoad failed for ");
        expectLog("^Error fetching inventory logs: ");
        QCOMPARE(inventory.getProductLogs(QStringLiteral("p")), QJsonArray());
        expectLog("^webLoad failed for ");
        expectLog("^Error fetching all inventory logs: ");
        QCOMPARE(inventory.getAllLogs(), QJsonArray());
        expectLog("^webLoad failed for ");
        expectLog("^Error fetching low stock products: ");
        QCOMPARE(inventory.getLowStockProducts(), QJsonArray());
        expectLog("^webLoad failed for ");
        expectLog("^Error fetching out of stock products: ");
        QCOMPARE(inventory.getOutOfStockProducts(), QJsonArray());
    }

    // The registry maps operation names to callables taking the ServiceSet and positional
    // arguments; the call helper throws UsageError for an unknown name so a misspelt operation
    // fails loudly instead of passing silently.
    void operationsTakeTheirArgumentsInOrder()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        store.webSave(WebKeys::products, { product(QStringLiteral("p1"), 5), product(QStringLiteral("p2"), 1) });
        ServiceSet services;
        services.inventory = std::make_shared<InventoryRepository>(store);
        ServiceOperationRegistry registry;
        registerInventoryServiceOperations(registry);
        const auto call = [&](const char* name, const QJsonArray& arguments) {
            const ServiceOperation* operation = registry.find(QLatin1String(name));
            if (!operation)
                throw UsageError(QLatin1String(name));
            return (*operation)(services, OperationArguments(arguments));
        };

        // Distinct fixed times make p2's movement (2000) newer than p1's (1000), which the
        // getAllLogs call with limit 1 relies on.
        Clock::setFixed(1000);
        call("inventory.createLog",
            { QJsonObject { { QStringLiteral("product_id"), QStringLiteral("p1") },
                { QStringLiteral("change_type"), QStringLiteral("SALE") },
                { QStringLiteral("quantity_change"), -5 } } });
        Clock::setFixed(2000);
        call("inventory.createLog",
            { QJsonObject { { QStringLiteral("product_id"), QStringLiteral("p2") },
                { QStringLiteral("change_type"), QStringLiteral("SALE") },
                { QStringLiteral("quantity_change"), -1 } } });
        QCOMPARE(call("inventory.getProductLogs", { QStringLiteral("p1") }).toArray().size(), 1);
        QCOMPARE(call("inventory.getAllLogs", {}).toArray().size(), 2);
        QCOMPARE(call("inventory.getAllLogs", { 1 }).toArray().at(0).toObject().value(QStringLiteral("product_id")),
            QJsonValue(QStringLiteral("p2")));
        // Both sales empty their product: p1 5 - 5 = 0 and p2 1 - 1 = 0, so both are out, listed
        // by name, and the low list is empty.
        QCOMPARE(idsOf(call("inventory.getOutOfStockProducts", {}).toArray()),
            (QStringList { QStringLiteral("p1"), QStringLiteral("p2") }));
        QCOMPARE(call("inventory.getLowStockProducts", {}).toArray(), QJsonArray());

        // A string where the movement object belongs, and "ten" where the numeric limit belongs,
        // must each be rejected.
        QVERIFY(failureOf([&] { call("inventory.createLog", { QStringLiteral("p1") }); }));
        QVERIFY(failureOf([&] { call("inventory.getAllLogs", { QStringLiteral("ten") }); }));
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestInventoryRepository)
#include "tst_inventory_repository.moc"
