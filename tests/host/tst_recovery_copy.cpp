/*
 * Tests the recovery copy that a BusinessContext keeps beside its data directory. The copy is a
 * base file, business-data.json, plus an append-only business-data.log, and the tests inspect them
 * through RecoverySnapshotFiles and RecoveryLog. Each slot writes through LocalStore, calls
 * waitUntilWritten so the copy has caught up, and then deletes the data directory or tampers with
 * the copy files. It then opens a fresh context on the same paths and checks what comes back.
 * Contexts sit in inner blocks so the writer is destroyed before its directory is removed, and the
 * last slot kills a separate helper process partway through its work.
 */
#include "app/CodeError.h"
#include "features/products/services/ProductsRepository.h"
#include "host/RecoveryCopy.h"
#include "host/RecoveryLog.h"
#include "host/RecoverySnapshotFiles.h"
#include "services/ServiceSet.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString preferencesKey = QStringLiteral("@tillvane:preferences:v1");
const QString heldBillsKey = QStringLiteral("@tillvane:held_bills:v1");
// Not among the keys that coveredTexts compares: the first test writes it and expects it not to be
// restored, and a snapshot naming it must be refused.
const QString partnersKey = QStringLiteral("tillvane_partners");
// Its repeated body makes the photo easy to spot in a file, so the log check only needs to search
// for the start of the repeated chunk.
const QString photo
    = QStringLiteral("data:image/png;base64,") + QString(QStringLiteral("iVBORw0KGgoAAAANSUhEUg")).repeated(40);

// Every product gets the same price of 150 and the name "Produit " plus its id, and only products
// built with withPhoto carry the image_path data URL.
QJsonObject product(const QString& id, int stock, bool withPhoto = false)
{
    QJsonObject out { { QStringLiteral("id"), id }, { QStringLiteral("name"), QStringLiteral("Produit ") + id },
        { QStringLiteral("stock_quantity"), stock }, { QStringLiteral("selling_price"), 150 } };
    if (withPhoto)
        out.insert(QStringLiteral("image_path"), photo);
    return out;
}

// A catalogue large enough that a few changes stay well under a quarter of the base.
QJsonArray catalogue(QJsonArray products)
{
    // The given products stay in front of the 400 bulk entries, so one leading product gives the
    // 401 records the tests count, and .at(0) reads that product's stock.
    for (int i = 0; i < 400; ++i)
        products.append(product(QStringLiteral("bulk-%1").arg(i), i));
    return products;
}

// Sales differ only by id, so a later check on restored sales needs nothing but the ids.
QJsonObject sale(const QString& id)
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("net_amount"), 300 },
        { QStringLiteral("payment_method"), QStringLiteral("CASH") }, { QStringLiteral("created_at"), 1000 } };
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened yields an empty array, so a comparison against a missing base
    // fails rather than aborting the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every covered key as the store reads it: what the copy must bring back.
QMap<QString, QString> coveredTexts(LocalStore& store)
{
    // Storing "<absent>" for a missing key lets the before and after maps differ when a covered
    // key is lost on restore.
    QMap<QString, QString> out;
    for (const QString& key : { WebKeys::products, WebKeys::sales, preferencesKey, heldBillsKey, WebKeys::customers })
        out.insert(key, store.storage().getItem(key).value_or(QStringLiteral("<absent>")));
    return out;
}

} // namespace

