/*
 * Runs helper_batch_writer as a child process on a fresh database, waits for the marker file it
 * writes once it is stalled inside a batch, and kills it with SIGKILL. The test then reads the
 * file raw to confirm the half-done state, opens a LocalStore on it and expects every pair of the
 * batch applied and the journal gone.
 */
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

class TestCrashRecovery : public QObject
{
    Q_OBJECT

private slots:
    void killedInTheMiddleOfABatchIsCompletedOnNextOpen()
    {
        const QString binDir = qEnvironmentVariable("TILLVANE_TEST_BIN_DIR");
        QVERIFY2(!binDir.isEmpty(), "TILLVANE_TEST_BIN_DIR is not set (run through ctest)");
        TestDataDir dir;
        const QString marker = QDir(dir.path()).filePath(QStringLiteral("marker"));

        QProcess child;
        // The child takes the database path and the marker path, and exits with 2 if either is
        // missing.
        child.start(QDir(binDir).filePath(QStringLiteral("helper_batch_writer")), {dir.databasePath(), marker});
        QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 30000);
        child.kill(); // SIGKILL: no clean-up runs
        QVERIFY(child.waitForFinished(10000));

        {
            // What the killed process left: the journal and only the first pair.
            SqliteDatabase raw(dir.databasePath());
            QCOMPARE(raw.entryGet(WebKeys::storageBatchJournal).state, SqliteDatabase::EntryState::Value);
            QCOMPARE(raw.entryGet(WebKeys::products).state, SqliteDatabase::EntryState::Value);
            QCOMPARE(raw.entryGet(WebKeys::sales).state, SqliteDatabase::EntryState::Absent);
        }

        LocalStore store(dir.databasePath());
        const auto row = [](int id) { return QJsonArray{QJsonObject{{QStringLiteral("id"), id}}}; };
        // Sales was absent on disk before this open, so reading it as row(3) shows the store
        // finished the batch from the journal before answering.
        QCOMPARE(store.webLoad(WebKeys::sales), row(3));
        QCOMPARE(store.webLoad(WebKeys::customers), row(2));
        QCOMPARE(store.webLoad(WebKeys::products), row(1));
        QVERIFY(!store.storage().getItem(WebKeys::storageBatchJournal).has_value());
    }
};

QTEST_GUILESS_MAIN(TestCrashRecovery)
#include "tst_crash_recovery.moc"
