/*
 * Checks StoreProfile, which keeps a store name and an onboarding flag in one JSON object under
 * StoreProfile::storageKey. sanitizeStoreName collapses whitespace runs, trims the ends, cuts the
 * text to 60 characters and maps non-text values to an empty name. load reads forgivingly: it
 * takes the name only when it is text and the flag only when it is boolean true. Saves merge both
 * fields into storage. completeOnboarding publishes at once and shrugs off a refused write. A
 * refused rename fails its future and keeps the old published name.
 */
#include "app/JsonText.h"
#include "settings/StoreProfile.h"
#include "store/LocalStore.h"
#include "support/KvWriteBlocker.h"
#include "support/TestSupport.h"

#include <QJsonObject>
#include <QtTest>

namespace {

// Waits up to 5000 ms while processing events.
bool finishes(const QFuture<void>& future)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, 5000);
}

// Reports whether waiting on the future threw.
bool failed(QFuture<void> future)
{
    return failureOf([&] { future.waitForFinished(); }) != nullptr;
}

// Reads back the profile's stored object, or an empty object when nothing is stored.
QJsonObject storedObject(SplitStorage& storage)
{
    const std::optional<QString> text = storage.getItem(StoreProfile::storageKey);
    return text ? parseJsonText(*text).toObject() : QJsonObject();
}

} // namespace

class TestStoreProfile : public QObject
{
    Q_OBJECT

private slots:
    void sanitizesNames_data()
    {
        QTest::addColumn<QJsonValue>("name");
        QTest::addColumn<QString>("expected");

        // Runs of spaces collapse to one, and both ends are trimmed.
        QTest::newRow("spaces") << QJsonValue(QStringLiteral("  Mon   magasin  ")) << QStringLiteral("Mon magasin");
        QTest::newRow("tabs and newlines")
            << QJsonValue(QStringLiteral("\tChez\n\nAli ")) << QStringLiteral("Chez Ali");
        // Non-Latin text is kept; only the double space is collapsed.
        QTest::newRow("arabic kept") << QJsonValue(QStringLiteral("متجر  النور")) << QStringLiteral("متجر النور");
        // 80 characters are cut to the first 60.
        QTest::newRow("80 chars cut to 60")
            << QJsonValue(QStringLiteral("abcdefghij").repeated(8)) << QStringLiteral("abcdefghij").repeated(6);
        // 59 x's plus " tail" is 64 characters. The cut at 60 ends on the space, and that trailing
        // space is dropped, leaving 59 characters, so trimming also happens after the cut.
        QTest::newRow("cut lands after a space")
            << QJsonValue(QStringLiteral("x").repeated(59) + QStringLiteral(" tail"))
            << QStringLiteral("x").repeated(59);
        // Non-text values give an empty name rather than a text form of the number.
        QTest::newRow("number") << QJsonValue(42) << QString();
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QString();
    }

    void sanitizesNames()
    {
        QFETCH(QJsonValue, name);
        QFETCH(QString, expected);
        QCOMPARE(sanitizeStoreName(name), expected);
    }

    void loadsForgivingly_data()
    {
        QTest::addColumn<QString>("stored"); // empty: nothing stored
        QTest::addColumn<QString>("storeName");
        QTest::addColumn<bool>("onboardingDone");

        QTest::newRow("absent") << QString() << QString() << false;
        QTest::newRow("both fields") << QStringLiteral(R"({"storeName":"Épicerie","onboardingDone":true})")
                                     << QStringLiteral("Épicerie") << true;
        // The text "true" is not boolean true, so the flag stays false while the name is still
        // read.
        QTest::newRow("done as text") << QStringLiteral(R"({"storeName":"A","onboardingDone":"true"})")
                                      << QStringLiteral("A") << false;
        // The number 1 is not accepted as true either.
        QTest::newRow("done as 1") << QStringLiteral(R"({"onboardingDone":1})") << QString() << false;
        // A bad name does not spoil the flag: the name is empty and the flag is true.
        QTest::newRow("name not text") << QStringLiteral(R"({"storeName":7,"onboardingDone":true})") << QString()
                                       << true;
        // Unparseable text falls back to both defaults, and load still finishes.
        QTest::newRow("not JSON") << QStringLiteral("{storeName") << QString() << false;
    }

