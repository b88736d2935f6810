#include "app/CodeError.h"
#include "app/JsonText.h"
#include "store/CashSourceSaver.h"
#include "store/LocalStore.h"
#include "store/RecoveryCopyHost.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"

#include <QJsonObject>
#include <QSemaphore>
#include <QtConcurrent>
#include <QtTest>

namespace {

QJsonArray records(std::initializer_list<int> ids)
{
    QJsonArray out;
    for (int id : ids)
        out.append(QJsonObject{{QStringLiteral("id"), id}});
    return out;
}

// Fails the write of one chosen key, as a full disk or a broken ledger would.
class FailingCashSource : public CashSourceSaver
{
public:
    QString failKey;
    QStringList offered;
    bool saveCashSource(const QString& key, const QJsonArray&) override
    {
        offered.append(key);
        if (key == failKey)
            throw CodeError(QStringLiteral("backup_storage_failed"), QStringLiteral("disk full"));
        return false;
    }
};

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
    void unwrittenKeyLoadsEmptyAndCaches()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        QCOMPARE(store.webLoad(WebKeys::products), QJsonArray());
        // Cached: a value written underneath is not seen until the cache is dropped.
        store.storage().setItem(WebKeys::products, jsonText(records({1})));
        QCOMPARE(store.webLoad(WebKeys::products), QJsonArray());
        store.invalidateWebCache();
        QCOMPARE(store.webLoad(WebKeys::products), records({1}));
    }

    void saveLoadClearAcrossReopen()
    {
        TestDataDir dir;
        {
            LocalStore store(dir.databasePath());
            store.webSave(WebKeys::sales, records({1, 2}));
            store.webSave(QStringLiteral("@tillvane:work_sessions:v1"), records({9}));
            store.webClear(WebKeys::customers);
        }
        LocalStore reopened(dir.databasePath());
        QCOMPARE(reopened.webLoad(WebKeys::sales), records({1, 2}));
        QCOMPARE(reopened.webLoad(QStringLiteral("@tillvane:work_sessions:v1")), records({9}));
        QCOMPARE(reopened.storage().getItem(WebKeys::customers), std::optional<QString>(QStringLiteral("[]")));
        // Attendance is not a business key: it lives in the key-value table.
        QVERIFY(reopened.database().kvGet(QStringLiteral("@tillvane:work_sessions:v1")).has_value());
        QCOMPARE(reopened.database().entryGet(WebKeys::sales).state, SqliteDatabase::EntryState::Value);
    }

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

    void routingOfBusinessKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, business);
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        store.storage().setItem(key, QStringLiteral("[]"));
        QCOMPARE(store.database().entryGet(key).state == SqliteDatabase::EntryState::Value, business);
        QCOMPARE(store.database().kvGet(key).has_value(), !business);
    }

    void oldKeyValueCopyIsReadThenMovedOnSave()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        store.database().kvSet(WebKeys::customers, jsonText(records({5})));
        QCOMPARE(store.webLoad(WebKeys::customers), records({5}));
        QVERIFY(store.storage().getAllKeys().contains(WebKeys::customers));

        store.webSave(WebKeys::customers, records({5, 6}));
        QVERIFY(!store.database().kvGet(WebKeys::customers).has_value());
        QCOMPARE(store.database().entryGet(WebKeys::customers).value, jsonText(records({5, 6})));
    }

    void tombstoneHidesKeyValueCopy()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        store.storage().setItem(WebKeys::expenses, QStringLiteral("[]"));
        store.storage().removeItem(WebKeys::expenses);
        // An old copy that reappears underneath must stay hidden.
        store.database().kvSet(WebKeys::expenses, jsonText(records({1})));
        QCOMPARE(store.database().entryGet(WebKeys::expenses).state, SqliteDatabase::EntryState::Tombstone);
        QVERIFY(!store.storage().getItem(WebKeys::expenses).has_value());
        QVERIFY(!store.storage().getAllKeys().contains(WebKeys::expenses));
        QCOMPARE(store.webLoad(WebKeys::expenses), QJsonArray());
    }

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

    void batchWritesEveryPairAndRemovesJournal()
    {
        TestDataDir dir;
        RecordingRecoveryHost recovery;
        LocalStore store(dir.databasePath());
        store.setRecoveryCopyHost(&recovery);
        QJsonArray sales = records({1});
        store.webSaveBatch({{WebKeys::sales, sales}, {WebKeys::saleItems, records({10, 11})}});
        sales.append(QJsonObject{{QStringLiteral("id"), 2}}); // the caller's later change reaches nothing
        QCOMPARE(store.webLoad(WebKeys::sales), records({1}));
        QCOMPARE(store.webLoad(WebKeys::saleItems), records({10, 11}));
        QVERIFY(!store.storage().getItem(WebKeys::storageBatchJournal).has_value());
        QCOMPARE(recovery.calls, (QStringList{QStringLiteral("recover"), QStringLiteral("save"), QStringLiteral("save")}));
    }

    void failedBatchClearsCacheAndIsCompletedFromJournal()
    {
        TestDataDir dir;
        FailingCashSource cash;
        LocalStore store(dir.databasePath());
        store.setCashSourceSaver(&cash);
        store.webSave(WebKeys::products, records({1}));
        store.webSave(WebKeys::customers, records({1}));
        QCOMPARE(store.webLoad(WebKeys::products), records({1}));

        cash.failKey = WebKeys::inventoryLogs; // the third pair
        const CollectionBatch batch = {{WebKeys::products, records({2})},
            {WebKeys::customers, records({2})},
            {WebKeys::inventoryLogs, records({3})},
            {WebKeys::outboxOperations, records({4})}};
        const auto failure = failureOf([&] { store.webSaveBatch(batch); });
        QCOMPARE(failureCode(failure), QStringLiteral("backup_storage_failed"));
        QVERIFY(!store.isReady());
        QVERIFY(store.storage().getItem(WebKeys::storageBatchJournal).has_value());
        // The fourth pair was never reached.
        QVERIFY(!store.storage().getItem(WebKeys::outboxOperations).has_value());

        // The cache is empty: a fresh look underneath shows the half-written state, which a load
        // must never answer.
        cash.failKey.clear();
        cash.offered.clear();
        QCOMPARE(store.webLoad(WebKeys::customers), records({2}));
        QCOMPARE(cash.offered, (QStringList{WebKeys::products, WebKeys::customers, WebKeys::inventoryLogs,
                                   WebKeys::outboxOperations}));
        QCOMPARE(store.webLoad(WebKeys::outboxOperations), records({4}));
        QCOMPARE(store.webLoad(WebKeys::inventoryLogs), records({3}));
        QVERIFY(!store.storage().getItem(WebKeys::storageBatchJournal).has_value());
        QVERIFY(store.isReady());
    }

    void callsDuringABatchSeeItsResult()
    {
        TestDataDir dir;
        class SlowCashSource : public CashSourceSaver
        {
        public:
            QSemaphore entered, release;
            bool saveCashSource(const QString& key, const QJsonArray&) override
            {
                if (key == WebKeys::customers) {
                    entered.release();
                    release.acquire();
                }
                return false;
            }
        } slow;
        LocalStore store(dir.databasePath());
        store.setCashSourceSaver(&slow);
        store.webSave(WebKeys::products, records({1}));

        QFuture<void> batch = QtConcurrent::run([&] {
            store.webSaveBatch({{WebKeys::products, records({2})}, {WebKeys::customers, records({3})}});
        });
        slow.entered.acquire();
        QFuture<QJsonArray> load = QtConcurrent::run([&] { return store.webLoad(WebKeys::products); });
        QTest::qWait(50);
        QVERIFY(!load.isFinished());
        slow.release.release();
        batch.waitForFinished();
        QCOMPARE(load.result(), records({2}));
    }

    void cashSourceKeysAreWrittenByTheLedger()
    {
        TestDataDir dir;
        class LedgerStub : public CashSourceSaver
        {
        public:
            LocalStore* store = nullptr;
            bool saveCashSource(const QString& key, const QJsonArray& rows) override
            {
                if (key != WebKeys::sales)
                    return false;
                store->storage().setItem(key, jsonText(rows));
                store->storage().setItem(WebKeys::cashLedger, QStringLiteral("[{\"k\":1}]"));
                return true;
            }
        } ledger;
        LocalStore store(dir.databasePath());
        ledger.store = &store;
        store.setCashSourceSaver(&ledger);
        store.webSave(WebKeys::sales, records({7}));
        QCOMPARE(*store.storage().getItem(WebKeys::cashLedger), QStringLiteral("[{\"k\":1}]"));
        QCOMPARE(store.webLoad(WebKeys::sales), records({7}));
    }

    void leftoverBatchJournalIsAppliedBeforeFirstLoad()
    {
        TestDataDir dir;
        {
            LocalStore writer(dir.databasePath());
            writer.webSave(WebKeys::products, records({1}));
            const QString journal = QStringLiteral("[[\"%1\",[{\"id\":2}]],[\"%2\",[{\"id\":3}]]]")
                                        .arg(WebKeys::products, WebKeys::inventoryLogs);
            writer.storage().setItem(WebKeys::storageBatchJournal, journal);
        }
        LocalStore store(dir.databasePath());
        QCOMPARE(store.webLoad(WebKeys::products), records({2}));
        QCOMPARE(store.webLoad(WebKeys::inventoryLogs), records({3}));
        QVERIFY(!store.storage().getItem(WebKeys::storageBatchJournal).has_value());
    }

    void fullRestoreJournalRunsBeforeBatchJournal()
    {
        TestDataDir dir;
        {
            LocalStore writer(dir.databasePath());
            QJsonObject restore;
            restore.insert(WebKeys::products, jsonText(records({100})));
            restore.insert(WebKeys::customers, jsonText(records({200})));
            restore.insert(QStringLiteral("tillvane_partners"), QStringLiteral("[]"));
            writer.storage().setItem(WebKeys::fullRestoreJournal, jsonText(restore));
            // The batch started after the restore: it must win for products.
            writer.storage().setItem(WebKeys::storageBatchJournal,
                QStringLiteral("[[\"%1\",[{\"id\":101}]]]").arg(WebKeys::products));
        }
        RecordingRecoveryHost recovery;
        LocalStore store(dir.databasePath());
        store.setRecoveryCopyHost(&recovery);
        QCOMPARE(store.webLoad(WebKeys::products), records({101}));
        QCOMPARE(store.webLoad(WebKeys::customers), records({200}));
        QCOMPARE(*store.storage().getItem(QStringLiteral("tillvane_partners")), QStringLiteral("[]"));
        QVERIFY(!store.storage().getItem(WebKeys::fullRestoreJournal).has_value());
        QVERIFY(!store.storage().getItem(WebKeys::storageBatchJournal).has_value());
        QCOMPARE(recovery.calls.first(), QStringLiteral("recover"));
        QCOMPARE(recovery.calls.last(), QStringLiteral("save"));
    }

    void recoverySnapshotPlacedFirstIsApplied()
    {
        TestDataDir dir;
        RecordingRecoveryHost recovery;
        LocalStore store(dir.databasePath());
        recovery.onRecover = [&] {
            QJsonObject restore{{WebKeys::sales, jsonText(records({42}))}};
            store.storage().setItem(WebKeys::fullRestoreJournal, jsonText(restore));
        };
        store.setRecoveryCopyHost(&recovery);
        QCOMPARE(store.webLoad(WebKeys::sales), records({42}));
    }

    void invalidJournalsFailEveryCall_data()
    {
        QTest::addColumn<QString>("journalKey");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        const QString restore = WebKeys::fullRestoreJournal;
        const QString batch = WebKeys::storageBatchJournal;
        QTest::newRow("restore foreign key") << restore << QStringLiteral("{\"@tillvane:a:v1\":\"[]\",\"evil\":\"x\"}")
                                             << QStringLiteral("invalid_restore_journal");
        QTest::newRow("restore non-string") << restore << QStringLiteral("{\"@tillvane:sales:v1\":[]}")
                                            << QStringLiteral("invalid_restore_journal");
        QTest::newRow("restore not json") << restore << QStringLiteral("{oops") << QStringLiteral("invalid_restore_journal");
        QTest::newRow("batch object") << batch << QStringLiteral("{}") << QStringLiteral("invalid_storage_journal");
        QTest::newRow("batch triple") << batch << QStringLiteral("[[\"@tillvane:sales:v1\",[],1]]")
                                      << QStringLiteral("invalid_storage_journal");
        QTest::newRow("batch records not array") << batch << QStringLiteral("[[\"@tillvane:sales:v1\",{}]]")
                                                 << QStringLiteral("invalid_storage_journal");
    }

    void invalidJournalsFailEveryCall()
    {
        QFETCH(QString, journalKey);
        QFETCH(QString, text);
        QFETCH(QString, code);
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        store.storage().setItem(journalKey, text);
        QCOMPARE(failureCode(failureOf([&] { store.webLoad(WebKeys::sales); })), code);
        QCOMPARE(failureCode(failureOf([&] { store.webSave(WebKeys::sales, {}); })), code);
        QVERIFY(store.storage().getItem(journalKey).has_value());
    }

    void restoreEntriesBeforeABadOneStayWritten()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        // Written order, not alphabetical: the bad entry comes second.
        store.storage().setItem(WebKeys::fullRestoreJournal,
            QStringLiteral("{\"@tillvane:sales:v1\":\"[{\\\"id\\\":1}]\",\"bad\":\"x\",\"@tillvane:customers:v1\":\"[]\"}"));
        QCOMPARE(failureCode(failureOf([&] { store.webLoad(WebKeys::sales); })), QStringLiteral("invalid_restore_journal"));
        QCOMPARE(*store.storage().getItem(WebKeys::sales), QStringLiteral("[{\"id\":1}]"));
        QVERIFY(!store.storage().getItem(WebKeys::customers).has_value());
    }
};

QTEST_GUILESS_MAIN(TestLocalStore)
#include "tst_local_store.moc"
