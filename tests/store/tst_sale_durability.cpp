// A sale is one durable commit: a till killed at any moment leaves either the whole sale (its
// lines, stock, movements, sync operation and cash) or no trace of it, and the shop opens again.
#include "features/cash/services/CashLedger.h"
#include "features/cash/services/CashRepository.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/products/services/ProductsRepository.h"
#include "features/sales/services/SalesRepository.h"
#include "services/ServiceSet.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <random>

namespace {

// Product seed row; price and cost are in whole currency units and are turned into minor units by
// minor() wherever totals are compared.
struct SeedProduct
{
    const char* name;
    double price;
    double cost;
};

// Names in sorted order: the sale writer sells the first three, 1, 2 and 3 of them.
const QList<SeedProduct> kProducts = { { "Amande Tilsa", 120.5, 80 }, { "Biscuit Morvane", 75.25, 50 },
    { "Cidre Olvar", 310, 200 }, { "Datte Quenna", 45.75, 30 } };
// Opening drawer balance in minor units; seedShop passes it to adjust() as 50000 / 100.0 = 500.0,
// and readShop must read it back as 50000.
const qint64 kOpeningMinor = 50000;

// Serialises an array or object to compact JSON so whole collections and single records can be
// compared as strings; any other value becomes an empty object.
QString compact(const QJsonValue& value)
{
    return QString::fromUtf8(value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

QString text(const QJsonObject& record, const char* field)
{
    return record.value(QLatin1String(field)).toString();
}

double number(const QJsonObject& record, const char* field)
{
    return record.value(QLatin1String(field)).toDouble();
}

// Rounds to the nearest minor unit so that doubles compare exactly, e.g. 75.25 becomes 7525 and
// 120.5 becomes 12050.
qint64 minor(double amount)
{
    return qRound64(amount * 100);
}

// Keeps every record whose string field equals value, in order; a field that is absent or not a
// string reads as an empty string.
QList<QJsonObject> where(const QList<QJsonObject>& records, const char* field, const QString& value)
{
    QList<QJsonObject> out;
    for (const QJsonObject& record : records) {
        if (text(record, field) == value)
            out.append(record);
    }
    return out;
}

// Converts the array to objects and filters them with the list overload.
QList<QJsonObject> where(const QJsonArray& records, const char* field, const QString& value)
{
    QList<QJsonObject> objects;
    for (const QJsonValue& record : records)
        objects.append(record.toObject());
    return where(objects, field, value);
}

// Returns the records added since seeding by dropping each one whose compact form matches any
// seeded record, so a new record identical to a seeded one would be dropped as well.
QList<QJsonObject> without(const QJsonArray& records, const QJsonArray& seeded)
{
    QSet<QString> known;
    for (const QJsonValue& record : seeded)
        known.insert(compact(record));
    QList<QJsonObject> out;
    for (const QJsonValue& record : records) {
        if (!known.contains(compact(record)))
            out.append(record.toObject());
    }
    return out;
}

// A shop with stock in every product, one customer and an opening balance in the drawer.
void seedShop(const QString& dataDir, double stock)
{
    // A fresh context opens the store for seeding only; it is destroyed on return, so later reads
    // must open their own.
    BusinessContext context(dataDir);
    const ServiceSet set = createLocalServices(context);
    for (const SeedProduct& product : kProducts)
        set.products->createProduct({ { QStringLiteral("name"), QString::fromUtf8(product.name) },
            { QStringLiteral("selling_price"), product.price }, { QStringLiteral("cost_price"), product.cost },
            { QStringLiteral("stock_quantity"), stock } });
    // The single customer is read back as customers.at(0) by the sale input and by the total_spent
    // check.
    set.customers->createCustomer({ { QStringLiteral("name"), QStringLiteral("Nadia Ferrane") } });
    // The amount goes in major units, 500.0 here, while the ledger is later read back in minor
    // units.
    set.cash->adjust(QStringLiteral("opening"), kOpeningMinor / 100.0, QStringLiteral("fond"));
}

// Everything a sale touches, read by a fresh opening of the store as a restarted till would.
struct ShopState
{
    // Raw store contents per collection, compared as compact JSON or filtered by field.
    QJsonArray sales, lines, movements, products, customers, outbox, ledger;
    qint64 balanceMinor = 0;
    // First row of SQLite's integrity_check, which reads "ok" when the database file is intact.
    QString integrity;

    // value(0) yields an empty object when no product has that name, so its fields read as empty
    // or zero.
    QJsonObject product(const QString& name) const { return where(products, "name", name).value(0); }
};

ShopState readShop(const QString& dataDir)
{
    // Opening a new context on the same directory reproduces what a restarted till sees after a
    // kill.
    BusinessContext context(dataDir);
    LocalStore& store = context.store();
    ShopState state;
    state.sales = store.webLoad(WebKeys::sales);
    state.lines = store.webLoad(WebKeys::saleItems);
    state.movements = store.webLoad(WebKeys::inventoryLogs);
    state.products = store.webLoad(WebKeys::products);
    state.customers = store.webLoad(WebKeys::customers);
    state.outbox = store.webLoad(WebKeys::outboxOperations);
    state.ledger = context.cashLedger().readWebCash();
    state.balanceMinor = context.cashLedger().balanceMinor();
    SqliteDatabase::Query check(store.database(), "PRAGMA integrity_check");
    // "no answer" stands in for an empty result so the comparison with "ok" fails with a readable
    // value.
    state.integrity = check.next() ? check.text(0) : QStringLiteral("no answer");
    return state;
}

// Largest device_sequence in the outbox, or 0 when it is empty, so the next operation is expected
// at that value plus one.
qint64 greatestSequence(const QJsonArray& outbox)
{
    qint64 greatest = 0;
    for (const QJsonValue& operation : outbox)
        greatest = std::max(greatest, static_cast<qint64>(number(operation.toObject(), "device_sequence")));
    return greatest;
}

// The sale the writer helper records: the first three products, 1, 2 and 3 of them, in cash.
QJsonObject writerSaleInput(const ShopState& shop, const QString& saleId)
{
    QJsonArray items;
    // Three lines with quantities 1, 2 and 3, matching what the writer helper sells, so a retry is
    // the same sale.
    for (int i = 0; i < 3; ++i) {
        const QJsonObject product = shop.product(QString::fromUtf8(kProducts.at(i).name));
        items.append(QJsonObject { { QStringLiteral("product_id"), product.value(QStringLiteral("id")) },
            { QStringLiteral("quantity"), i + 1 }, { QStringLiteral("selling_price"), kProducts.at(i).price },
            { QStringLiteral("cost_price"), kProducts.at(i).cost }, { QStringLiteral("item_discount"), 0 } });
    }
    // The sale id doubles as operation_id, so a retried createSale names the sale that may already
    // be stored.
    return { { QStringLiteral("operation_id"), saleId }, { QStringLiteral("payment_method"), QStringLiteral("CASH") },
        { QStringLiteral("customer_id"), shop.customers.at(0).toObject().value(QStringLiteral("id")) },
        { QStringLiteral("items"), items } };
}

// Amount due in minor units: 1 × 12050 + 2 × 7525 + 3 × 31000 = 120100.
qint64 writerSaleMinor()
{
    qint64 total = 0;
    for (int i = 0; i < 3; ++i)
        total += (i + 1) * minor(kProducts.at(i).price);
    return total;
}

// The writer's sale is in the shop exactly once, whole: lines, stock, movements, operation, cash.
void verifyWholeSale(const ShopState& seeded, const ShopState& now, const QString& saleId)
{
    const qint64 dueMinor = writerSaleMinor();
    // Exactly one sale more than at seeding, so a retry that duplicated the sale under another id
    // would fail here.
    QCOMPARE(now.sales.size(), seeded.sales.size() + 1);
    const QList<QJsonObject> sales = where(now.sales, "id", saleId);
    QCOMPARE(sales.size(), 1);
    QCOMPARE(minor(number(sales.first(), "net_amount")), dueMinor);
    QCOMPARE(text(sales.first(), "payment_method"), QStringLiteral("CASH"));

    const QList<QJsonObject> lines = where(now.lines, "sale_id", saleId);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(now.lines.size(), seeded.lines.size() + 3);
    // Movements have no seeded reference to filter on, so new ones are found by subtracting the
    // seeded set.
    const QList<QJsonObject> movements = without(now.movements, seeded.movements);
    QCOMPARE(movements.size(), 3);
    // Loops over all four products so the unsold fourth is checked too: its stock must stay at its
    // seeded value.
    for (int i = 0; i < kProducts.size(); ++i) {
        const QString name = QString::fromUtf8(kProducts.at(i).name);
        const QString productId = text(seeded.product(name), "id");
        const double sold = i < 3 ? i + 1 : 0;
        QCOMPARE(number(now.product(name), "stock_quantity"), number(seeded.product(name), "stock_quantity") - sold);
        if (sold == 0)
            continue;
        // Lines are looked up by product across the whole store, which relies on the seeded shop
        // having no sale lines.
        const QList<QJsonObject> line = where(now.lines, "product_id", productId);
        QCOMPARE(line.size(), 1);
        QCOMPARE(number(line.first(), "quantity"), sold);
        const QList<QJsonObject> movement = where(movements, "product_id", productId);
        QCOMPARE(movement.size(), 1);
        QCOMPARE(text(movement.first(), "change_type"), QStringLiteral("SALE"));
        QCOMPARE(text(movement.first(), "reference_id"), saleId);
        QCOMPARE(number(movement.first(), "quantity_change"), -sold);
    }

    const QList<QJsonObject> operations = without(now.outbox, seeded.outbox);
    QCOMPARE(operations.size(), 1);
    QCOMPARE(text(operations.first(), "entity_type"), QStringLiteral("sale"));
    QCOMPARE(text(operations.first(), "entity_id"), saleId);
    // The sale's operation must take the next device sequence with no gap, even after a lost
    // commit and its retry.
    QCOMPARE(static_cast<qint64>(number(operations.first(), "device_sequence")), greatestSequence(seeded.outbox) + 1);

    const QList<QJsonObject> cash = without(now.ledger, seeded.ledger);
    QCOMPARE(cash.size(), 1);
    QCOMPARE(text(cash.first(), "source_id"), saleId);
    // Cash ledger amounts are stored as integers in minor units and must equal the sale total
    // exactly.
    QCOMPARE(cash.first().value(QStringLiteral("amount_minor")).toInteger(), dueMinor);
    QCOMPARE(now.balanceMinor, seeded.balanceMinor + dueMinor);
    // The customer's total_spent, rounded to minor units, must grow by the sale total once.
    QCOMPARE(minor(number(now.customers.at(0).toObject(), "total_spent")),
        minor(number(seeded.customers.at(0).toObject(), "total_spent")) + dueMinor);
}

// Reads a directory from the environment; it returns the bare value when no name is given or the
// variable is unset, otherwise value/name.
QString binary(const char* variable, const QString& name = {})
{
    const QString value = qEnvironmentVariable(variable);
    return name.isEmpty() || value.isEmpty() ? value : value + u'/' + name;
}

// Sorts a copy and takes the element at size / 2: for 4 values that is the third smallest, for 3
// values the middle one.
qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Runs the writer helper until it freezes at the commit it was told to reach, kills it there
// and answers what its marker says: the sale id and the row changes of the frozen commit.
QList<QByteArray> killWriterAtCommit(const QStringList& arguments, const QString& marker)
{
    // Arguments are data directory, phase, marker path and an optional "delete"; the helper writes
    // the marker once it is frozen at the commit.
    QProcess writer;
    writer.start(binary("TILLVANE_TEST_BIN_DIR", QStringLiteral("helper_sale_writer")), arguments);
    if (!writer.waitForStarted(10000))
        return {};
    // Polls every 5 ms for up to 30 s; polling stops early if the writer exits before it writes
    // the marker.
    const QDeadlineTimer deadline(30000);
    while (!QFile::exists(marker) && writer.state() != QProcess::NotRunning && !deadline.hasExpired())
        QThread::msleep(5);
    // No marker means the writer exited or timed out before the commit. Its stderr is logged, and
    // the empty result fails the caller's two-field check.
    if (!QFile::exists(marker)) {
        qWarning("the writer never reached the commit: %s", writer.readAllStandardError().constData());
        writer.kill();
        writer.waitForFinished(10000);
        return {};
    }
    writer.kill();
    // The writer must die from the kill; a normal exit would mean it ran past the frozen commit.
    if (!writer.waitForFinished(10000) || writer.exitStatus() != QProcess::CrashExit)
        return {};
    QFile markerFile(marker);
    if (!markerFile.open(QIODevice::ReadOnly))
        return {};
    // The marker holds the sale id and the row-change count, separated by one space.
    return markerFile.readAll().split(' ');
}

} // namespace

class TestSaleDurability : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Both directories are needed: the helper for the commit tests and the CLI for the
        // random-kill test.
        QVERIFY2(!binary("TILLVANE_TEST_BIN_DIR").isEmpty(), "TILLVANE_TEST_BIN_DIR is not set");
        QVERIFY2(!binary("TILLVANE_CLI").isEmpty(), "TILLVANE_CLI is not set");
    }

