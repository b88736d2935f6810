/*
 * Checks SettingsDocument, which stores one JSON document under a key in the store's split
 * storage. load hands the parsed value to an adopt function, and the resulting object is passed to
 * a callback. Each merge lays fields over the current copy, writes it back, and hands the saved
 * copy to a callback tied to an owner object. The tests cover what load adopts for absent, object,
 * non-object and unparseable text, and the two RefusedWrite policies when storage refuses a write.
 * They also check that a deleted owner cancels the delivery while the write still lands. Small
 * helpers wait up to five seconds and read back the stored object.
 */
#include "app/JsonText.h"
#include "settings/SettingsDocument.h"
#include "store/LocalStore.h"
#include "support/KvWriteBlocker.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

// The category is handed to each document; the warnings it logs are matched with ignoreMessage.
Q_LOGGING_CATEGORY(lcDocumentTest, "tillvane.test")

namespace {

const QString documentKey = QStringLiteral("@tillvane:test-document:v1");

// QTest::qWaitFor processes events while polling, so queued deliveries can run during the wait of
// up to 5000 ms.
bool finishes(const QFuture<void>& future)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, 5000);
}

// Reports whether waiting on the future threw, that is, whether it ended with an exception.
bool failed(QFuture<void> future)
{
    return failureOf([&] { future.waitForFinished(); }) != nullptr;
}

// A missing key yields an empty object, and so does stored text that parses to something other
// than an object.
QJsonObject storedObject(SplitStorage& storage)
{
    const std::optional<QString> text = storage.getItem(documentKey);
    return text ? parseJsonText(*text).toObject() : QJsonObject();
}

} // namespace

class TestSettingsDocument : public QObject
{
    Q_OBJECT

private slots:
    void changesBuildOnTheLoadedCopy_data()
    {
        QTest::addColumn<QString>("stored"); // empty: nothing stored
        QTest::addColumn<QJsonObject>("adopted");
        QTest::addColumn<bool>("failed");

        // Nothing is stored, so the adopted copy is empty: it is neither the initial object nor
        // one with "seen".
        QTest::newRow("absent") << QString() << QJsonObject() << false;
        QTest::newRow("object") << QStringLiteral(
            R"({"x":1})") << QJsonObject { { QStringLiteral("seen"), QJsonObject { { QStringLiteral("x"), 1 } } } }
                                << false;
        // A stored array is passed to adopt as it is, so load does not require an object.
        QTest::newRow("not an object") << QStringLiteral("[1]")
                                       << QJsonObject { { QStringLiteral("seen"), QJsonArray { 1 } } } << false;
        // Unparseable text counts as a failed load and adopts the same empty copy as the absent
        // case.
        QTest::newRow("not JSON") << QStringLiteral("{x") << QJsonObject() << true;
    }

    void changesBuildOnTheLoadedCopy()
    {
        QFETCH(QString, stored);
        QFETCH(QJsonObject, adopted);
        QFETCH(bool, failed);

        TestDataDir dir;
        LocalStore store(dir.databasePath());
        // The empty string stands for "nothing stored", so no item is written for that row.
        if (!stored.isEmpty())
            store.storage().setItem(documentKey, stored);
        QObject owner;
        // No row expects "initial" in the loaded copy or in storage, so a finished load replaces
        // the initial object.
        const QJsonObject initial { { QStringLiteral("initial"), true } };
        SettingsDocument document(
            store.storage(), documentKey, QStringLiteral("notes"), lcDocumentTest, initial, &owner);

        if (failed)
            QTest::ignoreMessage(QtWarningMsg, "Error loading notes: stored text is not JSON");
        std::optional<QJsonObject> loaded;
        bool loadFailed = false;
        // Undefined (absent or unreadable) cannot be held in an object, so it leaves "seen" out.
        const QFuture<void> loading = document.load(
            [](const QJsonValue& value) {
                return QJsonObject { { QStringLiteral("seen"), value } };
            },
            [&](const QJsonObject& copy, bool wasFailed) {
                loaded = copy;
                loadFailed = wasFailed;
            });
        QVERIFY(finishes(loading));
        // For example, in the object row the stored {"x":1} is adopted as {"seen":{"x":1}}.
        QCOMPARE(loaded, std::optional<QJsonObject>(adopted));
        QCOMPARE(loadFailed, failed);

        // The merge lays its field over the adopted copy, not over the initial one.
        QVERIFY(finishes(document.merge({ { QStringLiteral("y"), 2 } }, [](const QJsonObject&) {})));
        QJsonObject expected = adopted;
        expected.insert(QStringLiteral("y"), 2);
        // In the object row, storage ends up holding {"seen":{"x":1},"y":2}, with no "initial"
        // field.
        QCOMPARE(storedObject(store.storage()), expected);
    }