    void loadsForgivingly()
    {
        QFETCH(QString, stored);
        QFETCH(QString, storeName);
        QFETCH(bool, onboardingDone);

        TestDataDir dir;
        LocalStore store(dir.databasePath());
        if (!stored.isEmpty())
            store.storage().setItem(StoreProfile::storageKey, stored);
        StoreProfile profile(store.storage());
        // The profile is not ready until a load has completed.
        QVERIFY(!profile.isReady());
        QVERIFY(finishes(profile.load()));

        QVERIFY(profile.isReady());
        QCOMPARE(profile.storeName(), storeName);
        QCOMPARE(profile.onboardingDone(), onboardingDone);
    }

    void savesSanitisedNameAndMerges()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        StoreProfile profile(store.storage());
        QVERIFY(finishes(profile.load()));

        // Both calls are queued without waiting. The rename comes second, so its name wins, and
        // onboardingDone set by the first call survives the second merge.
        const QFuture<void> onboarding = profile.completeOnboarding(QStringLiteral("Premier"));
        const QFuture<void> renaming = profile.saveStoreName(QStringLiteral("  Mon   magasin  "));
        QVERIFY(finishes(onboarding));
        QVERIFY(finishes(renaming));
        QVERIFY(!failed(renaming));

        QCOMPARE(profile.storeName(), QStringLiteral("Mon magasin"));
        QVERIFY(profile.onboardingDone());
        const QJsonObject expected { { QStringLiteral("storeName"), QStringLiteral("Mon magasin") },
            { QStringLiteral("onboardingDone"), true } };
        QCOMPARE(storedObject(store.storage()), expected);

        // A second profile on the same storage reads the saved values back through reload.
        StoreProfile reloaded(store.storage());
        QVERIFY(finishes(reloaded.reload()));
        QCOMPARE(reloaded.storeName(), QStringLiteral("Mon magasin"));
        QVERIFY(reloaded.onboardingDone());
    }

    void replayPublishesAtOnceAndStores()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        store.storage().setItem(
            StoreProfile::storageKey, QStringLiteral(R"({"storeName":"Kiosque","onboardingDone":true})"));
        StoreProfile profile(store.storage());
        QVERIFY(finishes(profile.load()));

        // The flag is cleared in memory at once while the name is kept; the stored object follows
        // when the save finishes.
        const QFuture<void> replay = profile.replayOnboarding();
        QVERIFY(!profile.onboardingDone()); // before the save has run
        QVERIFY(finishes(replay));
        const QJsonObject expected { { QStringLiteral("storeName"), QStringLiteral("Kiosque") },
            { QStringLiteral("onboardingDone"), false } };
        QCOMPARE(storedObject(store.storage()), expected);
    }

    void failedSaves()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        StoreProfile profile(store.storage());
        QVERIFY(finishes(profile.load()));
        QVERIFY(finishes(profile.saveStoreName(QStringLiteral("Ancien"))));

        // The blocker is set on the profile's key with no text pattern, and the rename below is
        // refused by it.
        KvWriteBlocker blocker(dir.databasePath(), StoreProfile::storageKey);
        QVERIFY(blocker.isActive());

        // A rename the store refused reaches the caller and leaves the published name alone.
        const QFuture<void> renaming = profile.saveStoreName(QStringLiteral("Nouveau"));
        QVERIFY(finishes(renaming));
        QVERIFY(failed(renaming));
        // The published name is still the one saved before the blocker.
        QCOMPARE(profile.storeName(), QStringLiteral("Ancien"));

        // Onboarding shows at once and shrugs off the refused write.
        const QFuture<void> onboarding = profile.completeOnboarding(QStringLiteral(" Boutique  B "));
        // The name is published synchronously, already sanitised, before the future finishes.
        QCOMPARE(profile.storeName(), QStringLiteral("Boutique B"));
        QVERIFY(profile.onboardingDone());
        QVERIFY(finishes(onboarding));
        // The onboarding future succeeds even though its write was refused.
        QVERIFY(!failed(onboarding));
        QCOMPARE(profile.storeName(), QStringLiteral("Boutique B"));
        QVERIFY(profile.onboardingDone());
        // Storage still holds the old name while the published values show the new ones.
        QCOMPARE(storedObject(store.storage()).value(QLatin1String("storeName")).toString(), QStringLiteral("Ancien"));
    }
};

QTEST_GUILESS_MAIN(TestStoreProfile)
#include "tst_store_profile.moc"