    // The writer freezes at the sale's commit and is killed there. Both phases pick the commit
    // the same way, so "after" finding the whole sale proves "before" froze at that same commit.
    void killAtTheSaleCommit_data()
    {
        // Each row runs the whole test with the phase passed to the writer helper.
        QTest::addColumn<QString>("phase");
        QTest::newRow("inside the commit hook") << QStringLiteral("before");
        QTest::newRow("after COMMIT returned") << QStringLiteral("after");
    }

    void killAtTheSaleCommit()
    {
        QFETCH(QString, phase);
        TestDataDir dir;
        QTemporaryDir markerDir;
        // 40 units per product leaves enough stock for the sale of 1, 2 and 3 units.
        seedShop(dir.path(), 40);
        const ShopState seeded = readShop(dir.path());
        // The opening cash must already be committed before any kill is attempted.
        QCOMPARE(seeded.balanceMinor, kOpeningMinor);

        const QString marker = markerDir.filePath(QStringLiteral("marker"));
        const QList<QByteArray> fields = killWriterAtCommit({ dir.path(), phase, marker }, marker);
        // Anything but two fields means killWriterAtCommit failed, and fields.at(0) would
        // otherwise be out of range.
        QCOMPARE(fields.size(), 2);
        const QString saleId = QString::fromUtf8(fields.at(0));
        // The frozen commit carries the sale's row changes, not an earlier read-only commit.
        QVERIFY2(fields.at(1).toLongLong() > 0, fields.at(1).constData());

        const ShopState now = readShop(dir.path());
        QCOMPARE(now.integrity, QStringLiteral("ok"));
        // Killed inside the hook, no part of the sale may survive: every collection must be
        // byte-for-byte as seeded.
        if (phase == QLatin1String("before")) {
            QVERIFY(where(now.sales, "id", saleId).isEmpty());
            QCOMPARE(compact(now.sales), compact(seeded.sales));
            QCOMPARE(compact(now.lines), compact(seeded.lines));
            QCOMPARE(compact(now.products), compact(seeded.products));
            QCOMPARE(compact(now.movements), compact(seeded.movements));
            QCOMPARE(compact(now.customers), compact(seeded.customers));
            QCOMPARE(compact(now.outbox), compact(seeded.outbox));
            QCOMPARE(compact(now.ledger), compact(seeded.ledger));
            QCOMPARE(now.balanceMinor, seeded.balanceMinor);
        } else {
            verifyWholeSale(seeded, now, saleId);
            // QCOMPARE inside a helper only returns from that helper, so the test stops here
            // itself.
            if (QTest::currentTestFailed())
                return;
        }

        // The till retries the same sale after the restart: lost, it is recorded now, with the
        // sequence the lost commit would have had; kept, the retry changes nothing.
        {
            // The services are scoped so the store closes before readShop opens it again.
            BusinessContext context(dir.path());
            const ServiceSet set = createLocalServices(context);
            // The retry must answer with the same id in both phases, whether it records the sale
            // now or finds it already stored.
            QCOMPARE(set.sales->createSale(writerSaleInput(seeded, saleId)), saleId);
        }
        // Checked against the seeded state, so a second copy or a second sequence number after the
        // retry fails.
        verifyWholeSale(seeded, readShop(dir.path()), saleId);
    }

