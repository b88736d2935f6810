/*
 * Tests how stored preferences are read, normalised, saved and published to the process-wide
 * translation and currency display. PreferencesValues converts between a JSON object and typed
 * fields, replacing each invalid field with its default. Preferences loads that object from a
 * local store asynchronously, and each setter returns a future for its save. Setters called back
 * to back must all land, and a refused save must neither block nor taint later ones. Loading and
 * setters change global language and currency state, so cleanup resets it after every test.
 */
#include "app/CurrencyFormat.h"
#include "app/JsonText.h"
#include "app/Translator.h"
#include "settings/Preferences.h"
#include "store/LocalStore.h"
#include "support/KvWriteBlocker.h"
#include "support/TestSupport.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Spins the event loop for up to 5 seconds until the future completes; it returns false on
// timeout, so QVERIFY reports a hang instead of blocking.
template <typename T> bool finishes(const QFuture<T>& future)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, 5000);
}

// Waits on the future; a failed save surfaces as an exception rethrown by waitForFinished, which
// failureOf captures.
template <typename T> bool failed(QFuture<T> future)
{
    return failureOf([&] { future.waitForFinished(); }) != nullptr;
}

// Reads the raw saved text under the preferences key, bypassing Preferences, so assertions see
// what was actually written; absent text gives an empty object.
QJsonObject storedObject(SplitStorage& storage)
{
    const std::optional<QString> text = storage.getItem(Preferences::storageKey);
    return text ? parseJsonText(*text).toObject() : QJsonObject();
}

} // namespace

