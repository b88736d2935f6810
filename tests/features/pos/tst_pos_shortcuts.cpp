/*
 * Tests the keyboard shortcuts at the till. A ShortcutCombo holds ctrl, shift and alt flags plus a
 * key code name. validateCombo refuses combinations that are reserved, incomplete or already used
 * by another action. comboId and formatCombo give a compact id and a display text, and the id is
 * what findPosShortcutAction looks up. Sets are written to JSON text and saved through
 * KeyValueSettings, and any unreadable entry falls back to its default. comboFromEvent builds a
 * combination from a QKeyEvent, using platform scan codes when scanCodeSetFor names a known set.
 */
#include "features/pos/services/KeyEventCombo.h"
#include "features/pos/services/PosShortcutSet.h"
#include "features/pos/services/PosShortcutStorage.h"
#include "settings/KeyValueSettings.h"
#include "store/LocalStore.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QtTest>

// Registers these types so they can be used as QTest data columns.
Q_DECLARE_METATYPE(ShortcutCombo)
Q_DECLARE_METATYPE(PosShortcutAction)
Q_DECLARE_METATYPE(ComboValidity)
Q_DECLARE_METATYPE(ScanCodeSet)

using namespace Qt::StringLiterals;

namespace {

ShortcutCombo combo(const QString& code, bool ctrl = false, bool shift = false, bool alt = false)
{
    // The braces follow ShortcutCombo's field order: ctrl, shift, alt, then the code.
    return { ctrl, shift, alt, code };
}

ShortcutCombo combo(const char* code, bool ctrl = false, bool shift = false, bool alt = false)
{
    return combo(QString::fromLatin1(code), ctrl, shift, alt);
}

// The settings on a store of their own, as the program keeps them.
struct Settings
{
    // Declaration order matters: the store opens the database in dir, and the settings use the
    // store's storage.
    TestDataDir dir;
    LocalStore store { dir.databasePath() };
    KeyValueSettings settings { store.storage() };
};

} // namespace

class TestPosShortcuts : public QObject
{
    Q_OBJECT

private slots:
    void validateCombo_data()
    {
        QTest::addColumn<ShortcutCombo>("candidate");
        QTest::addColumn<PosShortcutAction>("action");
        QTest::addColumn<ComboValidity>("expected");

        const auto focus = PosShortcutAction::FocusSearch;
        // Ctrl+S is reserved, but Ctrl+Shift+S is valid, so the reserved check compares all the
        // modifiers, not just the key.
        QTest::newRow("Ctrl+S is a window command") << combo("KeyS", true) << focus << ComboValidity::Reserved;
        QTest::newRow("Ctrl+Shift+S is free") << combo("KeyS", true, true) << focus << ComboValidity::Valid;
        QTest::newRow("Ctrl+Alt+W is free") << combo("KeyW", true, false, true) << focus << ComboValidity::Valid;
        QTest::newRow("Ctrl+D is reserved") << combo("KeyD", true) << focus << ComboValidity::Reserved;
        QTest::newRow("Ctrl+A is free") << combo("KeyA", true) << focus << ComboValidity::Valid;
        // F5 and Shift+F12 are reserved, while F3 and Ctrl+A are free.
        QTest::newRow("F5 is reserved") << combo("F5") << focus << ComboValidity::Reserved;
        QTest::newRow("Shift+F12 is reserved") << combo("F12", false, true) << focus << ComboValidity::Reserved;
        QTest::newRow("Tab is reserved") << combo("Tab") << focus << ComboValidity::Reserved;
        QTest::newRow("F3 is free") << combo("F3") << focus << ComboValidity::Valid;
        // Enter is CompleteSale's default, so assigning it to another action is a duplicate.
        QTest::newRow("Enter of completeSale for holdBill")
            << combo("Enter") << PosShortcutAction::HoldBill << ComboValidity::Duplicate;
        QTest::newRow("Shift+Enter of debtSale for removeLast")
            << combo("Enter", false, true) << PosShortcutAction::RemoveLast << ComboValidity::Duplicate;
        // Giving an action the combination it already has is not a duplicate.
        QTest::newRow("an action keeps its own combination")
            << combo("Enter") << PosShortcutAction::CompleteSale << ComboValidity::Valid;
        // A modifier key on its own, or a combination with no code, is invalid.
        QTest::newRow("lone ShiftLeft") << combo("ShiftLeft", false, true) << focus << ComboValidity::Invalid;
        QTest::newRow("lone MetaRight") << combo("MetaRight") << focus << ComboValidity::Invalid;
        QTest::newRow("no key") << combo({}, true) << focus << ComboValidity::Invalid;
    }