    // Many CLI sales, some killed at random moments: whatever was reported is there, and what
    // is there is whole and adds up.
    // A deletion killed at its commit: before it, the sale is whole and its stock still sold;
    // after it, the sale is gone and each product got its quantity back once. Deleting again after
    // the restart (the cashier's retry) puts nothing back twice.
    void killAtTheDeletionCommit_data() { killAtTheSaleCommit_data(); }

    // The helper records a sale and then freezes at the commit that deletes it.
    void killAtTheDeletionCommit()
    {
        QFETCH(QString, phase);
        TestDataDir dir;
        QTemporaryDir markerDir;
        seedShop(dir.path(), 40);
        const ShopState seeded = readShop(dir.path());

        const QString marker = markerDir.filePath(QStringLiteral("marker"));
        const QList<QByteArray> fields
            = killWriterAtCommit({ dir.path(), phase, marker, QStringLiteral("delete") }, marker);
        QCOMPARE(fields.size(), 2);
        const QString saleId = QString::fromUtf8(fields.at(0));

        const ShopState now = readShop(dir.path());
        QCOMPARE(now.integrity, QStringLiteral("ok"));
        if (phase == QLatin1String("before")) {
            // Killed before the deletion's commit, the sale must still be whole with its stock
            // sold.
            verifyWholeSale(seeded, now, saleId);
            if (QTest::currentTestFailed())
                return;
        } else {
            QVERIFY(where(now.sales, "id", saleId).isEmpty());
            QVERIFY(where(now.lines, "sale_id", saleId).isEmpty());
            // The sale's cash entry has been taken back out, so the drawer is at its seeded
            // balance.
            QCOMPARE(now.balanceMinor, seeded.balanceMinor);
        }
        // Every product, the unsold one included, must be at exactly its seeded stock, so stock
        // returned twice would show as a surplus.
        const auto stocksBack = [&](const ShopState& state) {
            for (const SeedProduct& product : kProducts) {
                const QString name = QString::fromUtf8(product.name);
                QCOMPARE(number(state.product(name), "stock_quantity"), number(seeded.product(name), "stock_quantity"));
            }
        };
        if (phase == QLatin1String("after"))
            stocksBack(now);

        {
            BusinessContext context(dir.path());
            // Deleting again after the restart: in the "after" phase the sale is already gone, and
            // this must not restore stock a second time.
            createLocalServices(context).sales->deleteSale(saleId);
        }
        const ShopState retried = readShop(dir.path());
        stocksBack(retried);
        QVERIFY(where(retried.sales, "id", saleId).isEmpty());
        QCOMPARE(retried.balanceMinor, seeded.balanceMinor);
    }