class TestRecoveryCopy : public QObject
{
    Q_OBJECT

private:
    // Shared by all slots; each slot uses its own name prefix so their directories never collide.
    QTemporaryDir m_root;
    // Data and copy directories are siblings, so removing the data directory leaves the copy
    // untouched.
    QString dataDir(const QString& name) const { return m_root.filePath(name + QStringLiteral("-data")); }
    QString recoveryDir(const QString& name) const { return m_root.filePath(name + QStringLiteral("-copy")); }

private slots:
    void dataComesBackAfterTheDataDirectoryIsDeleted()
    {
        const QString data = dataDir(QStringLiteral("deleted"));
        const QString copy = recoveryDir(QStringLiteral("deleted"));
        QMap<QString, QString> before;
        {
            // Scoped so this context is destroyed, and its files released, before the data
            // directory is removed below.
            BusinessContext context(data);
            context.attachRecoveryCopy(copy);
            LocalStore& store = context.store();
            store.webSave(WebKeys::products, catalogue({ product(QStringLiteral("p1"), 5, true) }));
            store.storage().setItem(preferencesKey, QStringLiteral("{\"language\":\"ar\"}"));
            store.storage().setItem(partnersKey, QStringLiteral("[{\"id\":\"x\"}]"));
            // Waiting first means the base exists and holds p1 with its photo before its bytes are
            // captured for the unchanged-base check.
            context.recoveryCopy()->waitUntilWritten();
            const QByteArray firstBase = fileBytes(copy + QStringLiteral("/business-data.json"));
            QVERIFY(firstBase.contains("p1"));

            // Record writes, a whole-text key, a removal: the log carries them, the base stays.
            for (int i = 0; i < 5; ++i) {
                // Five separate transactions, so each insert is its own change for the log to
                // carry rather than one combined write.
                store.transaction([&](StoreTransaction& transaction) {
                    transaction.insertFront(WebKeys::sales, sale(QStringLiteral("s%1").arg(i)));
                });
            }
            // Removing s2 checks that a removal survives replay; after restore, s2 must be gone
            // from the sales text.
            store.transaction([&](StoreTransaction& transaction) {
                const auto found = transaction.find(WebKeys::sales, QStringLiteral("s2"));
                QVERIFY(found);
                transaction.remove(WebKeys::sales, *found);
            });
            store.transaction([&](StoreTransaction& transaction) {
                const auto found = transaction.find(WebKeys::products, QStringLiteral("p1"));
                QVERIFY(found);
                // Only the stock changes from 5 to 4, but the record still carries the photo; the
                // log check below shows the photo is not written out again.
                transaction.update(WebKeys::products, *found, product(QStringLiteral("p1"), 4, true));
            });
            store.storage().setItem(heldBillsKey, QStringLiteral("[{\"id\":\"h1\"}]"));
            store.storage().setItem(preferencesKey, QStringLiteral("{\"language\":\"fr\"}"));
            context.recoveryCopy()->waitUntilWritten();
            // Byte-for-byte equality proves that none of the writes since the first wait rewrote
            // the base.
            QCOMPARE(fileBytes(copy + QStringLiteral("/business-data.json")), firstBase);
            // The photo went into the base once; the stock change did not append it again.
            QVERIFY(!fileBytes(copy + QStringLiteral("/business-data.log")).contains("iVBORw0KGgo"));
            // Captured after the last wait, so this is exactly what the copy held when the context
            // closed.
            before = coveredTexts(store);
        }
        QVERIFY(before.value(WebKeys::products).contains(photo));
        QVERIFY(!before.value(WebKeys::sales).contains(QLatin1String("\"s2\"")));
        QVERIFY(QDir(data).removeRecursively());

        // Same data path as before, now empty, so anything the store holds must come from the
        // copy.
        BusinessContext context(data);
        context.attachRecoveryCopy(copy);
        // The first call answers with the data back.
        QCOMPARE(context.store().webLoad(WebKeys::products).size(), 401);
        // This includes the preference changed to "fr" and the held bill written only after the
        // base, so both came from the log.
        QCOMPARE(coveredTexts(context.store()), before);
        // The partners key was written to the store but is not brought back by the restore.
        QVERIFY(!context.store().storage().getItem(partnersKey));
        // A finished restore leaves no restore journal behind in the store.
        QVERIFY(!context.store().storage().getItem(WebKeys::fullRestoreJournal));
    }

    // A store that already holds something, even just preferences, is not replaced from the copy.
    void aStoreHoldingOnlyPreferencesIsLeftAlone()
    {
        const QString copy = recoveryDir(QStringLiteral("prefs"));
        {
            // Only this shop's context writes the copy; the other context below uses a different
            // data directory.
            BusinessContext shop(dataDir(QStringLiteral("prefs-shop")));
            shop.attachRecoveryCopy(copy);
            shop.store().webSave(WebKeys::products, { product(QStringLiteral("p1"), 5) });
        }
        const QString data = dataDir(QStringLiteral("prefs-other"));
        {
            BusinessContext other(data);
            // Written without a copy attached, so this data directory holds the preferences key
            // and nothing else.
            other.store().storage().setItem(preferencesKey, QStringLiteral("{\"language\":\"fr\"}"));
        }
        BusinessContext other(data);
        other.attachRecoveryCopy(copy);
        // The shop's p1 is not brought in, and the French preference stays as written.
        QVERIFY(other.store().webLoad(WebKeys::products).isEmpty());
        QCOMPARE(other.store().storage().getItem(preferencesKey), QStringLiteral("{\"language\":\"fr\"}"));
    }