class TestPreferences : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test slot, because loading and setters switch the shared language and
    // currency display, which would otherwise leak into the next test.
    void cleanup()
    {
        setTranslationLanguage(QStringLiteral("ar"));
        setCurrencyDisplay(QStringLiteral("DZD"), QStringLiteral("short"), QStringLiteral("latin"));
    }

    void readsStoredFields_data()
    {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("expected");

        const auto row = [](const char* name, const char* field, const QJsonValue& stored, const QJsonValue& expected) {
            QTest::newRow(name) << QJsonObject { { QString::fromLatin1(field), stored } } << QString::fromLatin1(field)
                                << expected;
        };
        // 64 upper-case hex characters, the valid shape of a PIN hash before it is lower-cased.
        const QString hex64 = QStringLiteral("ABCDEF0123456789").repeated(4);

        row("language fr", "language", QStringLiteral("fr"), QStringLiteral("fr"));
        // The language must be exactly "ar" or "fr"; any other case or code falls back to "ar".
        row("language FR", "language", QStringLiteral("FR"), QStringLiteral("ar"));
        row("language en", "language", QStringLiteral("en"), QStringLiteral("ar"));
        row("theme dark", "themeMode", QStringLiteral("dark"), QStringLiteral("dark"));
        row("theme unknown", "themeMode", QStringLiteral("blue"), QStringLiteral("system"));
        // Currency codes are trimmed and upper-cased and must then be supported: "usd" is not, so
        // it falls back to "DZD", as does a number.
        row("currency usd", "currency", QStringLiteral("usd"), QStringLiteral("DZD"));
        row("currency mad", "currency", QStringLiteral("mad"), QStringLiteral("MAD"));
        row("currency padded", "currency", QStringLiteral(" tnd "), QStringLiteral("TND"));
        row("currency number", "currency", 12, QStringLiteral("DZD"));
        row("symbol type iso", "currencySymbolType", QStringLiteral("iso"), QStringLiteral("iso"));
        row("symbol type long", "currencySymbolType", QStringLiteral("long"), QStringLiteral("short"));
        row("symbol lang arabic", "currencySymbolLang", QStringLiteral("arabic"), QStringLiteral("arabic"));
        row("symbol lang greek", "currencySymbolLang", QStringLiteral("greek"), QStringLiteral("latin"));
        // Flags accept only JSON booleans. The text "false" or the number 0 keeps the default,
        // which is true for sounds and notifications and false for privacyHidden.
        row("sounds false", "posSounds", false, false);
        row("sounds as text", "posSounds", QStringLiteral("false"), true);
        row("notifications as 0", "notificationsEnabled", 0, true);
        row("privacy true", "privacyHidden", true, true);
        row("privacy as text", "privacyHidden", QStringLiteral("true"), false);
        // The hash must be exactly 64 hex digits; 63 or 65 digits, or a non-hex character, give
        // null.
        row("pin 64 hex lower-cased", "privacyPinHash", hex64, hex64.toLower());
        row("pin 63 hex", "privacyPinHash", hex64.left(63), QJsonValue::Null);
        row("pin 65 hex", "privacyPinHash", hex64 + u'a', QJsonValue::Null);
        row("pin not hex", "privacyPinHash", hex64.left(63) + u'g', QJsonValue::Null);
        // Tax text is trimmed and read with one comma as the decimal point, then clamped to 0..100
        // and rounded to cents half up. So 0.125 becomes 0.13 and "-0,5" clamps to 0, while two
        // commas, letters or a boolean give 0.
        row("tax comma text", "taxPercent", QStringLiteral(" 7,5 "), 7.5);
        row("tax over 100", "taxPercent", 250, 100);
        row("tax negative", "taxPercent", -3, 0);
        row("tax negative text", "taxPercent", QStringLiteral("-0,5"), 0);
        row("tax rounded half up", "taxPercent", 0.125, 0.13);
        row("tax two commas", "taxPercent", QStringLiteral("1,2,3"), 0);
        row("tax not a number", "taxPercent", QStringLiteral("abc"), 0);
        row("tax boolean", "taxPercent", true, 0);
    }

    void readsStoredFields()
    {
        QFETCH(QJsonObject, stored);
        QFETCH(QString, field);
        QFETCH(QJsonValue, expected);
        QCOMPARE(PreferencesValues::fromJson(stored).toJson().value(field), expected);
    }

    void writesEveryField()
    {
        const QJsonObject defaults = PreferencesValues().toJson();
        // Defaults write all 11 fields, with the PIN hash written as null rather than omitted.
        QCOMPARE(defaults.size(), 11);
        QVERIFY(defaults.value(QLatin1String("privacyPinHash")).isNull());
        QCOMPARE(PreferencesValues::fromJson({}).toJson(), defaults);

        PreferencesValues custom;
        custom.language = QStringLiteral("fr");
        custom.themeMode = QStringLiteral("dark");
        custom.posSounds = false;
        custom.currency = QStringLiteral("SAR");
        custom.currencySymbolType = QStringLiteral("iso");
        custom.privacyPinHash = QStringLiteral("0f").repeated(32);
        custom.taxPercent = 19;
        // Round trip: reading back what custom writes must change nothing, so every set field
        // survives toJson and fromJson.
        QCOMPARE(PreferencesValues::fromJson(custom.toJson()).toJson(), custom.toJson());
    }

    void loadsAbsentAsDefaults()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        // French is set first so the test can see the load switch the global language back to the
        // default.
        setTranslationLanguage(QStringLiteral("fr"));
        Preferences preferences(store.storage());
        QSignalSpy changed(&preferences, &Preferences::changed);

        const QFuture<void> loading = preferences.load();
        QVERIFY(finishes(loading));
        QVERIFY(preferences.isReady());
        QVERIFY(!preferences.hasError());
        // The load emits one changed signal even when nothing is stored.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(preferences.values().toJson(), PreferencesValues().toJson());
        QCOMPARE(translationLanguageCode(), QStringLiteral("ar"));
        QVERIFY(preferences.isRightToLeft());
    }

    void loadPublishesStoredValues()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        // Stored raw, with a lower-case currency and comma tax text, so the load must normalise it
        // the same way fromJson does.
        store.storage().setItem(Preferences::storageKey,
            QStringLiteral(R"({"language":"fr","currency":"mad","currencySymbolLang":"arabic",)"
                           R"("taxPercent":"7,5"})"));
        Preferences preferences(store.storage());
        QVERIFY(finishes(preferences.load()));

        QVERIFY(!preferences.hasError());
        QCOMPARE(preferences.values().currency, QStringLiteral("MAD"));
        QCOMPARE(preferences.values().taxPercent, 7.5);
        QCOMPARE(translationLanguageCode(), QStringLiteral("fr"));
        // Loading publishes to the globals: locale and direction follow the language, and the
        // symbol follows currency and symbol language.
        QCOMPARE(getLocale(), QStringLiteral("fr-DZ"));
        QCOMPARE(preferences.direction(), QStringLiteral("ltr"));
        QCOMPARE(currentCurrencySymbol(), QStringLiteral("د.م"));
    }

    void unreadableTextKeepsDefaultsUntilASaveSucceeds()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        // Truncated JSON: the load still finishes and becomes ready, but it reports an error and
        // keeps all defaults.
        store.storage().setItem(Preferences::storageKey, QStringLiteral("{\"language\":\"fr\""));
        Preferences preferences(store.storage());
        QVERIFY(finishes(preferences.load()));

        QVERIFY(preferences.isReady());
        QVERIFY(preferences.hasError());
        QCOMPARE(preferences.values().toJson(), PreferencesValues().toJson());

        const QFuture<void> saving = preferences.setPosSounds(false);
        QVERIFY(finishes(saving));
        QVERIFY(!failed(saving));
        QVERIFY(!preferences.hasError());
        QJsonObject expected = PreferencesValues().toJson();
        expected.insert(QStringLiteral("posSounds"), false);
        // The successful save writes the full default object plus the changed field in place of
        // the unreadable text.
        QCOMPARE(storedObject(store.storage()), expected);
    }

    void backToBackSettersBothLand()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        Preferences preferences(store.storage());
        QVERIFY(finishes(preferences.load()));

        // Neither waits for the other: the second merge must see the first one's field.
        const QFuture<void> first = preferences.setCurrencyCode(QStringLiteral(" mad "));
        const QFuture<void> second = preferences.setTaxPercent(7.5);
        QVERIFY(finishes(first));
        QVERIFY(finishes(second));

        QCOMPARE(preferences.values().currency, QStringLiteral("MAD"));
        QCOMPARE(preferences.values().taxPercent, 7.5);
        const QJsonObject stored = storedObject(store.storage());
        QCOMPARE(stored.value(QLatin1String("currency")).toString(), QStringLiteral("MAD"));
        QCOMPARE(stored.value(QLatin1String("taxPercent")).toDouble(), 7.5);
        // All 11 fields are stored, not just the two that changed.
        QCOMPARE(stored.size(), 11);

        // A fresh instance reading the same store must see the merged state, showing that both
        // writes reached storage.
        Preferences reloaded(store.storage());
        QVERIFY(finishes(reloaded.load()));
        QCOMPARE(reloaded.values().toJson(), preferences.values().toJson());
    }

    void settersDriveLanguageAndCurrencyDisplay()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        Preferences preferences(store.storage());
        QVERIFY(finishes(preferences.load()));
        QSignalSpy changed(&preferences, &Preferences::changed);

        QVERIFY(finishes(preferences.setLanguage(QStringLiteral("fr"))));
        QCOMPARE(translationLanguageCode(), QStringLiteral("fr"));
        QCOMPARE(getLocale(), QStringLiteral("fr-DZ"));
        QVERIFY(!preferences.isRightToLeft());

        QVERIFY(finishes(preferences.setCurrencySymbolType(QStringLiteral("iso"))));
        QVERIFY(finishes(preferences.setCurrencyCode(QStringLiteral("tnd"))));
        QCOMPARE(currentCurrencySymbol(), QStringLiteral("TND"));

        QVERIFY(finishes(preferences.setLanguage(QStringLiteral("ar"))));
        QCOMPARE(getLocale(), QStringLiteral("ar-DZ"));
        QCOMPARE(preferences.direction(), QStringLiteral("rtl"));
        // Four setters ran after the spy was attached, each emitting one changed signal.
        QCOMPARE(changed.count(), 4);
    }

    void failedSaveReportsAndDoesNotStopTheQueue()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        Preferences preferences(store.storage());
        QVERIFY(finishes(preferences.load()));
        QVERIFY(finishes(preferences.setThemeMode(QStringLiteral("dark"))));

        // Set up with the preferences key and the fragment "taxPercent":5; the checks below show
        // that saves carrying that value fail while others go through.
        KvWriteBlocker blocker(dir.databasePath(), Preferences::storageKey, QStringLiteral("\"taxPercent\":5"));
        QVERIFY(blocker.isActive());

        const QFuture<void> refused = preferences.setTaxPercent(5);
        QVERIFY(finishes(refused));
        QVERIFY(failed(refused));
        QVERIFY(preferences.hasError());
        // A refused save leaves the in-memory value unchanged as well as the stored one.
        QCOMPARE(preferences.values().taxPercent, 0.0);

        // The refused field must not ride along with the next merge, or that write would be refused too.
        const QFuture<void> refusedAgain = preferences.setTaxPercent(5);
        const QFuture<void> next = preferences.setPosSounds(false);
        QVERIFY(finishes(next));
        // failed() waits on refusedAgain itself, so it needs no separate finishes call.
        QVERIFY(failed(refusedAgain));
        QVERIFY(!failed(next));
        // The next successful save clears the error flag set by the refusal.
        QVERIFY(!preferences.hasError());

        const QJsonObject stored = storedObject(store.storage());
        QCOMPARE(stored.value(QLatin1String("posSounds")), QJsonValue(false));
        QCOMPARE(stored.value(QLatin1String("themeMode")).toString(), QStringLiteral("dark"));
        // The earlier themeMode survives, and taxPercent stays at its default 0 in storage.
        QCOMPARE(stored.value(QLatin1String("taxPercent")).toDouble(), 0.0);
        QCOMPARE(preferences.values().taxPercent, 0.0);
    }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
