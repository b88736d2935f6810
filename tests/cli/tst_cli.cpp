/*
 * Runs the command-line tool named by TILLVANE_CLI as a separate process on a fresh data directory
 * and checks exit codes and output: 0 with a JSON result on success, 2 with a message on stderr
 * for a malformed call, and 1 with an error code on stdout when the store cannot be read. Every
 * run passes --data-dir first, so state carries from one process to the next only through that
 * directory.
 */
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {
struct CliResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

CliResult runCli(const QString& dataDir, const QStringList& args)
{
    QProcess process;
    process.start(qEnvironmentVariable("TILLVANE_CLI"), QStringList { QStringLiteral("--data-dir"), dataDir } + args);
    // A run that does not finish within 60 seconds yields the default result, exitCode -1 and
    // empty output.
    if (!process.waitForFinished(60000))
        return {};
    return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
        QString::fromUtf8(process.readAllStandardError()).trimmed() };
}

// Builds call <name> [args]; args is left off only when null, so the default omits it while an
// empty but non-null string would still be passed.
QStringList call(const QString& name, const QString& args = {})
{
    QStringList out { QStringLiteral("call"), name };
    if (!args.isNull())
        out.append(args);
    return out;
}
} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(!qEnvironmentVariableIsEmpty("TILLVANE_CLI"), "TILLVANE_CLI is not set"); }

    void nextSequenceOnEmptyStoreAndAcrossProcesses()
    {
        TestDataDir dir;
        CliResult first = runCli(dir.path(), call(QStringLiteral("operations.nextSequence")));
        QCOMPARE(first.exitCode, 0);
        // An empty store starts numbering at 1.
        QCOMPARE(first.out, QStringLiteral("1"));

        CliResult enqueued = runCli(dir.path(),
            call(QStringLiteral("operations.enqueue"),
                QStringLiteral("[{\"entityType\":\"product\",\"entityId\":\"p1\",\"operationType\":\"create\","
                               "\"payload\":{\"name\":\"Lait\"}}]")));
        QCOMPARE(enqueued.exitCode, 0);
        // enqueue prints its result as a JSON string.
        QVERIFY2(enqueued.out.startsWith(u'"'), qPrintable(enqueued.out));

        // The sequence survives the process exit, so the next run sees 2; an explicit empty
        // argument array gives the same answer as none.
        CliResult second = runCli(dir.path(), call(QStringLiteral("operations.nextSequence"), QStringLiteral("[]")));
        QCOMPARE(second.out, QStringLiteral("2"));

        CliResult pending = runCli(dir.path(), call(QStringLiteral("operations.listPending")));
        const QJsonArray rows = QJsonDocument::fromJson(pending.out.toUtf8()).array();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).toObject().value(QStringLiteral("entity_id")).toString(), QStringLiteral("p1"));
        // An unknown operation id prints null rather than failing.
        QCOMPARE(runCli(dir.path(), call(QStringLiteral("operations.getOperation"), QStringLiteral("[\"none\"]"))).out,
            QStringLiteral("null"));
    }

    void badCallsExitWithTwo_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown operation") << call(QStringLiteral("operations.nope"));
        QTest::newRow("unknown service") << call(QStringLiteral("nothing.here"));
        QTest::newRow("malformed json") << call(QStringLiteral("operations.getOperation"), QStringLiteral("[\"x\""));
        QTest::newRow("not an array") << call(QStringLiteral("operations.getOperation"), QStringLiteral("{\"a\":1}"));
        QTest::newRow("mistyped argument") << call(QStringLiteral("operations.getOperation"), QStringLiteral("[5]"));
        // A command other than call is a usage error too.
        QTest::newRow("no command") << QStringList { QStringLiteral("frobnicate") };
    }

    void badCallsExitWithTwo()
    {
        QFETCH(QStringList, args);
        TestDataDir dir;
        const CliResult result = runCli(dir.path(), args);
        QCOMPARE(result.exitCode, 2);
        QVERIFY(!result.err.isEmpty());
    }

    void storeFailurePrintsItsCode()
    {
        TestDataDir dir;
        {
            LocalStore store(dir.databasePath());
            // The journal value is written straight into storage, and the scope closes the store
            // before the CLI process opens the same file.
            store.storage().setItem(WebKeys::storageBatchJournal, QStringLiteral("{\"broken\":true}"));
        }
        const CliResult result = runCli(dir.path(), call(QStringLiteral("operations.nextSequence")));
        QCOMPARE(result.exitCode, 1);
        // Store failures exit 1 and print the error code as JSON on stdout, not on stderr.
        QCOMPARE(QJsonDocument::fromJson(result.out.toUtf8()).object(),
            (QJsonObject { { QStringLiteral("error"),
                QJsonObject { { QStringLiteral("code"), QStringLiteral("invalid_storage_journal") } } } }));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