    void badSnapshotsAreRefusedWhole_data()
    {
        QTest::addColumn<QString>("snapshot");
        QTest::addColumn<QString>("code");
        // A covered key next to the partners key: the whole snapshot is refused, not just the
        // foreign entry.
        QTest::newRow("foreign key") << QStringLiteral(
            "{\"@tillvane:products:v1\":\"[]\",\"tillvane_partners\":\"[]\"}")
                                     << QStringLiteral("invalid_recovery_snapshot");
        // Even a key with the same prefix is refused when it is not one the copy covers.
        QTest::newRow("work sessions") << QStringLiteral("{\"@tillvane:work_sessions:v1\":\"[]\"}")
                                       << QStringLiteral("invalid_recovery_snapshot");
        // Values must be JSON text held in strings; an embedded array fails the check.
        QTest::newRow("not a string") << QStringLiteral("{\"@tillvane:products:v1\":[]}")
                                      << QStringLiteral("invalid_recovery_snapshot");
        QTest::newRow("an array") << QStringLiteral("[]") << QStringLiteral("invalid_recovery_snapshot");
        // The file's shape passes the check but a value does not parse, so the test accepts any
        // failure code except invalid_recovery_snapshot, marked by "*".
        QTest::newRow("value not json") << QStringLiteral(
            "{\"@tillvane:sales:v1\":\"[{\",\"@tillvane:products:v1\":\"[]\"}")
                                        << QStringLiteral("*");
    }
    void badSnapshotsAreRefusedWhole()
    {
        QFETCH(QString, snapshot);
        QFETCH(QString, code);
        QTemporaryDir dir;
        // The snapshot is written straight into the copy files, so the context restores from it
        // without any earlier writes.
        RecoverySnapshotFiles(dir.filePath(QStringLiteral("copy"))).write(snapshot);
        BusinessContext context(dir.filePath(QStringLiteral("data")));
        context.attachRecoveryCopy(dir.filePath(QStringLiteral("copy")));
        // Restoring happens when the store is first made ready, so the failure is raised and
        // caught here.
        const QString failure = failureCode(failureOf([&] { context.store().ensureReady(); }));
        if (code == QLatin1String("*"))
            QVERIFY(!failure.isEmpty() && failure != QLatin1String("invalid_recovery_snapshot"));
        else
            QCOMPARE(failure, code);
        // Both checks together show that a refused snapshot leaves neither a journal nor any
        // covered key behind.
        QVERIFY(!context.store().storage().getItem(WebKeys::fullRestoreJournal));
        QVERIFY(!context.store().storage().getItem(WebKeys::products));
        // The bad snapshot stays on disk exactly as written; it is refused but never rewritten or
        // deleted.
        QCOMPARE(fileBytes(dir.filePath(QStringLiteral("copy/business-data.json"))), snapshot.toUtf8());
    }