    void refusedWrite_data()
    {
        QTest::addColumn<bool>("keepsChange");
        QTest::addColumn<bool>("refusalFails");
        QTest::addColumn<QJsonArray>("saved"); // every copy handed to the owner, in order
        QTest::addColumn<QJsonObject>("finallyStored");

        const QJsonObject a { { QStringLiteral("a"), 1 } };
        const QJsonObject ab { { QStringLiteral("a"), 1 }, { QStringLiteral("b"), 2 } };
        const QJsonObject ac { { QStringLiteral("a"), 1 }, { QStringLiteral("c"), 3 } };
        const QJsonObject abc { { QStringLiteral("a"), 1 }, { QStringLiteral("b"), 2 }, { QStringLiteral("c"), 3 } };
        // Under Fails, the refused b merge fails and is dropped, so the c merge builds on {"a":1}.
        // The owner receives a, then ac.
        QTest::newRow("fails: the change is dropped") << false << true << QJsonArray { a, ac } << ac;
        // Under KeepsChange, the refused merge does not fail and b stays in memory. The owner
        // still receives ab, and the c write carries b into storage as abc.
        QTest::newRow("keeps the change: the next write carries it")
            << true << false << QJsonArray { a, ab, abc } << abc;
    }

    void refusedWrite()
    {
        QFETCH(bool, keepsChange);
        QFETCH(bool, refusalFails);
        QFETCH(QJsonArray, saved);
        QFETCH(QJsonObject, finallyStored);

        TestDataDir dir;
        LocalStore store(dir.databasePath());
        QObject owner;
        // The initial copy is empty here, so every stored field comes from a merge.
        SettingsDocument document(store.storage(), documentKey, QStringLiteral("notes"), lcDocumentTest, {}, &owner,
            keepsChange ? SettingsDocument::RefusedWrite::KeepsChange : SettingsDocument::RefusedWrite::Fails);
        QJsonArray handedOn;
        int refusals = 0;
        // keep records every copy handed to the owner, and refuse counts the refusal callbacks.
        const auto keep = [&handedOn](const QJsonObject& copy) { handedOn.append(copy); };
        const auto refuse = [&refusals] { ++refusals; };
        // This first write lands before the blocker exists, so storage holds {"a":1}.
        QVERIFY(finishes(document.merge({ { QStringLiteral("a"), 1 } }, keep, refuse)));

        // Only the text that ends with b is refused: {"a":1,"b":2}.
        KvWriteBlocker blocker(dir.databasePath(), documentKey, QStringLiteral("\"b\":2}"));
        QVERIFY(blocker.isActive());
        // The pattern matches the warning logged for the refused save.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error saving notes: ")));
        // Both merges are queued back to back without waiting, so the c merge is ordered after the
        // refused one and builds on whatever that merge left in memory.
        const QFuture<void> refused = document.merge({ { QStringLiteral("b"), 2 } }, keep, refuse);
        const QFuture<void> next = document.merge({ { QStringLiteral("c"), 3 } }, keep, refuse);

        QVERIFY(finishes(refused));
        QCOMPARE(failed(refused), refusalFails);
        // The refusal callback runs once, and only under the Fails policy.
        QCOMPARE(refusals, refusalFails ? 1 : 0);
        QVERIFY(finishes(next));
        // The c write's text ends in "c":3}, not "b":2}, so the blocker lets it through.
        QVERIFY(!failed(next));
        QCOMPARE(handedOn, saved);
        QCOMPARE(storedObject(store.storage()), finallyStored);
    }

    void anOwnerGoneCancelsTheDeliveryButNotTheWrite()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        // The owner is held in a unique_ptr so it can be destroyed while the write is still
        // queued.
        auto owner = std::make_unique<QObject>();
        bool delivered = false;
        QFuture<void> saving;
        {
            SettingsDocument document(
                store.storage(), documentKey, QStringLiteral("notes"), lcDocumentTest, {}, owner.get());
            saving = document.merge(
                { { QStringLiteral("a"), 1 } }, [&delivered](const QJsonObject&) { delivered = true; });
            // The owner goes away right after the merge is queued, before its write can deliver.
            owner.reset();
        } // the document waits for its queued write

        QVERIFY(finishes(saving));
        // The future ends canceled instead of running the delivery callback.
        QVERIFY(saving.isCanceled());
        QVERIFY(drainQueuedDeliveries());
        QVERIFY(!delivered);
        // The write itself still reached storage even though no one received it.
        QCOMPARE(storedObject(store.storage()), (QJsonObject { { QStringLiteral("a"), 1 } }));
    }
};

QTEST_GUILESS_MAIN(TestSettingsDocument)
#include "tst_settings_document.moc"
