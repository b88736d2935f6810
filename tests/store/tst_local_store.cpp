/*
 * Tests LocalStore, mostly on a fresh TestDataDir each: data goes in through webSave,
 * webSaveBatch, the storage() key interface, transaction() or raw SqliteDatabase calls, and comes
 * back through webLoad, getItem, getAllKeys and the database's entry and kv tables, to check both
 * answers and where the data lands. FailingObserver, attached with setCashSourceObserver, makes
 * the write of one chosen key throw, so the rollback and cache-dropping tests can fail a batch or
 * transaction midway. RecordingRecoveryHost, attached with setRecoveryCopyHost, records the order
 * of recover and save calls and can place a restore journal during recovery. Journal tests leave
 * restore and batch journals by hand, then check how the next call applies them, in which order,
 * and how malformed ones fail.
 */
#include "app/CodeError.h"
#include "app/JsonText.h"
#include "features/cash/services/CashLedger.h"
#include "store/CashSourceObserver.h"
#include "store/LocalStore.h"
#include "store/PhotoStore.h"
#include "store/RecordFields.h"
#include "store/RecoveryCopyHost.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"
#include "wiring/BusinessContext.h"

#include <QJsonObject>
#include <QSemaphore>
#include <QtConcurrent>
#include <QtTest>

namespace {

// Builds objects holding only an integer id, in the order given: records({ 1, 2 }) is
// [{"id":1},{"id":2}], the shape most comparisons use.
QJsonArray records(std::initializer_list<int> ids)
{
    QJsonArray out;
    for (int id : ids)
        out.append(QJsonObject { { QStringLiteral("id"), id } });
    return out;
}

// Fails the write of one chosen key, as a full disk or a broken ledger would: it watches every
// key, so it is told about each write before it is stored.
class FailingObserver : public CashSourceObserver
{
public:
    // The key whose write throws; clearing it lets the next write through, as the batch failure
    // test does before retrying.
    QString failKey;
    QStringList offered;
    // Claiming every key as a cash source makes the store call both hooks below for every key
    // written.
    bool isCashSource(const QString&) const override { return true; }
    // The throw happens inside the store's write, so the whole transaction or batch must roll
    // back; tests read the code back with failureCode.
    void sourceReplacing(StoreTransaction&, const QString& key, const QJsonArray&, const QJsonArray&) override
    {
        offered.append(key);
        if (key == failKey)
            throw CodeError(QStringLiteral("backup_storage_failed"), QStringLiteral("disk full"));
    }
    void sourceRecordChanging(StoreTransaction&, const QString& key, const QJsonObject*, const QJsonObject*) override
    {
        offered.append(key);
        if (key == failKey)
            throw CodeError(QStringLiteral("backup_storage_failed"), QStringLiteral("disk full"));
    }
    // Replays nothing, so attaching this observer adds no movements of its own.
    void replayMovement(StoreTransaction&, const QJsonObject&) override { }
};

// Two products built with the same photo let the photo test check that one blob is stored for
// both.
QJsonObject product(const QString& id, const QString& photo)
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("name"), QStringLiteral("Yaourt Tassili") },
        { QStringLiteral("image_path"), photo } };
}

// Records "recover" and "save" in call order; onRecover runs inside recoverWindowsData, so a test
// can put a journal in place at the exact moment recovery runs.
class RecordingRecoveryHost : public RecoveryCopyHost
{
public:
    QStringList calls;
    std::function<void()> onRecover;
    void recoverWindowsData() override
    {
        calls.append(QStringLiteral("recover"));
        if (onRecover)
            onRecover();
    }
    void saveWindowsRecovery() override { calls.append(QStringLiteral("save")); }
};

} // namespace