    void validateCombo()
    {
        QFETCH(ShortcutCombo, candidate);
        QFETCH(PosShortcutAction, action);
        QFETCH(ComboValidity, expected);
        // Duplicates are found against the default set, so these rows rely on Enter being
        // CompleteSale's default and Shift+Enter DebtSale's.
        QCOMPARE(::validateCombo(candidate, action, defaultPosShortcuts()), expected);
    }

    void refusalsHaveTheirMessages()
    {
        QCOMPARE(comboValidityMessageKey(ComboValidity::Invalid), QStringLiteral("shortcuts.invalid"));
        QCOMPARE(comboValidityMessageKey(ComboValidity::Reserved), QStringLiteral("shortcuts.reserved"));
        QCOMPARE(comboValidityMessageKey(ComboValidity::Duplicate), QStringLiteral("shortcuts.duplicate"));
        // Only refusals have a message; Valid maps to an empty key.
        QVERIFY(comboValidityMessageKey(ComboValidity::Valid).isEmpty());
    }

    void idAndText_data()
    {
        QTest::addColumn<ShortcutCombo>("candidate");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");

        // The id is the modifier letters C, S and A in that fixed order, then '+', then the code;
        // with no modifiers it begins with '+'. The text joins readable names with " + ".
        QTest::newRow("ctrl enter") << combo("Enter", true) << u"C+Enter"_s << u"Ctrl + Enter"_s;
        QTest::newRow("all modifiers in order")
            << combo("KeyS", true, true, true) << u"CSA+KeyS"_s << u"Ctrl + Shift + Alt + S"_s;
        // Some codes get display names: Escape shows as Esc, and Minus, Equal and Slash show as
        // their symbols.
        QTest::newRow("escape") << combo("Escape") << u"+Escape"_s << u"Esc"_s;
        QTest::newRow("digit") << combo("Digit1", false, false, true) << u"A+Digit1"_s << u"Alt + 1"_s;
        QTest::newRow("minus") << combo("Minus", true) << u"C+Minus"_s << u"Ctrl + -"_s;
        QTest::newRow("equal") << combo("Equal") << u"+Equal"_s << u"="_s;
        QTest::newRow("slash") << combo("Slash", false, true) << u"S+Slash"_s << u"Shift + /"_s;
        QTest::newRow("space") << combo("Space") << u"+Space"_s << u"Space"_s;
        // Codes with no display name are shown as stored.
        QTest::newRow("other codes as they are") << combo("NumpadEnter") << u"+NumpadEnter"_s << u"NumpadEnter"_s;
        // Only a "Key" prefix is stripped from letter codes, so F2 keeps its full name.
        QTest::newRow("a function key is not a letter") << combo("F2") << u"+F2"_s << u"F2"_s;
    }

    void idAndText()
    {
        QFETCH(ShortcutCombo, candidate);
        QFETCH(QString, id);
        QFETCH(QString, text);
        QCOMPARE(comboId(candidate), id);
        QCOMPARE(formatCombo(candidate), text);
    }

    void defaultsAndLookup()
    {
        const PosShortcutSet& defaults = defaultPosShortcuts();
        // The default set has one combination for each action.
        QCOMPARE(defaults.size(), posShortcutActions().size());
        QCOMPARE(findPosShortcutAction(defaults, QStringLiteral("+Enter")), PosShortcutAction::CompleteSale);
        QCOMPARE(findPosShortcutAction(defaults, QStringLiteral("S+Enter")), PosShortcutAction::DebtSale);
        QCOMPARE(findPosShortcutAction(defaults, QStringLiteral("C+Enter")), PosShortcutAction::HoldBill);
        QCOMPARE(findPosShortcutAction(defaults, QStringLiteral("+F2")), PosShortcutAction::FocusSearch);
        QCOMPARE(findPosShortcutAction(defaults, QStringLiteral("+Escape")), PosShortcutAction::CloseModal);
        QCOMPARE(findPosShortcutAction(defaults, QStringLiteral("+Delete")), PosShortcutAction::RemoveLast);
        // Ctrl+Shift+Enter is not assigned in the defaults, so the lookup finds no action.
        QCOMPARE(findPosShortcutAction(defaults, QStringLiteral("CS+Enter")), std::nullopt);
    }

    void readingStoredText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ShortcutCombo>("holdBill");

