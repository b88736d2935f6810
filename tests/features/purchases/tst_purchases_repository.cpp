/*
 * Tests that recording a purchase raises stock, sets the product's cost and writes the purchase,
 * its lines and stock movements, without moving cash or touching the outbox. They also check that
 * refusals write nothing, that a process killed during the commit leaves the purchase whole or
 * absent, that suppliers are listed, trimmed and deleted, and how purchases are ordered. Shop
 * wraps a BusinessContext and its services over a temporary directory. Its reopen() rebuilds both
 * on the same directory, so later checks read through a fresh context. Each test starts with a
 * fixed clock and French as the language.
 */
#include "app/AppError.h"
#include "app/Clock.h"
#include "app/JsonText.h"
#include "app/Translator.h"
#include "features/cash/services/CashRepository.h"
#include "features/purchases/services/PurchasesRepository.h"
#include "services/ServiceSet.h"
#include "store/LocalStore.h"
#include "store/SqliteDatabase.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Fixed clock value set before every test; created_at and updated_at written by the code under
// test are compared against it.
const qint64 kNow = 1760000000000;

// Stored product with selling price cost + 20 and updated_at 1, so a purchase's rewrite of
// updated_at to kNow shows up. Keys in extra are added or replace the defaults, e.g. sale_unit and
// sale_unit_factor.
QJsonObject product(const QString& id, double stock, double cost, const QJsonObject& extra = {})
{
    QJsonObject record { { QStringLiteral("id"), id }, { QStringLiteral("name"), id },
        { QStringLiteral("stock_quantity"), stock }, { QStringLiteral("cost_price"), cost },
        { QStringLiteral("selling_price"), cost + 20 }, { QStringLiteral("updated_at"), 1 } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        record.insert(it.key(), it.value());
    return record;
}

// Takes QJsonValue rather than numbers so refusal rows can pass text, null or Undefined in place
// of a quantity or cost.
QJsonObject line(const QJsonValue& productId, const QJsonValue& quantity, const QJsonValue& cost)
{
    return { { QStringLiteral("product_id"), productId }, { QStringLiteral("quantity"), quantity },
        { QStringLiteral("unit_cost_price"), cost } };
}

// Puts items under "items" and merges extra invoice fields such as supplier_id or notes.
QJsonObject invoice(const QJsonArray& items, const QJsonObject& extra = {})
{
    QJsonObject input { { QStringLiteral("items"), items } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        input.insert(it.key(), it.value());
    return input;
}

// A shop with the drawer wired in, opened again on the same directory by reopen().
class Shop
{
public:
    Shop() { open(); }
    // Members are destroyed in reverse declaration order, so without this line services would be
    // destroyed after m_context and m_dir; clearing it first releases the services while the
    // context still exists.
    ~Shop() { services = {}; }

    // Drops the services, then the context, and opens both again on the same directory. Anything
    // read afterwards must have reached storage rather than living in the old context.
    void reopen()
    {
        // Services go first, as in the destructor, because they were built from the context being
        // reset.
        services = {};
        m_context.reset();
        open();
    }
    LocalStore& store() { return m_context->store(); }
    // Linear search of the stored products by id; returns an empty object when none matches.
    QJsonObject productById(const QString& id)
    {
        for (const QJsonValue& value : store().webLoad(WebKeys::products)) {
            if (value.toObject().value(QStringLiteral("id")).toString() == id)
                return value.toObject();
        }
        return {};
    }
    // Everything a purchase may write, the drawer and the outbox included.
    QString fingerprint()
    {
        // Concatenates the JSON text of every key plus the cash balance. Two equal fingerprints
        // mean none of these was written in between.
        QString text;
        for (const QString& key : { WebKeys::products, WebKeys::purchases, WebKeys::purchaseItems,
                 WebKeys::inventoryLogs, WebKeys::suppliers, WebKeys::outboxOperations })
            text += jsonText(store().webLoad(key));
        return text + QString::number(services.cash->getBalance());
    }

    // Public so tests call the repositories directly; replaced on each reopen().
    ServiceSet services;

private:
    void open()
    {
        // The context must exist before createLocalServices builds the services from it.
        m_context = std::make_unique<BusinessContext>(m_dir.path());
        services = createLocalServices(*m_context);
    }

    // Created once per Shop and kept across reopen(), so every context opens the same path.
    TestDataDir m_dir;
    std::unique_ptr<BusinessContext> m_context;
};

} // namespace

class TestPurchasesRepository : public QObject
{
    Q_OBJECT

private slots:
    // The fixed clock makes timestamps predictable. French makes the stock-movement note equal the
    // French text checked below.
    void init()
    {
        Clock::setFixed(kNow);
        Translator::setLanguage(Language::French);
    }
    void cleanup() { Clock::reset(); }

    // Each row gives the stored product, the bought quantity and unit cost, and the expected stock
    // and purchase total. In the first row stock goes from 4 to 4 + 10 = 14 and the total is 10 ×
    // 95 = 950.
    void purchaseRestocksAndCostsTheProduct_data()
    {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("cost");
        QTest::addColumn<double>("newStock");
        QTest::addColumn<double>("total");

        QTest::newRow("10 at 95 onto 4 at 80") << product(QStringLiteral("p"), 4, 80) << 10.0 << 95.0 << 14.0 << 950.0;
        // Two cartons of 12 at 120 arrive as base units and the cost of one piece.
        QTest::newRow("2 cartons of 12 at 120") << product(QStringLiteral("p"), 0, 8,
            { { QStringLiteral("sale_unit"), QStringLiteral("carton") }, { QStringLiteral("sale_unit_factor"), 12 } })
                                                << 24.0 << 10.0 << 24.0 << 240.0;
        // Cost 0 is accepted and overwrites the cost of 50: stock 3 + 2 = 5, total 0.
        QTest::newRow("free goods set the cost to 0")
            << product(QStringLiteral("p"), 3, 50) << 2.0 << 0.0 << 5.0 << 0.0;
        // stock_tracked false does not stop the rise: 0 + 6 = 6, total 6 × 5 = 30.
        QTest::newRow("untracked stock still rises")
            << product(QStringLiteral("p"), 0, 5, { { QStringLiteral("stock_tracked"), false } }) << 6.0 << 5.0 << 6.0
            << 30.0;
        // A product with neither stock nor cost: stock 0 + 1.5 = 1.5, total 1.5 × 4 = 6. The
        // expected record gains cost_price and updated_at it never had.
        QTest::newRow("absent stock counts as 0") << QJsonObject { { QStringLiteral("id"), QStringLiteral("p") },
            { QStringLiteral("name"), QStringLiteral("p") } }
                                                  << 1.5 << 4.0 << 1.5 << 6.0;
        // Three tenths of a dinar: the total is 0.3, not 0.30000000000000004.
        QTest::newRow("no float residue in the total")
            << product(QStringLiteral("p"), 0, 1) << 3.0 << 0.1 << 3.0 << 0.3;
    }

    void purchaseRestocksAndCostsTheProduct()
    {
        QFETCH(QJsonObject, stored);
        QFETCH(double, quantity);
        QFETCH(double, cost);
        QFETCH(double, newStock);
        QFETCH(double, total);

        Shop shop;
        // Opens the drawer at 500 so the unchanged-balance check compares against a non-zero
        // amount.
        shop.services.cash->adjust(QStringLiteral("opening"), 500, QString());
        // A second product shows that only the bought product is rewritten.
        shop.store().webSave(WebKeys::products, { stored, product(QStringLiteral("other"), 7, 3) });
        const double balance = shop.services.cash->getBalance();
        const QJsonArray outbox = shop.store().webLoad(WebKeys::outboxOperations);

        // Notes made only of spaces count as blank, so the stored purchase has no notes field.
        const QString id = shop.services.purchases->createPurchase(invoice(
            { line(QStringLiteral("p"), quantity, cost) }, { { QStringLiteral("notes"), QStringLiteral("  ") } }));
        // All checks below read from disk through a fresh context.
        shop.reopen();

        // The expected product is the stored one with only stock, cost and updated_at changed, so
        // extra fields such as sale_unit or stock_tracked must survive as they were.
        QJsonObject expected = stored;
        expected.insert(QStringLiteral("stock_quantity"), newStock);
        expected.insert(QStringLiteral("cost_price"), cost);
        expected.insert(QStringLiteral("updated_at"), kNow);
        QCOMPARE(shop.productById(QStringLiteral("p")), expected);
        // The other product keeps even its updated_at of 1.
        QCOMPARE(shop.productById(QStringLiteral("other")), product(QStringLiteral("other"), 7, 3));

        const QJsonArray purchases = shop.services.purchases->getAllPurchases();
        QCOMPARE(purchases.size(), 1);
        // Walk-in supplier and blank notes: both fields absent.
        QCOMPARE(purchases.first().toObject(),
            (QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("total_cost"), total },
                { QStringLiteral("created_at"), kNow } }));
        // The line id is random, so it is taken out and only checked to be non-empty. The rest
        // must equal the input line plus purchase_id.
        const QJsonArray items = shop.store().webLoad(WebKeys::purchaseItems);
        QCOMPARE(items.size(), 1);
        QJsonObject item = items.first().toObject();
        QVERIFY(!item.take(QStringLiteral("id")).toString().isEmpty());
        QJsonObject expectedItem = line(QStringLiteral("p"), quantity, cost);
        expectedItem.insert(QStringLiteral("purchase_id"), id);
        QCOMPARE(item, expectedItem);

        // previous_stock is derived as newStock − quantity, e.g. 14 − 10 = 4 in the first row.
        const QJsonArray logs = shop.store().webLoad(WebKeys::inventoryLogs);
        QCOMPARE(logs.size(), 1);
        QJsonObject log = logs.first().toObject();
        QVERIFY(!log.take(QStringLiteral("id")).toString().isEmpty());
        QCOMPARE(log,
            (QJsonObject { { QStringLiteral("product_id"), QStringLiteral("p") },
                { QStringLiteral("change_type"), QStringLiteral("PURCHASE") },
                { QStringLiteral("quantity_change"), quantity },
                { QStringLiteral("previous_stock"), newStock - quantity }, { QStringLiteral("new_stock"), newStock },
                { QStringLiteral("reference_id"), id },
                { QStringLiteral("note"), QStringLiteral("Achat de marchandises") },
                { QStringLiteral("created_at"), kNow } }));

        // Buying moves no cash and sends nothing to paired devices.
        QCOMPARE(shop.services.cash->getBalance(), balance);
        QCOMPARE(shop.store().webLoad(WebKeys::outboxOperations), outbox);
    }

    // Three lines, two of them for the same product and one for a product that is not stored, on
    // top of an existing movement.
    void linesAddUpAndUnknownProductsAreStillLogged()
    {
        Shop shop;
        shop.store().webSave(WebKeys::products, { product(QStringLiteral("p"), 4, 80) });
        // An older movement shows where new movements are placed relative to existing ones.
        shop.store().webSave(WebKeys::inventoryLogs,
            { QJsonObject { { QStringLiteral("id"), QStringLiteral("old") },
                { QStringLiteral("product_id"), QStringLiteral("p") },
                { QStringLiteral("change_type"), QStringLiteral("SALE") }, { QStringLiteral("quantity_change"), -1 },
                { QStringLiteral("created_at"), 5 } } });
        // Set after the Shop is built, so the note follows the language at purchase time, not at
        // start-up.
        Translator::setLanguage(Language::Arabic);

        const QString id = shop.services.purchases->createPurchase(invoice(
            { line(QStringLiteral("p"), 2, 70), line(QStringLiteral("gone"), 3, 1), line(QStringLiteral("p"), 5, 90) },
            { { QStringLiteral("supplier_id"), QStringLiteral("s1") },
                { QStringLiteral("notes"), QStringLiteral("  Facture 12\nlivrée  ") } }));

        // Both lines of one product raise its stock; the later price is its cost.
        const QJsonObject bought = shop.productById(QStringLiteral("p"));
        // Stock 4 + 2 + 5 = 11.
        QCOMPARE(bought.value(QStringLiteral("stock_quantity")).toDouble(), 11.0);
        QCOMPARE(bought.value(QStringLiteral("cost_price")).toDouble(), 90.0);
        // The unknown product "gone" is logged but never created as a product.
        QCOMPARE(shop.store().webLoad(WebKeys::products).size(), 1);

        const QJsonObject purchase = shop.services.purchases->getAllPurchases().first().toObject();
        // 140 + 3 + 450 = 593; the unknown product's line still counts.
        QCOMPARE(purchase.value(QStringLiteral("total_cost")).toDouble(), 2 * 70 + 3 * 1 + 5 * 90.0);
        QCOMPARE(purchase.value(QStringLiteral("supplier_id")).toString(), QStringLiteral("s1"));
        // Notes are trimmed at both ends but keep the newline inside.
        QCOMPARE(purchase.value(QStringLiteral("notes")).toString(), QStringLiteral("Facture 12\nlivrée"));

        // Lines appended in order; movements at the front, the last line first.
        QStringList itemProducts;
        for (const QJsonValue& value : shop.store().webLoad(WebKeys::purchaseItems))
            itemProducts << value.toObject().value(QStringLiteral("product_id")).toString();
        QCOMPARE(itemProducts, (QStringList { QStringLiteral("p"), QStringLiteral("gone"), QStringLiteral("p") }));
        const QJsonArray logs = shop.store().webLoad(WebKeys::inventoryLogs);
        QCOMPARE(logs.size(), 4);
        const auto stockOf = [&](int index) {
            const QJsonObject log = logs.at(index).toObject();
            return QStringList { log.value(QStringLiteral("product_id")).toString(),
                QString::number(log.value(QStringLiteral("previous_stock")).toDouble()),
                QString::number(log.value(QStringLiteral("new_stock")).toDouble()) };
        };
        QCOMPARE(stockOf(0), (QStringList { QStringLiteral("p"), QStringLiteral("6"), QStringLiteral("11") }));
        // A product that is not stored is logged as starting from 0, so 0 → 3.
        QCOMPARE(stockOf(1), (QStringList { QStringLiteral("gone"), QStringLiteral("0"), QStringLiteral("3") }));
        // The first line for p moves 4 → 6, and index 0 then shows the second line moving 6 → 11.
        QCOMPARE(stockOf(2), (QStringList { QStringLiteral("p"), QStringLiteral("4"), QStringLiteral("6") }));
        QCOMPARE(logs.at(3).toObject().value(QStringLiteral("id")).toString(), QStringLiteral("old"));
        // The note is written in the language of the moment.
        QCOMPARE(logs.at(0).toObject().value(QStringLiteral("note")).toString(),
            Translator::translate(Language::Arabic, QStringLiteral("message394")));
        QCOMPARE(logs.at(0).toObject().value(QStringLiteral("reference_id")).toString(), id);
    }

    // Each row is an input that createPurchase must refuse, with the key of the expected failure.
    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QJsonObject>("input");
        QTest::addColumn<QString>("key");

        const QString p = QStringLiteral("p");
        QTest::newRow("no items") << invoice({}) << QStringLiteral("message391");
        // items given as a string is refused with the same key as an empty list.
        QTest::newRow("items not a list")
            << QJsonObject { { QStringLiteral("items"), QStringLiteral("x") } } << QStringLiteral("message391");
        // Quantity must be a positive JSON number: 0, negative, numeric text and absent are all
        // refused.
        QTest::newRow("quantity 0") << invoice({ line(p, 0, 5) }) << QStringLiteral("message392");
        QTest::newRow("quantity negative") << invoice({ line(p, -2, 5) }) << QStringLiteral("message392");
        QTest::newRow("quantity as text")
            << invoice({ line(p, QStringLiteral("3"), 5) }) << QStringLiteral("message392");
        QTest::newRow("quantity absent") << invoice({ line(p, QJsonValue::Undefined, 5) })
                                         << QStringLiteral("message392");
        // Cost may be 0 but not negative, text or null.
        QTest::newRow("cost negative") << invoice({ line(p, 1, -0.01) }) << QStringLiteral("message393");
        QTest::newRow("cost as text") << invoice({ line(p, 1, QStringLiteral("12")) }) << QStringLiteral("message393");
        QTest::newRow("cost null") << invoice({ line(p, 1, QJsonValue::Null) }) << QStringLiteral("message393");
        // Every quantity is checked before any cost.
        QTest::newRow("bad cost then bad quantity")
            << invoice({ line(p, 1, -1), line(p, 0, 1) }) << QStringLiteral("message392");
        // An empty product id is refused.
        QTest::newRow("no product") << invoice({ line(QString(), 1, 1) }) << QStringLiteral("message354");
        // The first line is acceptable alone; the failure only comes on the second, and the first
        // line's stock rise must not be kept either.
        QTest::newRow("stock beyond the limit on the second line")
            << invoice({ line(p, 10, 1), line(p, 1e9, 1) }) << QStringLiteral("input.quantityTooLarge");
    }

    void refusalsWriteNothing()
    {
        QFETCH(QJsonObject, input);
        QFETCH(QString, key);

        Shop shop;
        shop.store().webSave(WebKeys::products, { product(QStringLiteral("p"), 4, 80) });
        // Snapshot of every key a purchase can write, plus the cash balance.
        const QString before = shop.fingerprint();

        // failureOf runs the call and captures what it throws; failureKey reduces that to its
        // translation key.
        QCOMPARE(failureKey(failureOf([&] { shop.services.purchases->createPurchase(input); })), key);
        QCOMPARE(shop.fingerprint(), before);
        // Nothing half-written waits on disk either.
        shop.reopen();
        QCOMPARE(shop.fingerprint(), before);
    }

    // A process killed while the purchase commits (inside SQLite's commit hook) or right after it:
    // the next start finds the purchase absent or whole, never stock without its invoice.
    void aPurchaseKilledMidwayIsWholeOrAbsent_data()
    {
        // true kills the child inside the commit hook before the commit; false kills it right
        // after.
        QTest::addColumn<bool>("killedBeforeCommit");
        QTest::newRow("killed inside the commit") << true;
        QTest::newRow("killed right after it") << false;
    }

    void aPurchaseKilledMidwayIsWholeOrAbsent()
    {
        QFETCH(bool, killedBeforeCommit);
        // A bare directory rather than a Shop, because the child opens the database through
        // LocalStore alone.
        TestDataDir dir;
        {
            // Scoped so the seeding store is closed before the fork.
            LocalStore store(dir.databasePath());
            store.webSave(
                WebKeys::products, { product(QStringLiteral("p"), 4, 80), product(QStringLiteral("q"), 1, 5) });
        }
        // The child makes the purchase and dies; the parent then inspects what reached disk.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            LocalStore store(dir.databasePath());
            // Done before the probe is installed, so only the purchase's commit can trigger the
            // exit.
            store.ensureReady(); // its own start-up writes are not the purchase's
            // The probe is called with true before the commit and false after it; the matching
            // call ends the child with code 7. _exit skips destructors and atexit handlers, so the
            // process does no cleanup of its own.
            store.database().setCommitProbe([killedBeforeCommit](bool beforeCommit) {
                if (beforeCommit == killedBeforeCommit)
                    _exit(7);
            });
            PurchasesRepository(store).createPurchase(
                invoice({ line(QStringLiteral("p"), 10, 95), line(QStringLiteral("q"), 2, 6) }));
            // Reached only if the probe never fired; the parent's check for exit code 7 then
            // fails.
            _exit(0);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        // Exit code 7 proves the child died at the chosen point, not at the end.
        QCOMPARE(WEXITSTATUS(status), 7);

        LocalStore store(dir.databasePath());
        const qsizetype purchases = store.webLoad(WebKeys::purchases).size();
        const qsizetype items = store.webLoad(WebKeys::purchaseItems).size();
        const qsizetype logs = store.webLoad(WebKeys::inventoryLogs).size();
        const QJsonArray products = store.webLoad(WebKeys::products);
        const double stock = products.at(0).toObject().value(QStringLiteral("stock_quantity")).toDouble();
        const double otherStock = products.at(1).toObject().value(QStringLiteral("stock_quantity")).toDouble();
        // Before the commit nothing remains: no records, and stocks still 4 and 1. After it
        // everything remains: one purchase, two lines, two movements, and stocks 4 + 10 = 14 and 1
        // + 2 = 3.
        if (killedBeforeCommit) {
            QCOMPARE(QList<qsizetype>({ purchases, items, logs }), QList<qsizetype>({ 0, 0, 0 }));
            QCOMPARE(QList<double>({ stock, otherStock }), QList<double>({ 4, 1 }));
        } else {
            QCOMPARE(QList<qsizetype>({ purchases, items, logs }), QList<qsizetype>({ 1, 2, 2 }));
            QCOMPARE(QList<double>({ stock, otherStock }), QList<double>({ 14, 3 }));
        }
    }

    void suppliersAreAPlainList()
    {
        // Names and phones are trimmed, and a phone of only spaces is stored as absent.
        Shop shop;
        const QString first
            = shop.services.purchases->createSupplier({ { QStringLiteral("name"), QStringLiteral("  Grossiste Amal ") },
                { QStringLiteral("phone"), QStringLiteral("  ") } });
        // Moves the clock so the second supplier is newer; the list puts it first.
        Clock::setFixed(kNow + 1000);
        const QString second
            = shop.services.purchases->createSupplier({ { QStringLiteral("name"), QStringLiteral("El Nour") },
                { QStringLiteral("phone"), QStringLiteral(" 0550 12 ") } });

        const QJsonArray suppliers = shop.services.purchases->getAllSuppliers();
        QCOMPARE(suppliers.size(), 2);
        QCOMPARE(suppliers.at(0).toObject(),
            (QJsonObject { { QStringLiteral("id"), second }, { QStringLiteral("name"), QStringLiteral("El Nour") },
                { QStringLiteral("phone"), QStringLiteral("0550 12") }, { QStringLiteral("balance_due"), 0 },
                { QStringLiteral("created_at"), kNow + 1000 } }));
        QCOMPARE(suppliers.at(1).toObject(),
            (QJsonObject { { QStringLiteral("id"), first },
                { QStringLiteral("name"), QStringLiteral("Grossiste Amal") }, { QStringLiteral("balance_due"), 0 },
                { QStringLiteral("created_at"), kNow } }));

        // A blank, null or missing name is refused with the same key.
        for (const QJsonValue& name :
            { QJsonValue(QStringLiteral("   ")), QJsonValue(QJsonValue::Null), QJsonValue(QJsonValue::Undefined) }) {
            QJsonObject input { { QStringLiteral("phone"), QStringLiteral("05") } };
            if (!name.isUndefined())
                input.insert(QStringLiteral("name"), name);
            QCOMPARE(failureKey(failureOf([&] { shop.services.purchases->createSupplier(input); })),
                QStringLiteral("message390"));
        }

        // A deleted supplier's purchases keep pointing at it.
        shop.store().webSave(WebKeys::products, { product(QStringLiteral("p"), 0, 1) });
        shop.services.purchases->createPurchase(
            invoice({ line(QStringLiteral("p"), 1, 1) }, { { QStringLiteral("supplier_id"), second } }));
        shop.services.purchases->deleteSupplier(second);
        shop.reopen();
        QCOMPARE(shop.services.purchases->getAllSuppliers().size(), 1);
        QCOMPARE(shop.services.purchases->getAllPurchases()
                     .first()
                     .toObject()
                     .value(QStringLiteral("supplier_id"))
                     .toString(),
            second);
    }

    // Three purchases stamped kNow, kNow + 5 and kNow + 2 list as the second, third and first
    // created: by created_at, newest first, not by insertion order.
    void purchasesListNewestFirstAndFailedReadsAreEmpty()
    {
        Shop shop;
        shop.store().webSave(WebKeys::products, { product(QStringLiteral("p"), 0, 1) });
        QStringList created;
        for (qint64 at : { kNow, kNow + 5, kNow + 2 }) {
            Clock::setFixed(at);
            created << shop.services.purchases->createPurchase(invoice({ line(QStringLiteral("p"), 1, 1) }));
        }
        QStringList listed;
        for (const QJsonValue& value : shop.services.purchases->getAllPurchases())
            listed << value.toObject().value(QStringLiteral("id")).toString();
        QCOMPARE(listed, (QStringList { created.at(1), created.at(2), created.at(0) }));

        // Writes unparsable text under the suppliers key, bypassing LocalStore's own writes.
        shop.store().storage().setItem(WebKeys::suppliers, QStringLiteral("{not an array"));
        // Without this the cached suppliers would be returned and the corrupt text never read.
        shop.store().invalidateWebCache();
        // The failed read logs a warning and yields an empty list instead of throwing.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error fetching suppliers:")));
        QCOMPARE(shop.services.purchases->getAllSuppliers(), QJsonArray());
    }
};

QTEST_GUILESS_MAIN(TestPurchasesRepository)
#include "tst_purchases_repository.moc"
