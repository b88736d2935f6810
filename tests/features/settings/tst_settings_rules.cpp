/*
 * Data-driven QtTest cases pin down the settings rules. They cover privacy-PIN hashing against
 * digests computed outside the program, PIN verification, new-PIN length bounds, money masking,
 * tax-entry parsing, and how stored printer entries are read back with language-dependent
 * defaults. Each *_data slot builds a table of rows, and its paired slot fetches the columns by
 * name and checks one call per row; QTest runs the pair once for every row. The last case goes
 * through a real LocalStore in a test data directory, checking the raw stored strings after each
 * save, status update and reset.
 */
#include "features/settings/services/PrinterSettings.h"
#include "features/settings/services/PrivacyPin.h"
#include "features/settings/services/TaxEntry.h"
#include "settings/KeyValueSettings.h"
#include "store/LocalStore.h"
#include "support/TestSupport.h"

#include <QtTest>

#include <optional>

// Registering the optional types as metatypes is what lets them serve as QTest column types and
// QFETCH targets; addColumn and QFETCH on an unregistered type do not compile.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Digests computed outside this program (Python's hashlib) for the prefix + PIN.
const QString hashOf1234 = QStringLiteral("7bdbf8b4d3f00e745dc20be94e67d8bb7263eac86a474df2ba52cfb0d6c1b030");

// Builds an absent optional for the printer columns and for comparisons with getItem results,
// where it means no entry is stored at all.
std::optional<QString> none()
{
    return std::nullopt;
}