        // Every malformed case below leaves HoldBill at its default, Ctrl+Enter.
        const ShortcutCombo byDefault = combo("Enter", true);
        // Cut-off JSON cannot be parsed at all.
        QTest::newRow("not JSON") << u"{\"holdBill\":"_s << byDefault;
        QTest::newRow("not an object") << u"[1,2]"_s << byDefault;
        QTest::newRow("empty code") << uR"({"holdBill":{"ctrl":false,"code":""}})"_s << byDefault;
        QTest::newRow("code not text") << uR"({"holdBill":{"code":7}})"_s << byDefault;
        // An entry must be an object with a non-empty text code; otherwise that entry keeps its
        // default.
        QTest::newRow("entry not an object") << uR"({"holdBill":"KeyH"})"_s << byDefault;
        QTest::newRow("stored combination") << uR"({"holdBill":{"ctrl":false,"shift":true,"alt":true,"code":"KeyH"}})"_s
                                            << combo("KeyH", false, true, true);
        // 1 and the non-empty text "yes" read as true, and 0 reads as false.
        QTest::newRow("flags read as truth values")
            << uR"({"holdBill":{"ctrl":1,"shift":"yes","alt":0,"code":"KeyH"}})"_s << combo("KeyH", true, true, false);
        QTest::newRow("missing flags are off") << uR"({"holdBill":{"code":"F4"}})"_s << combo("F4");
    }

    void readingStoredText()
    {
        QFETCH(QString, text);
        QFETCH(ShortcutCombo, holdBill);
        const PosShortcutSet read = posShortcutsFromText(text);
        QCOMPARE(read.value(PosShortcutAction::HoldBill), holdBill);
        // The others keep their defaults.
        QCOMPARE(read.value(PosShortcutAction::CompleteSale), combo("Enter"));
        // The set that is read always holds an entry for every action.
        QCOMPARE(read.size(), posShortcutActions().size());
    }

    void storedTextRoundTrip()
    {
        PosShortcutSet changed = defaultPosShortcuts();
        changed.insert(PosShortcutAction::FocusSearch, combo("KeyF", true, true, true));
        changed.insert(PosShortcutAction::RemoveLast, combo("Backspace", false, false, true));
        // Writing a changed set to text and reading it back gives the same set.
        QCOMPARE(posShortcutsFromText(posShortcutsToText(changed)), changed);
    }

    void savedShortcutsLoadBack()
    {
        Settings kv;
        // With nothing stored, loading gives the defaults.
        QCOMPARE(awaitResult(loadPosShortcuts(kv.settings)), defaultPosShortcuts());

        PosShortcutSet changed = defaultPosShortcuts();
        changed.insert(PosShortcutAction::CompleteSale, combo("F9"));
        // Waiting for the save makes sure the write has finished before the load below.
        awaitResult(savePosShortcuts(kv.settings, changed));
        QCOMPARE(awaitResult(loadPosShortcuts(kv.settings)), changed);

        // All six are written, each under its action's name.
        const QJsonObject stored = QJsonDocument::fromJson(
            awaitResult(kv.settings.read(posShortcutsStorageKey)).value_or(QString()).toUtf8())
                                       .object();
        QCOMPARE(stored.size(), 6);
        QCOMPARE(stored.value(QStringLiteral("completeSale")).toObject().value(QStringLiteral("code")).toString(),
            QStringLiteral("F9"));

        // Reset returns the defaults, and the load that follows agrees, so nothing changed is left
        // in storage.
        QCOMPARE(awaitResult(resetPosShortcuts(kv.settings)), defaultPosShortcuts());
        QCOMPARE(awaitResult(loadPosShortcuts(kv.settings)), defaultPosShortcuts());
    }

    void unreadableStorageGivesDefaults()
    {
        Settings kv;
        // Stored text that is not JSON makes the load give the defaults instead of a failure.
        awaitResult(kv.settings.write(posShortcutsStorageKey, QStringLiteral("not json at all")));
        QCOMPARE(awaitResult(loadPosShortcuts(kv.settings)), defaultPosShortcuts());
    }

    void comboFromEvent_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<quint32>("scanCode");
        QTest::addColumn<ScanCodeSet>("scanCodes");
        QTest::addColumn<QString>("id"); // empty: no combination

        const auto none = ScanCodeSet::None;
        const auto xkb = ScanCodeSet::Xkb;
        const auto windows = ScanCodeSet::Windows;
        const Qt::KeyboardModifiers plain = Qt::NoModifier;
        const int arabicSeen = 0x0633; // the letter on the S key of an Arabic layout

        // Without a scan code set, the Qt key decides: Return gives Enter.
        QTest::newRow("return") << int(Qt::Key_Return) << plain << 0u << none << u"+Enter"_s;
        QTest::newRow("shift return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0u << none
                                      << u"S+Enter"_s;
        QTest::newRow("ctrl shift s") << int(Qt::Key_S) << (Qt::ControlModifier | Qt::ShiftModifier) << 0u << none
                                      << u"CS+KeyS"_s;
        // With the keypad modifier, Enter and the digit keys take their Numpad codes.
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 0u << none
                                      << u"+NumpadEnter"_s;
        QTest::newRow("keypad digit") << int(Qt::Key_4) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 0u << none
                                      << u"+Numpad4"_s;
        // The shifted symbol is mapped back to the key that produced it, so Shift+1 gives Digit1
        // and not the symbol.
        QTest::newRow("shifted digit names its key")
            << int(Qt::Key_Exclam) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0u << none << u"S+Digit1"_s;
        QTest::newRow("function key") << int(Qt::Key_F2) << plain << 0u << none << u"+F2"_s;
        // A letter from another layout with no scan code cannot be placed on a key, so no
        // combination is made.
        QTest::newRow("arabic letter without scan code") << arabicSeen << plain << 0u << none << u""_s;
        // With scan codes available, the physical key is recovered, so the shortcut works whatever
        // the keyboard layout.
        QTest::newRow("arabic layout on X11")
            << arabicSeen << Qt::KeyboardModifiers(Qt::ControlModifier) << 39u << xkb << u"C+KeyS"_s;
        QTest::newRow("arabic layout on Windows") << arabicSeen << plain << 0x1Fu << windows << u"+KeyS"_s;
        QTest::newRow("X11 keypad enter") << int(Qt::Key_Enter) << plain << 104u << xkb << u"+NumpadEnter"_s;
        QTest::newRow("X11 delete") << int(Qt::Key_Delete) << plain << 119u << xkb << u"+Delete"_s;
        QTest::newRow("Windows enter") << int(Qt::Key_Return) << plain << 0x1Cu << windows << u"+Enter"_s;
        // On Windows the extended flag separates the keypad Enter from the main Enter (0x1C).
        QTest::newRow("Windows keypad enter, extended flag")
            << int(Qt::Key_Enter) << plain << 0x11Cu << windows << u"+NumpadEnter"_s;
        // The E0-prefixed 0xE053 is Delete, while the plain 0x53 is the keypad decimal key.
        QTest::newRow("Windows delete, E0 prefix")
            << int(Qt::Key_Delete) << plain << 0xE053u << windows << u"+Delete"_s;
        QTest::newRow("Windows keypad decimal")
            << int(Qt::Key_Period) << plain << 0x53u << windows << u"+NumpadDecimal"_s;
        // A scan code the table does not know falls back to the Qt key.
        QTest::newRow("unknown scan code falls back to the key")
            << int(Qt::Key_S) << plain << 300u << xkb << u"+KeyS"_s;
        // A modifier key on its own gives no combination.
        QTest::newRow("lone shift") << int(Qt::Key_Shift) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0u << none
                                    << u""_s;
        QTest::newRow("lone control on X11")
            << int(Qt::Key_Control) << Qt::KeyboardModifiers(Qt::ControlModifier) << 37u << xkb << u""_s;
        // Holding Meta gives no combination, with or without a scan code.
        QTest::newRow("meta held") << int(Qt::Key_S) << Qt::KeyboardModifiers(Qt::MetaModifier) << 0u << none << u""_s;
        QTest::newRow("meta held on X11")
            << int(Qt::Key_S) << Qt::KeyboardModifiers(Qt::MetaModifier) << 39u << xkb << u""_s;
    }

    void comboFromEvent()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(quint32, scanCode);
        QFETCH(ScanCodeSet, scanCodes);
        QFETCH(QString, id);
        // Only the native scan code is set; the native virtual key and native modifiers are 0.
        const QKeyEvent event(QEvent::KeyPress, key, modifiers, scanCode, 0, 0);
        const std::optional<ShortcutCombo> made = ::comboFromEvent(event, scanCodes);
        // "No combination" compares as an empty id.
        QCOMPARE(made ? comboId(*made) : QString(), id);
    }

    void platformsWithScanCodes()
    {
        // Both xcb and wayland-egl use the Xkb set; any platform not listed gets None.
        QCOMPARE(scanCodeSetFor(QStringLiteral("xcb")), ScanCodeSet::Xkb);
        QCOMPARE(scanCodeSetFor(QStringLiteral("wayland-egl")), ScanCodeSet::Xkb);
        QCOMPARE(scanCodeSetFor(QStringLiteral("windows")), ScanCodeSet::Windows);
        QCOMPARE(scanCodeSetFor(QStringLiteral("offscreen")), ScanCodeSet::None);
    }
};

// QTEST_MAIN chooses the application class from the Qt modules linked in, unlike the GUI-less
// mains used for the other tests.
QTEST_MAIN(TestPosShortcuts)
#include "tst_pos_shortcuts.moc"