    void aTornLastFrameIsDropped()
    {
        const QString data = dataDir(QStringLiteral("torn"));
        const QString copy = recoveryDir(QStringLiteral("torn"));
        {
            BusinessContext context(data);
            context.attachRecoveryCopy(copy);
            // This first save goes into the base, so the log starts with only its header.
            context.store().webSave(WebKeys::products, catalogue({ product(QStringLiteral("p1"), 5) }));
            context.recoveryCopy()->waitUntilWritten();
            context.store().webSave(
                WebKeys::customers, { QJsonObject { { QStringLiteral("id"), QStringLiteral("c1") } } });
            context.recoveryCopy()->waitUntilWritten();
            // The third frame sets p1's stock to 9; this is the frame the truncation below tears.
            context.store().webSave(WebKeys::products, catalogue({ product(QStringLiteral("p1"), 9) }));
            context.recoveryCopy()->waitUntilWritten();
        }
        const QString logPath = copy + QStringLiteral("/business-data.log");
        const RecoveryLog::Contents whole = RecoveryLog::read(logPath);
        QCOMPARE(whole.frames.size(), 3); // header, customers, products
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadWrite));
        // Cutting the last three bytes leaves the products frame incomplete.
        QVERIFY(log.resize(log.size() - 3));
        log.close();
        // Reading skips the incomplete frame and keeps the header and the customers frame.
        QCOMPARE(RecoveryLog::read(logPath).frames.size(), 2);

        QVERIFY(QDir(data).removeRecursively());
        {
            BusinessContext context(data);
            context.attachRecoveryCopy(copy);
            // The customers frame survives, while p1's stock falls back to the 5 held in the base.
            QCOMPARE(context.store().webLoad(WebKeys::customers).size(), 1);
            QCOMPARE(context.store().webLoad(WebKeys::products).at(0)[QStringLiteral("stock_quantity")].toInt(), 5);
            // Appending after the torn frame goes on from the last whole one.
            context.store().webSave(WebKeys::products, catalogue({ product(QStringLiteral("p1"), 11) }));
            context.recoveryCopy()->waitUntilWritten();
        }
        QVERIFY(QDir(data).removeRecursively());
        BusinessContext context(data);
        context.attachRecoveryCopy(copy);
        // Stock 11 shows that the write made after the truncation was read back instead of being
        // lost behind the torn bytes.
        QCOMPARE(context.store().webLoad(WebKeys::products).at(0)[QStringLiteral("stock_quantity")].toInt(), 11);
    }

    void aLongLogIsFoldedIntoANewBase()
    {
        const QString data = dataDir(QStringLiteral("fold"));
        const QString copy = recoveryDir(QStringLiteral("fold"));
        BusinessContext context(data);
        context.attachRecoveryCopy(copy);
        // One product with a photo gives a small base, so sixty sales soon outweigh it in the log.
        context.store().webSave(WebKeys::products, { product(QStringLiteral("p1"), 5, true) });
        context.recoveryCopy()->waitUntilWritten();
        for (int i = 0; i < 60; ++i) {
            context.store().transaction([&](StoreTransaction& transaction) {
                transaction.insertFront(WebKeys::sales, sale(QStringLiteral("fold-%1").arg(i)));
            });
        }
        context.recoveryCopy()->waitUntilWritten();
        const QByteArray base = fileBytes(copy + QStringLiteral("/business-data.json"));
        // After folding, the earlier base is kept as business-data.previous.json.
        QVERIFY(QFile::exists(copy + QStringLiteral("/business-data.previous.json")));
        // After the fold, the log is at most a quarter of the base's size; for example, a
        // 40000-byte base allows a log of up to 10000 bytes.
        QVERIFY(QFileInfo(copy + QStringLiteral("/business-data.log")).size() * 4 <= base.size());
        // The sales were folded into the new base rather than left only in the log.
        QVERIFY(base.contains("fold-"));
        const std::optional<QString> snapshot = RecoverySnapshotFiles(copy).read();
        QVERIFY(snapshot);
        const QJsonObject restored = QJsonDocument::fromJson(snapshot->toUtf8()).object();
        // The snapshot that combines the base and the log matches what the live store holds for
        // both keys.
        QCOMPARE(restored.value(WebKeys::sales).toString(), context.store().storage().getItem(WebKeys::sales).value());
        QCOMPARE(
            restored.value(WebKeys::products).toString(), context.store().storage().getItem(WebKeys::products).value());
    }

    void oneProcessAtATimeKeepsACopy()
    {
        const QString copy = recoveryDir(QStringLiteral("lock"));
        // Both contexts use the same data and copy directories; only the first one becomes the
        // active writer of the copy.
        BusinessContext first(dataDir(QStringLiteral("lock")));
        first.attachRecoveryCopy(copy);
        QVERIFY(first.recoveryCopy()->isActive());
        BusinessContext second(dataDir(QStringLiteral("lock")));
        second.attachRecoveryCopy(copy);
        QVERIFY(!second.recoveryCopy()->isActive());
        // The second one's writes reach the first one's copy once it sees them.
        second.store().webSave(WebKeys::customers, { QJsonObject { { QStringLiteral("id"), QStringLiteral("c9") } } });
        // This write by the active context carries the other context's customers into the copy as
        // well.
        first.store().webSave(WebKeys::products, { product(QStringLiteral("p1"), 1) });
        first.recoveryCopy()->waitUntilWritten();
        const QJsonObject snapshot
            = QJsonDocument::fromJson(RecoverySnapshotFiles(copy).read().value_or(QString()).toUtf8()).object();
        QVERIFY(snapshot.value(WebKeys::customers).toString().contains(QLatin1String("c9")));
    }

    void aShortLivedProcessLeavesTheNewBaseToTheProgram()
    {
        const QString data = dataDir(QStringLiteral("short"));
        const QString copy = recoveryDir(QStringLiteral("short"));
        {
            BusinessContext tool(data);
            // Passing true attaches the copy in the short-lived mode that the slot's name refers
            // to.
            tool.attachRecoveryCopy(copy, true);
            tool.store().webSave(WebKeys::products, { product(QStringLiteral("p1"), 3) });
            tool.recoveryCopy()->waitUntilWritten();
        }
        // In that mode the tool wrote no base file at all.
        QVERIFY(!QFile::exists(copy + QStringLiteral("/business-data.json")));
        {
            BusinessContext program(data);
            program.attachRecoveryCopy(copy);
            // ensureReady and then a wait give the program's copy a base holding the tool's p1.
            program.store().ensureReady();
            program.recoveryCopy()->waitUntilWritten();
        }
        QVERIFY(fileBytes(copy + QStringLiteral("/business-data.json")).contains("p1"));
        {
            // Behind again: the tool's next write cannot go on the log, so the program rebuilds.
            BusinessContext tool(data);
            tool.attachRecoveryCopy(copy, true);
            // A large catalogue, so after this write the base no longer matches the data.
            tool.store().webSave(WebKeys::products, catalogue({ product(QStringLiteral("p2"), 3) }));
            tool.recoveryCopy()->waitUntilWritten();
        }
        // The tool did not rewrite the base, so p2 is missing from it.
        QVERIFY(!fileBytes(copy + QStringLiteral("/business-data.json")).contains("p2"));
        QVERIFY(QDir(data).removeRecursively());
        {
            BusinessContext program(data);
            program.attachRecoveryCopy(copy);
            // All 401 records come back even though the base lacked p2.
            QCOMPARE(program.store().webLoad(WebKeys::products).size(), 401);
        }
    }

    void everyRefreshedSaleSurvivesAKillAndTheLossOfTheDataDirectory()
    {
        const QString data = dataDir(QStringLiteral("killed"));
        const QString copy = recoveryDir(QStringLiteral("killed"));
        QProcess seller;
        // The helper comes from TILLVANE_TEST_BIN_DIR when that is set, otherwise from the test's
        // own directory, and gets the data and copy paths as arguments.
        seller.start(qEnvironmentVariable("TILLVANE_TEST_BIN_DIR", QCoreApplication::applicationDirPath())
                + QStringLiteral("/helper_recovery_seller"),
            { data, copy });
        QVERIFY(seller.waitForStarted(10000));
        QStringList refreshed;
        QByteArray pending;
        QElapsedTimer timer;
        timer.start();
        // Reading stops at 25 reported ids, after 60 seconds, or when the helper exits, whichever
        // comes first.
        while (refreshed.size() < 25 && !timer.hasExpired(60000) && seller.state() == QProcess::Running) {
            seller.waitForReadyRead(1000);
            pending += seller.readAllStandardOutput();
            // Each full line is one id; any partial line stays in pending until the rest of it
            // arrives.
            while (pending.contains('\n')) {
                const qsizetype end = pending.indexOf('\n');
                refreshed.append(QString::fromUtf8(pending.left(end)));
                pending.remove(0, end + 1);
            }
        }
        // Killed without warning, so whatever the copy holds at this moment is all there is.
        seller.kill();
        seller.waitForFinished(10000);
        // If too few ids arrived, the helper's error output is shown as the failure message.
        QVERIFY2(refreshed.size() >= 25, seller.readAllStandardError().constData());

        QVERIFY(QDir(data).removeRecursively());
        BusinessContext context(data);
        context.attachRecoveryCopy(copy);
        QSet<QString> stored;
        for (const QJsonValue record : context.store().webLoad(WebKeys::sales))
            stored.insert(record[QStringLiteral("id")].toString());
        for (const QString& id : std::as_const(refreshed))
            QVERIFY2(stored.contains(id), qPrintable(id));
        QCOMPARE(context.store().webLoad(WebKeys::products).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestRecoveryCopy)
#include "tst_recovery_copy.moc"