// Builds a present optional; some("") is a stored entry holding empty text, which the printer
// rules treat differently from none().
std::optional<QString> some(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

class TestSettingsRules : public QObject
{
    Q_OBJECT

private slots:
    // Expected digests are 64-character lowercase hex strings, so the test compares the hash as
    // exact text and any case or length difference fails.
    void pinHashMatchesTheKnownDigests_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("digest");
        QTest::newRow("digits") << QStringLiteral("1234") << hashOf1234;
        // Untrimmed: the spaces are part of what is hashed.
        QTest::newRow("spaces kept") << QStringLiteral(
            "  1234 ") << QStringLiteral("3bf3fa07a4253ac4a264634e353462a61c0aa7ba16805ffdb44bbfd8d577c444");
        // UTF-8, not Latin-1 or UTF-16.
        QTest::newRow("arabic digits") << QStringLiteral(
            "١٢٣٤") << QStringLiteral("eb6dc6e410625771f1498a4ff9fd294c6f2a84dd296d2241a8d41e4551af0c2f");
        QTest::newRow("accents") << QStringLiteral("pässwörd")
                                 << QStringLiteral("72f2166954034aa929757221a7b678d1799656a1bc3f54e5a6d85aace5d050c1");
    }

    void pinHashMatchesTheKnownDigests()
    {
        QFETCH(QString, pin);
        QFETCH(QString, digest);
        QCOMPARE(hashPrivacyPin(pin), digest);
    }

    // Rows cover a match and several mismatches: empty typed text, an empty stored hash, a
    // 63-character stored hash, and full-length hashes that differ only in their last or first
    // character, so a comparison of only a prefix or only the length would be caught.
    void verifyPin_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right pin") << QStringLiteral("1234") << hashOf1234 << true;
        // Hashing does not trim, so "1234 " hashes differently from "1234" and is refused.
        QTest::newRow("trailing space is another pin") << QStringLiteral("1234 ") << hashOf1234 << false;
        QTest::newRow("wrong pin") << QStringLiteral("1235") << hashOf1234 << false;
        QTest::newRow("nothing typed") << QString() << hashOf1234 << false;
        QTest::newRow("no stored hash") << QStringLiteral("1234") << QString() << false;
        QTest::newRow("stored hash cut short") << QStringLiteral("1234") << hashOf1234.left(63) << false;
        QTest::newRow("last digit differs") << QStringLiteral("1234") << hashOf1234.left(63) + u'1' << false;
        QTest::newRow("first digit differs") << QStringLiteral("1234") << u'8' + hashOf1234.mid(1) << false;
    }

    void verifyPin()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, accepted);
        QCOMPARE(verifyPrivacyPin(typed, stored), accepted);
    }

    // Length is counted after trimming and must fall within 4 to 32. "  123  " is 7 characters raw
    // but 3 once trimmed and is refused, while 34 raw characters with 32 inside the spaces are
    // accepted.
    void newPinLength_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("valid");
        QTest::newRow("3") << QStringLiteral("123") << false;
        QTest::newRow("3 padded with spaces") << QStringLiteral("  123  ") << false;
        QTest::newRow("4") << QStringLiteral("1234") << true;
        QTest::newRow("32") << QString(32, u'7') << true;
        QTest::newRow("33") << QString(33, u'7') << false;
        QTest::newRow("32 padded with spaces") << u' ' + QString(32, u'7') + u' ' << true;
    }

    void newPinLength()
    {
        QFETCH(QString, pin);
        QFETCH(bool, valid);
        QCOMPARE(isValidNewPin(pin), valid);
    }

    // When hidden is true the whole text is replaced by MASKED_VALUE whatever it contains; when
    // false the text comes back unchanged.
    void maskHidesOnlyWhenHidden()
    {
        QCOMPARE(MASKED_VALUE, QStringLiteral("•••"));
        QCOMPARE(maskMoney(true, QStringLiteral("1 500 DA")), MASKED_VALUE);
        QCOMPARE(maskMoney(false, QStringLiteral("1 500 DA")), QStringLiteral("1 500 DA"));
    }

    // Comma and point are both accepted as the decimal separator. Values above 100 clamp to 100,
    // blank or whitespace-only text reads as 0, and results round to two decimals (7,125 becomes
    // 7.13). Anything not readable as a single number gives an empty optional rather than 0.
    void taxEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<double>>("saved");
        QTest::newRow("comma decimal") << QStringLiteral("7,5") << std::optional<double>(7.5);
        QTest::newRow("point decimal") << QStringLiteral("7.5") << std::optional<double>(7.5);
        QTest::newRow("above 100") << QStringLiteral("150") << std::optional<double>(100);
        QTest::newRow("blank") << QString() << std::optional<double>(0);
        QTest::newRow("spaces only") << QStringLiteral("  ") << std::optional<double>(0);
        QTest::newRow("zero") << QStringLiteral("0") << std::optional<double>(0);
        QTest::newRow("three decimals") << QStringLiteral("7,125") << std::optional<double>(7.13);
        QTest::newRow("lone point") << QStringLiteral(".") << std::optional<double>();
        QTest::newRow("lone comma") << QStringLiteral(",") << std::optional<double>();
        QTest::newRow("two separators") << QStringLiteral("1,2,3") << std::optional<double>();
        QTest::newRow("letters") << QStringLiteral("abc") << std::optional<double>();
    }

    // has_value is compared first so a mismatch fails before any dereference; *parsed is read only
    // when saved holds a value, and by then the first check has shown parsed holds one too.
    void taxEntry()
    {
        QFETCH(QString, typed);
        QFETCH(std::optional<double>, saved);
        const std::optional<double> parsed = parseTaxEntry(typed);
        QCOMPARE(parsed.has_value(), saved.has_value());
        if (saved)
            QCOMPARE(*parsed, *saved);
    }

    // Each stored entry may be absent. In these rows a missing footer falls back to the Arabic or
    // French default, a stored empty footer stays empty, and an unknown type reads as usb.
    // connected comes out false only for type none with status disconnected; bluetooth with
    // disconnected still reads as connected.
    void printerValuesFromStoredEntries_data()
    {
        QTest::addColumn<std::optional<QString>>("footer");
        QTest::addColumn<std::optional<QString>>("type");
        QTest::addColumn<std::optional<QString>>("status");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expectedFooter");
        QTest::addColumn<QString>("expectedType");
        QTest::addColumn<bool>("connected");

        QTest::newRow("nothing stored, arabic")
            << none() << none() << none() << "ar" << QStringLiteral("شكراً لزيارتكم!") << "usb" << true;
        QTest::newRow("nothing stored, french")
            << none() << none() << none() << "fr" << QStringLiteral("Merci de votre visite!") << "usb" << true;
        QTest::newRow("stored empty footer stays empty") << some("") << none() << none() << "fr"
                                                         << ""
                                                         << "usb" << true;
        QTest::newRow("stored footer") << some("Au revoir") << some("bluetooth") << some("disconnected") << "ar"
                                       << "Au revoir"
                                       << "bluetooth" << true;
        QTest::newRow("no printer") << none() << some("none") << some("disconnected") << "fr"
                                    << "Merci de votre visite!"
                                    << "none" << false;
        QTest::newRow("no printer but marked connected") << none() << some("none") << some("connected") << "fr"
                                                         << "Merci de votre visite!"
                                                         << "none" << true;
        QTest::newRow("unknown type reads as usb") << none() << some("wifi") << none() << "fr"
                                                   << "Merci de votre visite!"
                                                   << "usb" << true;
    }

    void printerValuesFromStoredEntries()
    {
        QFETCH(std::optional<QString>, footer);
        QFETCH(std::optional<QString>, type);
        QFETCH(std::optional<QString>, status);
        QFETCH(QString, language);
        QFETCH(QString, expectedFooter);
        QFETCH(QString, expectedType);
        QFETCH(bool, connected);

        // interpret is static and works on the raw optional entries, so these rules are checked
        // without a store.
        const PrinterValues values = PrinterSettings::interpret(footer, type, status, language);
        QCOMPARE(values.footer, expectedFooter);
        QCOMPARE(values.type, expectedType);
        QCOMPARE(values.connected, connected);
    }

    // The layers go from store to KeyValueSettings to PrinterSettings, and the test reads
    // store.storage() directly to see the exact strings each call leaves behind.
    void printerSettingsRoundTripThroughTheStore()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        KeyValueSettings keyValues(store.storage());
        PrinterSettings printer(keyValues);

        // Saving trims whitespace at both ends of the footer but keeps the inner newline, and
        // connected=false is written as the text "disconnected".
        awaitResult(printer.save({ QStringLiteral("  Merci, à bientôt\nTel 0555  "), QStringLiteral("none"), false }));
        QCOMPARE(store.storage().getItem(PrinterSettings::footerKey), some("Merci, à bientôt\nTel 0555"));
        QCOMPARE(store.storage().getItem(PrinterSettings::typeKey), some("none"));
        QCOMPARE(store.storage().getItem(PrinterSettings::statusKey), some("disconnected"));
        // Loading in Arabic returns the stored French footer, because a present footer wins over
        // the language default.
        PrinterValues loaded = awaitResult(printer.load(QStringLiteral("ar")));
        QCOMPARE(
            loaded, (PrinterValues { QStringLiteral("Merci, à bientôt\nTel 0555"), QStringLiteral("none"), false }));

        // saveStatus rewrites only the status entry, turning it into "connected".
        awaitResult(printer.saveStatus(true));
        QCOMPARE(store.storage().getItem(PrinterSettings::statusKey), some("connected"));

        // Reset drops the footer so the language's default shows again.
        awaitResult(printer.reset());
        // After reset the footer entry is gone, type is back to usb, and status keeps the
        // connected value from saveStatus; loading in French then yields the French default
        // footer.
        QCOMPARE(store.storage().getItem(PrinterSettings::footerKey), none());
        QCOMPARE(store.storage().getItem(PrinterSettings::typeKey), some("usb"));
        QCOMPARE(store.storage().getItem(PrinterSettings::statusKey), some("connected"));
        loaded = awaitResult(printer.load(QStringLiteral("fr")));
        QCOMPARE(loaded, (PrinterValues { PrinterSettings::defaultFooterFrench, QStringLiteral("usb"), true }));
    }
};

QTEST_GUILESS_MAIN(TestSettingsRules)
#include "tst_settings_rules.moc"