class TestLocalStore : public QObject
{
    Q_OBJECT

private slots:
    // The first load of a key never written returns an empty array and caches it; the setItem
    // below must drop that cached empty value.
    void unwrittenKeyLoadsEmptyAndCaches()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        QCOMPARE(store.webLoad(WebKeys::products), QJsonArray());
        // A value written through the key interface is seen at once: the cached copy goes.
        store.storage().setItem(WebKeys::products, jsonText(records({ 1 })));
        QCOMPARE(store.webLoad(WebKeys::products), records({ 1 }));
    }

    // Writes a business key, a non-business key and a clear, closes the store by leaving scope,
    // and checks all three after reopening.
    void saveLoadClearAcrossReopen()
    {
        TestDataDir dir;
        {
            LocalStore store(dir.databasePath());
            store.webSave(WebKeys::sales, records({ 1, 2 }));
            store.webSave(QStringLiteral("@tillvane:work_sessions:v1"), records({ 9 }));
            store.webClear(WebKeys::customers);
        }
        LocalStore reopened(dir.databasePath());
        QCOMPARE(reopened.webLoad(WebKeys::sales), records({ 1, 2 }));
        QCOMPARE(reopened.webLoad(QStringLiteral("@tillvane:work_sessions:v1")), records({ 9 }));
        // webClear stores an empty array rather than removing the key, so getItem returns "[]" and
        // not nullopt.
        QCOMPARE(reopened.storage().getItem(WebKeys::customers), std::optional<QString>(QStringLiteral("[]")));
        // Attendance is not a business key: it lives in the key-value table.
        QVERIFY(reopened.database().kvGet(QStringLiteral("@tillvane:work_sessions:v1")).has_value());
        // Rows, not a whole text.
        QCOMPARE(reopened.database().entryGet(WebKeys::sales).state, SqliteDatabase::EntryState::Absent);
        // getItem rebuilds the whole text from the rows, equal to jsonText of the array that was
        // saved.
        QCOMPARE(*reopened.storage().getItem(WebKeys::sales), jsonText(records({ 1, 2 })));
    }

    // Two LocalStore objects on one file stand for two processes; the program's cache must notice
    // the other connection's writes, both whole saves and record inserts made inside a
    // transaction.
    void anotherProcessWritingIsNoticed()
    {
        TestDataDir dir;
        LocalStore program(dir.databasePath());
        LocalStore commandLine(dir.databasePath()); // a second connection, as the CLI beside the program
        program.webSave(WebKeys::products, records({ 1 }));
        QCOMPARE(program.webLoad(WebKeys::products), records({ 1 })); // cached
        commandLine.webSave(WebKeys::products, records({ 1, 2 }));
        QCOMPARE(program.webLoad(WebKeys::products), records({ 1, 2 }));
        commandLine.transaction([](StoreTransaction& transaction) {
            transaction.insertFront(WebKeys::products, QJsonObject { { QStringLiteral("id"), 0 } });
        });
        program.transaction([](StoreTransaction& transaction) {
            QVERIFY(transaction.find(WebKeys::products, QStringLiteral("0")).has_value());
        });
        // The record the other connection inserted at the front comes first, giving 0, 1, 2.
        QCOMPARE(program.webLoad(WebKeys::products), records({ 0, 1, 2 }));
    }

    // Trace: the save gives [2], insertFront 1 gives [1,2], insertBack 3 gives [1,2,3],
    // insertFront 0 gives [0,1,2,3]; the final save swaps 2 for 9, and the order must hold after
    // reopening.
    void recordOrderSurvivesReopen()
    {
        TestDataDir dir;
        {
            LocalStore store(dir.databasePath());
            store.webSave(WebKeys::sales, records({ 2 }));
            store.transaction([](StoreTransaction& transaction) {
                transaction.insertFront(WebKeys::sales, QJsonObject { { QStringLiteral("id"), 1 } });
                transaction.insertBack(WebKeys::sales, QJsonObject { { QStringLiteral("id"), 3 } });
                transaction.insertFront(WebKeys::sales, QJsonObject { { QStringLiteral("id"), 0 } });
            });
            // A whole write that changes one record in the middle keeps the rest in place.
            store.webSave(WebKeys::sales, records({ 0, 1, 9, 3 }));
        }
        LocalStore reopened(dir.databasePath());
        QCOMPARE(reopened.webLoad(WebKeys::sales), records({ 0, 1, 9, 3 }));
        QCOMPARE(*reopened.storage().getItem(WebKeys::sales), jsonText(records({ 0, 1, 9, 3 })));
    }

    // Preferences and held bills have the same shape as business keys yet are refused, so routing
    // checks names and not the shape alone; the rows also refuse a key without a version, one with
    // text after the version, and another prefix, while a two-digit version is accepted.
    void routingOfBusinessKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("business");
        QTest::newRow("products") << QStringLiteral("@tillvane:products:v1") << true;
        QTest::newRow("cash ledger") << QStringLiteral("@tillvane:cash-ledger:v1") << true;
        QTest::newRow("batch journal v12") << QStringLiteral("@tillvane:storage-batch:v12") << true;
        QTest::newRow("digital state") << QStringLiteral("@tillvane:digital_state:v1") << true;
        QTest::newRow("preferences") << QStringLiteral("@tillvane:preferences:v1") << false;
        QTest::newRow("work sessions") << QStringLiteral("@tillvane:work_sessions:v1") << false;
        QTest::newRow("no version") << QStringLiteral("@tillvane:products") << false;
        QTest::newRow("suffix") << QStringLiteral("@tillvane:products:v1x") << false;
        QTest::newRow("other prefix") << QStringLiteral("tillvane_partners") << false;
        QTest::newRow("held bills") << QStringLiteral("@tillvane:held_bills:v1") << false;
    }

    // Business keys must stay out of the kv table and others must go into it; either way getItem
    // and getAllKeys answer the same.
    void routingOfBusinessKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, business);
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        store.storage().setItem(key, QStringLiteral("[]"));
        QCOMPARE(store.database().kvGet(key).has_value(), !business);
        QCOMPARE(store.storage().getItem(key), std::optional<QString>(QStringLiteral("[]")));
        QVERIFY(store.storage().getAllKeys().contains(key));
    }

    // A copy written straight into the kv table is still read by webLoad and listed by getAllKeys;
    // the next webSave moves it into business storage and removes the kv row.
    void oldKeyValueCopyIsReadThenMovedOnSave()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        store.database().kvSet(WebKeys::customers, jsonText(records({ 5 })));
        QCOMPARE(store.webLoad(WebKeys::customers), records({ 5 }));
        QVERIFY(store.storage().getAllKeys().contains(WebKeys::customers));

        store.webSave(WebKeys::customers, records({ 5, 6 }));
        QVERIFY(!store.database().kvGet(WebKeys::customers).has_value());
        QCOMPARE(*store.storage().getItem(WebKeys::customers), jsonText(records({ 5, 6 })));
    }

    // removeItem leaves a tombstone in entries; a kv copy written after it must stay hidden from
    // getItem, getAllKeys and webLoad, the last giving an empty array.
    void tombstoneHidesKeyValueCopy()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        store.storage().setItem(WebKeys::expenses, QStringLiteral("[]"));
        store.storage().removeItem(WebKeys::expenses);
        // An old copy that reappears underneath must stay hidden.
        store.database().kvSet(WebKeys::expenses, jsonText(records({ 1 })));
        QCOMPARE(store.database().entryGet(WebKeys::expenses).state, SqliteDatabase::EntryState::Tombstone);
        QVERIFY(!store.storage().getItem(WebKeys::expenses).has_value());
        QVERIFY(!store.storage().getAllKeys().contains(WebKeys::expenses));
        QCOMPARE(store.webLoad(WebKeys::expenses), QJsonArray());
    }

    // A business key given a non-string JSON value fails with backup_invalid and stores nothing,
    // while a non-business key takes a string value as its text.
    void nonStringBusinessValueIsRefused()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        const auto failure = failureOf([&] { store.storage().setItemValue(WebKeys::products, QJsonArray()); });
        QCOMPARE(failureCode(failure), QStringLiteral("backup_invalid"));
        QVERIFY(!store.storage().getItem(WebKeys::products).has_value());
        store.storage().setItemValue(QStringLiteral("tillvane_receipt_footer"), QJsonValue(QStringLiteral("Merci")));
        QCOMPARE(*store.storage().getItem(QStringLiteral("tillvane_receipt_footer")), QStringLiteral("Merci"));
    }

    // commitCount is read after ensureReady so readiness work is not counted; two pairs must then
    // cost exactly one commit and leave no batch journal.
    void batchWritesEveryPairInOneCommit()
    {
        TestDataDir dir;
        RecordingRecoveryHost recovery;
        LocalStore store(dir.databasePath());
        store.setRecoveryCopyHost(&recovery);
        store.ensureReady();
        const qint64 commits = store.database().commitCount();
        QJsonArray sales = records({ 1 });
        store.webSaveBatch({ { WebKeys::sales, sales }, { WebKeys::saleItems, records({ 10, 11 }) } });
        QCOMPARE(store.database().commitCount(), commits + 1);
        sales.append(QJsonObject { { QStringLiteral("id"), 2 } }); // the caller's later change reaches nothing
        QCOMPARE(store.webLoad(WebKeys::sales), records({ 1 }));
        QCOMPARE(store.webLoad(WebKeys::saleItems), records({ 10, 11 }));
        QVERIFY(!store.storage().getItem(WebKeys::storageBatchJournal).has_value());
        // With the host attached before readiness, the calls recorded are exactly one recover
        // followed by two saves.
        QCOMPARE(recovery.calls,
            (QStringList { QStringLiteral("recover"), QStringLiteral("save"), QStringLiteral("save") }));
    }

    // Saves and a load first prime the cache; the batch then fails at inventoryLogs, the third of
    // four pairs, so the two pairs already handled must roll back to [1] and the fourth must never
    // be stored.
    void failureOnTheThirdPairStoresNothingAndDropsCaches()
    {
        TestDataDir dir;
        FailingObserver failing;
        LocalStore store(dir.databasePath());
        store.setCashSourceObserver(&failing);
        store.webSave(WebKeys::products, records({ 1 }));
        store.webSave(WebKeys::customers, records({ 1 }));
        QCOMPARE(store.webLoad(WebKeys::products), records({ 1 }));
        const quint64 generation = store.cacheGeneration();

        failing.failKey = WebKeys::inventoryLogs; // the third pair
        const CollectionBatch batch = { { WebKeys::products, records({ 2 }) }, { WebKeys::customers, records({ 2 }) },
            { WebKeys::inventoryLogs, records({ 3 }) }, { WebKeys::outboxOperations, records({ 4 }) } };
        QCOMPARE(failureCode(failureOf([&] { store.webSaveBatch(batch); })), QStringLiteral("backup_storage_failed"));
        // A higher cacheGeneration shows the failure discarded the caches, so the loads below read
        // what is stored rather than the batch's values.
        QVERIFY(store.cacheGeneration() > generation);
        // Nothing of the batch, in the cache or underneath; the next call works.
        QVERIFY(store.isReady());
        QCOMPARE(*store.storage().getItem(WebKeys::products), jsonText(records({ 1 })));
        QCOMPARE(store.webLoad(WebKeys::customers), records({ 1 }));
        QVERIFY(!store.storage().getItem(WebKeys::inventoryLogs).has_value());
        QVERIFY(!store.storage().getItem(WebKeys::outboxOperations).has_value());
        failing.failKey.clear();
        // The same batch, retried without the failure, is stored whole, showing the failed attempt
        // left nothing blocking.
        store.webSaveBatch(batch);
        QCOMPARE(store.webLoad(WebKeys::outboxOperations), records({ 4 }));
    }

    // One transaction updates product 1, inserts an inventory log, then fails inserting a sale;
    // all three must roll back, so loads show the old product and two empty collections.
    void recordApiFailureRollsBackEveryRecord()
    {
        TestDataDir dir;
        FailingObserver failing;
        LocalStore store(dir.databasePath());
        store.setCashSourceObserver(&failing);
        store.webSave(WebKeys::products, records({ 1 }));
        store.webLoad(WebKeys::products); // cached
        failing.failKey = WebKeys::sales;
        const auto failure = failureOf([&] {
            store.transaction([](StoreTransaction& transaction) {
                const std::optional<StoredRecord> found = transaction.find(WebKeys::products, QStringLiteral("1"));
                // A missing product throws an error of another kind, so the code check below would
                // fail too.
                if (!found)
                    throw std::runtime_error("product 1 not found by id");
                transaction.update(WebKeys::products, *found,
                    QJsonObject { { QStringLiteral("id"), 1 }, { QStringLiteral("stock_quantity"), 4 } });
                transaction.insertFront(WebKeys::inventoryLogs, QJsonObject { { QStringLiteral("id"), 7 } });
                transaction.insertFront(WebKeys::sales, QJsonObject { { QStringLiteral("id"), 8 } });
            });
        });
        QCOMPARE(failureCode(failure), QStringLiteral("backup_storage_failed"));
        QCOMPARE(store.webLoad(WebKeys::products), records({ 1 }));
        QCOMPARE(store.webLoad(WebKeys::inventoryLogs), QJsonArray());
        QCOMPARE(store.webLoad(WebKeys::sales), QJsonArray());
    }

    // The six sale lines all share the id "line", showing ids need not be unique; sale_id
    // alternates s0, s1 and product_id runs p0 to p5. Sales s0 to s4 get created_at 0, 100, 200,
    // 300, 400.
    void recordLookUpsByIndexedFields()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        store.transaction([](StoreTransaction& transaction) {
            for (int i = 0; i < 6; ++i)
                transaction.insertBack(WebKeys::saleItems,
                    QJsonObject { { QStringLiteral("id"), QStringLiteral("line") }, // ids may repeat
                        { QStringLiteral("sale_id"), QStringLiteral("s%1").arg(i % 2) },
                        { QStringLiteral("product_id"), QStringLiteral("p%1").arg(i) } });
            for (int i = 0; i < 5; ++i)
                transaction.insertFront(WebKeys::sales,
                    QJsonObject { { QStringLiteral("id"), QStringLiteral("s%1").arg(i) },
                        { QStringLiteral("created_at"), 100 * i } });
        });
        // Kept outside the transaction so their checks run after it ends.
        QList<StoredRecord> window;
        std::exception_ptr unindexed;
        store.transaction([&](StoreTransaction& transaction) {
            // Odd i gives s1: i = 1, 3, 5, so three lines.
            QCOMPARE(transaction.where(WebKeys::saleItems, QStringLiteral("sale_id"), QStringLiteral("s1")).size(), 3);
            // The lines carry no cost_price_at_sale yet, so each is found by product in this
            // look-up; p4 is i = 4, an even i, so its sale is s0.
            QCOMPARE(transaction.where(WebKeys::saleItems, RecordFields::unknownCostProductId, QStringLiteral("p4"))
                         .first()
                         .body.value(QStringLiteral("sale_id"))
                         .toString(),
                QStringLiteral("s0"));
            // Of s1 to s4 with created_at 100 to 400, the checks at the end expect three with s3
            // first: s4 at 400 is left out and the order runs newest first.
            window = transaction.range(WebKeys::sales, 100, 400, -1, true);
            // The largest created_at is s4's, 100 * 4 = 400.
            QCOMPARE(*transaction.maxTime(WebKeys::sales), 400.0);
            // Removes the three s0 lines (i = 0, 2, 4), leaving the three s1 lines.
            QCOMPARE(
                transaction.removeWhere(WebKeys::saleItems, QStringLiteral("sale_id"), { QStringLiteral("s0") }), 3);
            QCOMPARE(transaction.count(WebKeys::saleItems), 3);
            // Notes has no index, so where fails with store.unindexed_field; the error is kept and
            // checked after the transaction.
            unindexed
                = failureOf([&] { transaction.where(WebKeys::sales, QStringLiteral("notes"), QStringLiteral("x")); });
            // An update that moves a looked-up field moves its index entry; one that does not, keeps it.
            StoredRecord line
                = transaction.where(WebKeys::saleItems, RecordFields::unknownCostProductId, QStringLiteral("p1"))
                      .first();
            QJsonObject moved = line.body;
            moved.insert(QStringLiteral("sale_id"), QStringLiteral("s9"));
            // Line p1 (i = 1) moves from s1 to s9, so s1 keeps p3 and p5: two lines.
            transaction.update(WebKeys::saleItems, line, moved);
            QCOMPARE(transaction.where(WebKeys::saleItems, QStringLiteral("sale_id"), QStringLiteral("s1")).size(), 2);
            line = transaction.where(WebKeys::saleItems, QStringLiteral("sale_id"), QStringLiteral("s9")).first();
            QJsonObject counted = line.body;
            counted.insert(QStringLiteral("quantity"), 3);
            // Only quantity changes, so the s9 entry must stay: still exactly one line, now with
            // quantity 3.
            transaction.update(WebKeys::saleItems, line, counted);
            const QList<StoredRecord> found
                = transaction.where(WebKeys::saleItems, QStringLiteral("sale_id"), QStringLiteral("s9"));
            QCOMPARE(found.size(), 1);
            QCOMPARE(found.first().body.value(QStringLiteral("quantity")).toInt(), 3);
            // A line leaves the by-product look-up once its cost is known.
            const StoredRecord p3
                = transaction.where(WebKeys::saleItems, RecordFields::unknownCostProductId, QStringLiteral("p3"))
                      .first();
            QJsonObject costed = p3.body;
            costed.insert(QStringLiteral("cost_price_at_sale"), 40);
            // Setting cost_price_at_sale takes line p3 out of the unknown-cost look-up even though
            // its product_id is unchanged.
            transaction.update(WebKeys::saleItems, p3, costed);
            QVERIFY(transaction.where(WebKeys::saleItems, RecordFields::unknownCostProductId, QStringLiteral("p3"))
                        .isEmpty());
        });
        QCOMPARE(window.size(), 3);
        QCOMPARE(window.first().body.value(QStringLiteral("id")).toString(), QStringLiteral("s3"));
        QCOMPARE(failureCode(unindexed), QStringLiteral("store.unindexed_field"));
    }

    // Two products share one data URI: the photos table must hold one row, the loaded record a
    // reference matching PhotoStore::referenceFor that photoDataUri turns back into the same text.
    void photosAreStoredOnceAndReadBackExactly()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        const QString photo = QStringLiteral("data:image/jpeg;base64,/9j/4AAQSkZJRgABAQ==");
        const QJsonArray products { product(QStringLiteral("a"), photo), product(QStringLiteral("b"), photo) };
        store.webSave(WebKeys::products, products);
        // Two products, one blob; the records hold the reference.
        {
            SqliteDatabase::Query count(store.database(), "SELECT count(*) FROM photos");
            QVERIFY(count.next());
            QCOMPARE(count.integer(0), 1);
        }
        const QJsonArray loaded = store.webLoad(WebKeys::products);
        const QString reference = loaded.at(0).toObject().value(QStringLiteral("image_path")).toString();
        QCOMPARE(reference, PhotoStore::referenceFor(photo));
        QCOMPARE(*store.photoDataUri(reference), photo);
        // What a backup reads is the original text, data URIs included, byte for byte.
        QCOMPARE(*store.storage().getItem(WebKeys::products), jsonText(products));
    }

    // A batch journal left by a closed writer is an array of [key, records] pairs; the next open
    // applies it before answering, so products becomes [2] over the saved [1], inventoryLogs [3],
    // and the journal is removed.
    void leftoverBatchJournalIsAppliedBeforeFirstLoad()
    {
        TestDataDir dir;
        {
            LocalStore writer(dir.databasePath());
            writer.webSave(WebKeys::products, records({ 1 }));
            const QString journal = QStringLiteral("[[\"%1\",[{\"id\":2}]],[\"%2\",[{\"id\":3}]]]")
                                        .arg(WebKeys::products, WebKeys::inventoryLogs);
            writer.storage().setItem(WebKeys::storageBatchJournal, journal);
        }
        LocalStore store(dir.databasePath());
        QCOMPARE(store.webLoad(WebKeys::products), records({ 2 }));
        QCOMPARE(store.webLoad(WebKeys::inventoryLogs), records({ 3 }));
        QVERIFY(!store.storage().getItem(WebKeys::storageBatchJournal).has_value());
    }

    // A restore journal maps keys to whole texts, a non-business key included. It is applied first
    // and the batch journal after, so products ends as 101 from the batch, customers as 200 from
    // the restore, and both journals are removed.
    void fullRestoreJournalRunsBeforeBatchJournal()
    {
        TestDataDir dir;
        {
            LocalStore writer(dir.databasePath());
            QJsonObject restore;
            restore.insert(WebKeys::products, jsonText(records({ 100 })));
            restore.insert(WebKeys::customers, jsonText(records({ 200 })));
            restore.insert(QStringLiteral("tillvane_partners"), QStringLiteral("[]"));
            writer.storage().setItem(WebKeys::fullRestoreJournal, jsonText(restore));
            // The batch started after the restore: it must win for products.
            writer.storage().setItem(
                WebKeys::storageBatchJournal, QStringLiteral("[[\"%1\",[{\"id\":101}]]]").arg(WebKeys::products));
        }
        RecordingRecoveryHost recovery;
        LocalStore store(dir.databasePath());
        store.setRecoveryCopyHost(&recovery);
        QCOMPARE(store.webLoad(WebKeys::products), records({ 101 }));
        QCOMPARE(store.webLoad(WebKeys::customers), records({ 200 }));
        QCOMPARE(*store.storage().getItem(QStringLiteral("tillvane_partners")), QStringLiteral("[]"));
        QVERIFY(!store.storage().getItem(WebKeys::fullRestoreJournal).has_value());
        QVERIFY(!store.storage().getItem(WebKeys::storageBatchJournal).has_value());
        // Recovery runs before anything else is read and a save follows the journals being
        // applied.
        QCOMPARE(recovery.calls.first(), QStringLiteral("recover"));
        QCOMPARE(recovery.calls.last(), QStringLiteral("save"));
    }

    // The restore journal appears only while recoverWindowsData runs, yet the first load applies
    // it, so recovery comes before the journals are read.
    void recoverySnapshotPlacedFirstIsApplied()
    {
        TestDataDir dir;
        RecordingRecoveryHost recovery;
        LocalStore store(dir.databasePath());
        recovery.onRecover = [&] {
            QJsonObject restore { { WebKeys::sales, jsonText(records({ 42 })) } };
            store.storage().setItem(WebKeys::fullRestoreJournal, jsonText(restore));
        };
        store.setRecoveryCopyHost(&recovery);
        QCOMPARE(store.webLoad(WebKeys::sales), records({ 42 }));
    }

    // Restore journals fail with invalid_restore_journal for a foreign key, a non-string value and
    // unparsable text; batch journals fail with invalid_storage_journal for an object, a
    // three-element entry and records that are not an array.
    void invalidJournalsFailEveryCall_data()
    {
        QTest::addColumn<QString>("journalKey");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        const QString restore = WebKeys::fullRestoreJournal;
        const QString batch = WebKeys::storageBatchJournal;
        QTest::newRow("restore foreign key") << restore << QStringLiteral("{\"@tillvane:a:v1\":\"[]\",\"evil\":\"x\"}")
                                             << QStringLiteral("invalid_restore_journal");
        QTest::newRow("restore non-string")
            << restore << QStringLiteral("{\"@tillvane:sales:v1\":[]}") << QStringLiteral("invalid_restore_journal");
        QTest::newRow("restore not json")
            << restore << QStringLiteral("{oops") << QStringLiteral("invalid_restore_journal");
        QTest::newRow("batch object") << batch << QStringLiteral("{}") << QStringLiteral("invalid_storage_journal");
        QTest::newRow("batch triple") << batch << QStringLiteral("[[\"@tillvane:sales:v1\",[],1]]")
                                      << QStringLiteral("invalid_storage_journal");
        QTest::newRow("batch records not array")
            << batch << QStringLiteral("[[\"@tillvane:sales:v1\",{}]]") << QStringLiteral("invalid_storage_journal");
    }

    void invalidJournalsFailEveryCall()
    {
        QFETCH(QString, journalKey);
        QFETCH(QString, text);
        QFETCH(QString, code);
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        store.storage().setItem(journalKey, text);
        // The first load fails with the journal's code in every row.
        QCOMPARE(failureCode(failureOf([&] { store.webLoad(WebKeys::sales); })), code);
        if (journalKey == WebKeys::fullRestoreJournal) {
            // A restore half written must be finished, not skipped.
            QCOMPARE(failureCode(failureOf([&] { store.webSave(WebKeys::sales, {}); })), code);
            // The restore journal is kept for the next attempt.
            QVERIFY(store.storage().getItem(journalKey).has_value());
            return;
        }
        // An older batch journal that can never apply is set aside, so the shop opens.
        store.webSave(WebKeys::sales, records({ 1 }));
        QVERIFY(!store.storage().getItem(journalKey).has_value());
        // The set-aside copy's key is the journal key plus "#set-aside-" and a suffix; there must
        // be exactly one, holding the original text.
        const QStringList aside = store.storage().getAllKeys().filter(journalKey + QStringLiteral("#set-aside-"));
        QCOMPARE(aside.size(), 1);
        QCOMPARE(*store.storage().getItem(aside.first()), text);
    }

    // A file written by the whole-text version opens with the same answers.
    void legacyFileOpensAsBefore()
    {
        // Writes the old layout straight through SqliteDatabase, then opens it through
        // BusinessContext so the cash ledger takes part, and checks texts, keys, row conversion
        // and the balance.
        TestDataDir dir;
        const QString products
            = QStringLiteral("[{\"id\":\"p1\",\"stock_quantity\":5},{\"id\":\"p2\",\"stock_quantity\":1}]");
        const QString spaced = QStringLiteral("[ {\"id\": \"c1\"} ]"); // not compact: kept as written
        const QString sales
            = QStringLiteral("[{\"created_at\":10,\"id\":\"s1\",\"net_amount\":12.5,\"payment_method\":\"CASH\"}]");
        const QString ledger = QStringLiteral("[{\"amount_minor\":1250,\"created_at\":10,\"id\":\"sale:s1:0:1250\","
                                              "\"kind\":\"sale\",\"reason\":\"insert\",\"source_id\":\"s1\"}]");
        // s2 placed in front of the sales text; the cash journal carries this as its value for the
        // sales key, so reading sales2 afterwards shows that journal was applied before being
        // removed.
        const QString sales2
            = QStringLiteral("[{\"created_at\":20,\"id\":\"s2\",\"net_amount\":3,\"payment_method\":\"CASH\"},")
            + sales.mid(1);
        const QString cashJournal
            = QStringLiteral("{\"entries\":[{\"amount_minor\":300,\"created_at\":20,\"id\":\"sale:s2:0:300\",\"kind\":"
                             "\"sale\",\"reason\":\"insert\",\"source_id\":\"s2\"}],\"key\":\"%1\",\"value\":%2}")
                  .arg(WebKeys::sales, jsonText(sales2));
        // The leftover batch journal gives categories, which then reads as that text.
        const QString batch = QStringLiteral("[[\"%1\",[{\"id\":\"cat1\"}]]]").arg(WebKeys::categories);
        {
            // The old layout, written raw: whole texts in entries, one key only in kv, a tombstone
            // over a kv copy, a text that is not an array, and both old journals left behind.
            SqliteDatabase raw(dir.databasePath());
            raw.entryPut(WebKeys::products, products);
            raw.entryPut(WebKeys::customers, spaced);
            raw.entryPut(WebKeys::sales, sales);
            raw.entryPut(WebKeys::cashLedger, ledger);
            raw.entryPut(WebKeys::cashJournal, cashJournal);
            raw.entryPut(WebKeys::storageBatchJournal, batch);
            // Not an array, so it stays listed yet webLoad fails on it with invalid_collection.
            raw.entryPut(WebKeys::returns, QStringLiteral("{\"oops\":1}"));
            raw.kvSet(WebKeys::suppliers, QStringLiteral("[{\"id\":\"f1\"}]"));
            raw.kvSet(WebKeys::expenses, QStringLiteral("[{\"id\":\"old\"}]"));
            // A tombstone over the kv copy written for expenses, so expenses must read as absent.
            raw.entryPut(WebKeys::expenses, std::nullopt);
        }
        BusinessContext context(dir.path());
        LocalStore& store = context.store();
        store.ensureReady(); // as the first collection call does
        // Products was compact and becomes rows, yet getItem gives back the same text; customers
        // was spaced and stays as an entry text, as the state checks below show.
        QCOMPARE(*store.storage().getItem(WebKeys::products), products);
        QCOMPARE(*store.storage().getItem(WebKeys::customers), spaced);
        QCOMPARE(*store.storage().getItem(WebKeys::sales), sales2);
        QCOMPARE(*store.storage().getItem(WebKeys::suppliers), QStringLiteral("[{\"id\":\"f1\"}]"));
        QCOMPARE(*store.storage().getItem(WebKeys::categories), QStringLiteral("[{\"id\":\"cat1\"}]"));
        QVERIFY(!store.storage().getItem(WebKeys::expenses).has_value());
        QVERIFY(!store.storage().getItem(WebKeys::cashJournal).has_value());
        QVERIFY(!store.storage().getItem(WebKeys::storageBatchJournal).has_value());
        const QStringList keys = store.storage().getAllKeys();
        for (const QString& key : { WebKeys::products, WebKeys::customers, WebKeys::sales, WebKeys::suppliers,
                 WebKeys::cashLedger, WebKeys::categories, WebKeys::returns })
            QVERIFY2(keys.contains(key), qPrintable(key));
        QVERIFY(!keys.contains(WebKeys::expenses));
        // Converted to rows where the text was exactly an array's compact form.
        QCOMPARE(store.database().entryGet(WebKeys::products).state, SqliteDatabase::EntryState::Absent);
        QCOMPARE(store.database().entryGet(WebKeys::customers).state, SqliteDatabase::EntryState::Value);
        QCOMPARE(store.webLoad(WebKeys::products).size(), 2);
        QCOMPARE(store.webLoad(WebKeys::customers).size(), 1);
        QCOMPARE(
            failureCode(failureOf([&] { store.webLoad(WebKeys::returns); })), QStringLiteral("invalid_collection"));
        // The ledger: the old movement and the journal's, once each.
        QCOMPARE(context.cashLedger().balanceMinor(), 1550);
        QCOMPARE(context.cashLedger().readWebCash().size(), 2);
    }

    // Restore entries apply in written order until the bad one fails: sales, first, stays written,
    // and customers, after it, is never written.
    void restoreEntriesBeforeABadOneStayWritten()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        // Written order, not alphabetical: the bad entry comes second.
        store.storage().setItem(WebKeys::fullRestoreJournal,
            QStringLiteral(
                "{\"@tillvane:sales:v1\":\"[{\\\"id\\\":1}]\",\"bad\":\"x\",\"@tillvane:customers:v1\":\"[]\"}"));
        QCOMPARE(
            failureCode(failureOf([&] { store.webLoad(WebKeys::sales); })), QStringLiteral("invalid_restore_journal"));
        QCOMPARE(*store.storage().getItem(WebKeys::sales), QStringLiteral("[{\"id\":1}]"));
        QVERIFY(!store.storage().getItem(WebKeys::customers).has_value());
    }
};

QTEST_GUILESS_MAIN(TestLocalStore)
#include "tst_local_store.moc"