    void randomKillsOverCliSales()
    {
        QElapsedTimer elapsed;
        elapsed.start();
        TestDataDir dir;
        // 1000 units per product is enough for 200 runs that take at most one unit of each.
        seedShop(dir.path(), 1000);
        const ShopState seeded = readShop(dir.path());
        QStringList productIds;
        for (const SeedProduct& product : kProducts)
            productIds.append(text(seeded.product(QString::fromUtf8(product.name)), "id"));

        // What run i asked for, indexed by run number and matched to stored sales through their
        // notes.
        struct Run
        {
            QList<int> products;
            bool cash = false;
        };
        constexpr int kRuns = 200;
        // A fixed seed makes the sequence of products, payments and kill moments the same on every
        // run.
        std::mt19937 random(20240611);
        QList<Run> runs;
        QHash<QString, int> reported; // sale id -> run
        QList<qint64> completedMs;
        int killed = 0;
        int killedAfterAnswer = 0;
        for (int i = 0; i < kRuns; ++i) {
            Run run;
            QList<int> order = { 0, 1, 2, 3 };
            std::shuffle(order.begin(), order.end(), random);
            // A shuffled prefix of length 1 to 3 gives that many distinct products, one unit each.
            run.products = order.mid(0, 1 + static_cast<int>(random() % 3));
            run.cash = random() % 2 == 0;
            const bool kill = random() % 2 == 0;
            // Across the child's whole life: start-up, the sale's transaction, the answer, exit.
            const double moment = std::uniform_real_distribution<double>(0, 1.3)(random);
            runs.append(run);

            QJsonArray items;
            for (int index : run.products)
                items.append(QJsonObject { { QStringLiteral("product_id"), productIds.at(index) },
                    { QStringLiteral("quantity"), 1 }, { QStringLiteral("selling_price"), kProducts.at(index).price },
                    { QStringLiteral("cost_price"), kProducts.at(index).cost },
                    { QStringLiteral("item_discount"), 0 } });
            const QJsonObject input { { QStringLiteral("payment_method"),
                                          run.cash ? QStringLiteral("CASH") : QStringLiteral("CARD") },
                { QStringLiteral("notes"), QStringLiteral("run-%1").arg(i) }, { QStringLiteral("items"), items } };

            QProcess cli;
            QElapsedTimer clock;
            clock.start();
            cli.start(binary("TILLVANE_CLI"),
                { QStringLiteral("--data-dir"), dir.path(), QStringLiteral("call"), QStringLiteral("sales.createSale"),
                    QString::fromUtf8(QJsonDocument(QJsonArray { input }).toJson(QJsonDocument::Compact)) });
            // Killed before its exec, a child would only count as failing to start.
            QVERIFY2(cli.waitForStarted(10000), qPrintable(cli.errorString()));
            bool wasKilled = false;
            bool finished = false;
            if (kill) {
                // The kill delay scales the median duration of completed runs, or 60 ms before any
                // has completed; e.g. moment 0.5 with a median of 80 ms waits 40 ms.
                const int delayMs = static_cast<int>(moment * (completedMs.isEmpty() ? 60 : median(completedMs)));
                finished = cli.waitForFinished(delayMs);
                if (!finished) {
                    cli.kill();
                    wasKilled = true;
                    ++killed;
                }
            }
            // Runs that were not killed, or that finished within the delay, get up to 30 s to end.
            if (!finished)
                cli.waitForFinished(30000);
            QVERIFY2(cli.state() == QProcess::NotRunning, qPrintable(QStringLiteral("run %1 did not end").arg(i)));
            const QByteArray out = cli.readAllStandardOutput().trimmed();
            // Wrapping stdout in brackets lets a bare JSON string parse; empty or cut output gives
            // no string, so nothing is counted as reported.
            const QJsonValue answer = QJsonDocument::fromJson("[" + out + "]").array().at(0);
            if (!wasKilled) {
                // Only runs that ran to the end feed the median used for later kill delays.
                completedMs.append(clock.elapsed());
                // A run that was not killed must succeed and print the new sale id as a JSON
                // string.
                QVERIFY2(cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0 && answer.isString(),
                    qPrintable(QStringLiteral("run %1: %2 %3")
                                   .arg(i)
                                   .arg(QString::fromUtf8(out), QString::fromUtf8(cli.readAllStandardError()))));
            }
            // A child killed after printing its answer reported its sale all the same.
            if (answer.isString()) {
                reported.insert(answer.toString(), i);
                if (wasKilled)
                    ++killedAfterAnswer;
            }
        }

        const ShopState now = readShop(dir.path());
        QCOMPARE(now.integrity, QStringLiteral("ok"));
        // Seeding creates no sales, so every sale found afterwards came from one of the runs.
        QVERIFY(seeded.sales.isEmpty());

        QHash<QString, int> runOfSale;
        QSet<int> runsPresent;
        qint64 cashMinor = 0;
        QHash<QString, double> soldByProduct;
        for (const QJsonValue& value : now.sales) {
            const QJsonObject sale = value.toObject();
            const QString id = text(sale, "id");
            bool ok = false;
            // Strips the "run-" prefix, e.g. "run-17" gives 17; any other note fails the range
            // check below.
            const int runIndex = text(sale, "notes").mid(4).toInt(&ok);
            QVERIFY2(ok && runIndex >= 0 && runIndex < kRuns, qPrintable(compact(sale)));
            QVERIFY2(
                !runsPresent.contains(runIndex), qPrintable(QStringLiteral("run %1 recorded twice").arg(runIndex)));
            runsPresent.insert(runIndex);
            runOfSale.insert(id, runIndex);
            const Run& run = runs.at(runIndex);

            QCOMPARE(text(sale, "payment_method"), run.cash ? QStringLiteral("CASH") : QStringLiteral("CARD"));
            qint64 dueMinor = 0;
            QSet<QString> expectedProducts;
            for (int index : run.products) {
                dueMinor += minor(kProducts.at(index).price);
                expectedProducts.insert(productIds.at(index));
                // Counts units sold per product across kept sales, one per line, for the stock
                // balance check.
                soldByProduct[productIds.at(index)] += 1;
            }
            QCOMPARE(minor(number(sale, "net_amount")), dueMinor);
            if (run.cash)
                cashMinor += dueMinor;

            QSet<QString> lineProducts;
            for (const QJsonObject& line : where(now.lines, "sale_id", id)) {
                QCOMPARE(number(line, "quantity"), 1.0);
                lineProducts.insert(text(line, "product_id"));
            }
            // The count is checked as well as the set, so a repeated line for the same product is
            // caught.
            QCOMPARE(where(now.lines, "sale_id", id).size(), run.products.size());
            QCOMPARE(lineProducts, expectedProducts);

            const QList<QJsonObject> movements = where(now.movements, "reference_id", id);
            QCOMPARE(movements.size(), run.products.size());
            const QList<QJsonObject> operations = where(now.outbox, "entity_id", id);
            QCOMPARE(operations.size(), 1);
            QCOMPARE(text(operations.first(), "entity_type"), QStringLiteral("sale"));
            const QList<QJsonObject> cash = where(now.ledger, "source_id", id);
            // Card sales must leave no cash entry; cash sales exactly one, for the full amount.
            QCOMPARE(cash.size(), run.cash ? 1 : 0);
            if (run.cash)
                QCOMPARE(cash.first().value(QStringLiteral("amount_minor")).toInteger(), dueMinor);
        }

        // Each id a CLI printed, even one printed just before a kill, must be stored and belong to
        // the run that printed it.
        for (auto it = reported.constBegin(); it != reported.constEnd(); ++it) {
            QVERIFY2(
                runOfSale.contains(it.key()), qPrintable(QStringLiteral("reported sale %1 is missing").arg(it.key())));
            QCOMPARE(runOfSale.value(it.key()), it.value());
        }

        // Nothing belongs to a sale that is not there.
        for (const QJsonValue& line : now.lines)
            QVERIFY2(runOfSale.contains(text(line.toObject(), "sale_id")), qPrintable(compact(line.toObject())));
        // Every movement added since seeding must be a sale movement of a kept sale, so killed
        // runs leave none behind.
        const QList<QJsonObject> newMovements = without(now.movements, seeded.movements);
        for (const QJsonObject& movement : newMovements)
            QVERIFY2(text(movement, "change_type") == QLatin1String("SALE")
                    && runOfSale.contains(text(movement, "reference_id")),
                qPrintable(compact(movement)));
        const QList<QJsonObject> newOperations = without(now.outbox, seeded.outbox);
        // One new outbox operation per kept sale, so killed runs left no operation without its
        // sale.
        QCOMPARE(newOperations.size(), now.sales.size());
        const QList<QJsonObject> newCash = without(now.ledger, seeded.ledger);
        for (const QJsonObject& movement : newCash)
            QVERIFY2(runOfSale.contains(text(movement, "source_id")), qPrintable(compact(movement)));

        for (const QString& productId : productIds) {
            double movedSinceSeeding = 0;
            for (const QJsonObject& movement : newMovements) {
                if (text(movement, "product_id") == productId)
                    movedSinceSeeding += number(movement, "quantity_change");
            }
            const double seededStock = number(where(seeded.products, "id", productId).value(0), "stock_quantity");
            const double stock = number(where(now.products, "id", productId).value(0), "stock_quantity");
            // Stock must move by exactly the sum of the recorded movements, and, below, by the
            // units of the kept sales.
            QCOMPARE(stock - seededStock, movedSinceSeeding);
            QCOMPARE(seededStock - stock, soldByProduct.value(productId));
        }

        // The drawer grows by the total of the kept cash sales only.
        QCOMPARE(now.balanceMinor, seeded.balanceMinor + cashMinor);

        QList<qint64> sequences;
        for (const QJsonValue& operation : now.outbox)
            sequences.append(static_cast<qint64>(number(operation.toObject(), "device_sequence")));
        std::sort(sequences.begin(), sequences.end());
        // Sorted, the sequences of the whole outbox, seeding included, must read 1, 2, 3 and so
        // on, so a killed sale must not use up a number.
        for (qsizetype i = 0; i < sequences.size(); ++i)
            QCOMPARE(sequences.at(i), static_cast<qint64>(i + 1));

        // The counts show how the kills fell: sales kept without a report were killed after their
        // commit but before their answer was read.
        qInfo("%d runs: %d killed (%d after answering), %lld reported, %lld sales kept (%lld kept without a report); "
              "%lld ms",
            kRuns, killed, killedAfterAnswer, static_cast<long long>(reported.size()),
            static_cast<long long>(now.sales.size()), static_cast<long long>(now.sales.size() - reported.size()),
            static_cast<long long>(elapsed.elapsed()));
    }
};

// Runs the tests without a GUI application object, since they only use files, processes and the
// store.
QTEST_GUILESS_MAIN(TestSaleDurability)
#include "tst_sale_durability.moc"
