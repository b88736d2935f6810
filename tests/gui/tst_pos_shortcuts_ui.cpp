/*
 * GUI tests for the point-of-sale shortcut layer: a dispatcher that turns key presses on a till
 * screen into PosShortcutAction values, and the settings screen and capture overlay that rebind
 * them. Till builds a screen with a text field, a recording widget and the dispatcher, and press()
 * delivers keys as the window system would, to whichever widget holds the focus. The live shortcut
 * set is shared through LivePosShortcuts, so init and cleanup reset it around every test. Settings
 * tests open the shortcuts route in a ScreenTestEnvironment and check the rows, the live set and
 * the stored key-value settings together.
 */
#include "app/Translator.h"
#include "features/pos/services/LivePosShortcuts.h"
#include "features/pos/services/PosShortcutStorage.h"
#include "features/pos/ui/PosSettingsScreens.h"
#include "features/pos/ui/PosShortcutDispatcher.h"
#include "features/pos/ui/ShortcutCaptureOverlay.h"
#include "features/pos/ui/ShortcutRow.h"
#include "features/pos/ui/ShortcutsScreen.h"
#include "settings/KeyValueSettings.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChipButton.h"
#include "shell/navigation/AppHeader.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/Router.h"
#include "shell/navigation/ToastHost.h"
#include "support/ui/ScreenTestEnvironment.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// Lets PosShortcutAction, and the QList of it used as a data column, pass through QTest data rows
// and QFETCH.
Q_DECLARE_METATYPE(PosShortcutAction)

using namespace Qt::StringLiterals;

namespace {

// A focusable widget that counts the presses reaching it.
class KeyRecorder : public QWidget
{
public:
    // Strong focus lets this widget stand in for an ordinary focusable control that can hold the
    // keyboard focus.
    KeyRecorder() { setFocusPolicy(Qt::StrongFocus); }
    // Read by press(), which compares it before and after sending an event to tell whether the
    // press reached this widget.
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        ++presses;
        // Accepting marks the press as consumed here, so it does not propagate on to the parent
        // screen.
        event->accept();
    }
};

// A till-like screen: a text field, another focusable widget, and the dispatcher on it.
struct Till
{
    Till()
    {
        auto* layout = new QVBoxLayout(&screen);
        layout->addWidget(field);
        layout->addWidget(other);
        // Fired actions are appended to fired, and the second callback reads modalOpen at press
        // time, so a test may set modalOpen after construction and still have it seen.
        dispatcher = new PosShortcutDispatcher(
            &screen, [this](PosShortcutAction action) { fired.append(action); }, [this] { return modalOpen; });
        screen.resize(400, 300);
        screen.show();
        screen.activateWindow();
        // Focus follows setFocus only inside the active window, so press() depends on this wait;
        // QVERIFY returns from the constructor early if activation times out.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
    }

    // As the window system delivers a press: to the widget with the focus. Answers whether the
    // press went on to the recording widget.
    bool press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
    {
        // The event goes to QApplication::focusWidget() rather than to target, so it follows
        // whatever really took the focus, just as a real key would.
        target->setFocus();
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
        const int before = other->presses;
        QApplication::sendEvent(QApplication::focusWidget(), &event);
        // True only when the press reached the recording widget; presses that end anywhere else,
        // or are swallowed on the way, both give false.
        return other->presses != before;
    }

    QWidget screen;
    QLineEdit* field = new QLineEdit;
    KeyRecorder* other = new KeyRecorder;
    PosShortcutDispatcher* dispatcher = nullptr;
    QList<PosShortcutAction> fired;
    bool modalOpen = false;
};

// Expected strings pass through the same translator as the UI, so comparisons hold whatever
// language init selects.
QString text(const char* key)
{
    return t(QString::fromLatin1(key));
}

// Pushes the route and casts whatever screen it shows; the cast yields null if another screen type
// is current, which every caller checks with QVERIFY.
ShortcutsScreen* openShortcutsScreen(ScreenTestEnvironment& env)
{
    env.frame().navigation()->router().push(u"/shortcuts"_s);
    return qobject_cast<ShortcutsScreen*>(env.frame().navigation()->currentScreen());
}

} // namespace

class TestPosShortcutsUi : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // French is selected so that translated texts are compared through t() rather than as
        // fixed strings.
        setTranslationLanguage(u"fr"_s);
        LivePosShortcuts::reset();
    }

    void cleanup() { LivePosShortcuts::reset(); }

    // In a line edit, Return submits and Delete edits the text, both without firing actions; only
    // Escape still reaches the dispatcher and becomes CloseModal.
    void textFieldKeepsItsKeysButEscapeCloses()
    {
        Till till;
        QSignalSpy submitted(till.field, &QLineEdit::returnPressed);

        till.press(till.field, Qt::Key_Return);
        QCOMPARE(submitted.count(), 1); // the search runs
        till.press(till.field, Qt::Key_Delete, Qt::NoModifier);
        QVERIFY(till.fired.isEmpty());

        till.press(till.field, Qt::Key_Escape);
        QCOMPARE(till.fired, QList<PosShortcutAction> { PosShortcutAction::CloseModal });
    }

    void otherTextWidgetsCount_data()
    {
        // The kind column picks which other text-editing widget is tried: a QPlainTextEdit or a
        // QSpinBox.
        QTest::addColumn<QString>("kind");
        QTest::newRow("text area") << u"plain"_s;
        QTest::newRow("spin box") << u"spin"_s;
    }

    void otherTextWidgetsCount()
    {
        QFETCH(QString, kind);
        Till till;
        QWidget* editor = kind == u"plain"_s ? static_cast<QWidget*>(new QPlainTextEdit) : new QSpinBox;
        till.screen.layout()->addWidget(editor);
        // The editor is added after the screen was shown, so it must be shown itself before it can
        // take the focus.
        editor->show();
        editor->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &enter);
        // Return inside a multi-line editor or a spin box belongs to that widget, so no action
        // fires.
        QVERIFY(till.fired.isEmpty());
    }

    void firesOnlyWhenItMay_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("modalOpen");
        QTest::addColumn<bool>("capturing");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<QList<PosShortcutAction>>("fired");
        // onControl false sends the press with the screen itself as target rather than the
        // recording widget, which decides whether plain Enter counts as being on a control.
        QTest::addColumn<bool>("onControl");

        using A = PosShortcutAction;
        const int none = Qt::NoModifier;
        // Example: focus on the screen, Return with no modifiers gives CompleteSale; the next row
        // sends the same key to the focused control and nothing fires.
        QTest::newRow("enter on no control completes")
            << int(Qt::Key_Return) << none << false << false << false << QList<A> { A::CompleteSale } << false;
        QTest::newRow("enter on a control is the control's")
            << int(Qt::Key_Return) << none << false << false << false << QList<A> {} << true;
        QTest::newRow("shift enter is a credit sale") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false << false
                                                      << false << QList<A> { A::DebtSale } << true;
        QTest::newRow("ctrl enter holds") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << false << false
                                          << QList<A> { A::HoldBill } << true;
        QTest::newRow("F2 focuses search")
            << int(Qt::Key_F2) << none << false << false << false << QList<A> { A::FocusSearch } << true;
        QTest::newRow("delete removes the last line")
            << int(Qt::Key_Delete) << none << false << false << false << QList<A> { A::RemoveLast } << true;
        QTest::newRow("unknown combination") << int(Qt::Key_Return) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                             << false << false << false << QList<A> {} << true;
        // With a dialog reported open, only Escape still fires; Enter is left alone.
        QTest::newRow("dialog open: enter waits")
            << int(Qt::Key_Return) << none << true << false << false << QList<A> {} << true;
        QTest::newRow("dialog open: escape closes")
            << int(Qt::Key_Escape) << none << true << false << false << QList<A> { A::CloseModal } << true;
        // While a shortcut is being captured, or the key auto-repeats, no combination fires at
        // all.
        QTest::newRow("capturing: nothing")
            << int(Qt::Key_Escape) << none << false << true << false << QList<A> {} << true;
        QTest::newRow("auto-repeat: nothing")
            << int(Qt::Key_Return) << none << false << false << true << QList<A> {} << true;
    }

    void firesOnlyWhenItMay()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, modalOpen);
        QFETCH(bool, capturing);
        QFETCH(bool, autoRepeat);
        QFETCH(QList<PosShortcutAction>, fired);
        QFETCH(bool, onControl);

        Till till;
        till.modalOpen = modalOpen;
        // Sets the shared capture flag that the dispatcher consults, the same flag the overlay
        // raises while it listens.
        setShortcutCaptureActive(capturing);
        const bool delivered
            = till.press(onControl ? till.other : &till.screen, key, Qt::KeyboardModifiers(modifiers), autoRepeat);
        QCOMPARE(till.fired, fired);
        // A press that fires an action goes no further; any other reaches the focused control.
        if (onControl)
            QCOMPARE(delivered, fired.isEmpty());
    }

    // Enter presses a focused chip or icon button, which take only Space by themselves.
    void enterPressesAFocusedButton()
    {
        Till till;
        auto* chip = new ChipButton;
        // The chip is added after the screen is shown, so it is shown explicitly before it can
        // take the focus.
        till.screen.layout()->addWidget(chip);
        chip->show();
        QSignalSpy clicked(chip, &QAbstractButton::clicked);
        // Plain Enter on the focused chip clicks it and fires nothing, while Shift+Enter fires
        // DebtSale and does not click it again.
        till.press(chip, Qt::Key_Return);
        QCOMPARE(clicked.count(), 1);
        QVERIFY(till.fired.isEmpty());
        till.press(chip, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(till.fired, QList<PosShortcutAction> { PosShortcutAction::DebtSale });
    }

    void followsTheLiveShortcutsAndItsScreen()
    {
        Till till;
        PosShortcutSet changed = defaultPosShortcuts();
        // The first two flags are Ctrl and Shift, as the Ctrl + Shift + S case below shows; all
        // off with key name F9 binds CompleteSale to a bare F9.
        changed.insert(PosShortcutAction::CompleteSale, { false, false, false, u"F9"_s });
        setLivePosShortcuts(changed);
        // The dispatcher follows the live set at press time: Return no longer completes a sale and
        // F9 now does.
        till.press(till.other, Qt::Key_Return);
        QVERIFY(till.fired.isEmpty());
        till.press(till.other, Qt::Key_F9);
        QCOMPARE(till.fired, QList<PosShortcutAction> { PosShortcutAction::CompleteSale });

        till.fired.clear();
        // Disabling silences the dispatcher even for a bound key.
        till.dispatcher->setEnabled(false);
        till.press(till.other, Qt::Key_F9);
        QVERIFY(till.fired.isEmpty());

        till.dispatcher->setEnabled(true);
        till.screen.hide();
        QKeyEvent event(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
        // Sent straight to the recording widget, since a hidden window holds no focus; a
        // dispatcher on a hidden screen fires nothing.
        QApplication::sendEvent(till.other, &event);
        QVERIFY(till.fired.isEmpty());
    }

    void screenListsEveryAction()
    {
        ScreenTestEnvironment env;
        registerPosSettingsScreens(env.context());
        ShortcutsScreen* screen = openShortcutsScreen(env);
        QVERIFY(screen);
        QCOMPARE(env.frame().navigation()->currentHeader()->title(), text("shortcuts.title"));
        QCOMPARE(env.frame().navigation()->currentHeader()->subtitle(), text("shortcuts.subtitle"));
        // Key labels are compared as literal strings, not through t(), even with French selected;
        // their order follows posShortcutActions().
        const QStringList expected { u"Enter"_s, u"Shift + Enter"_s, u"Ctrl + Enter"_s, u"F2"_s, u"Esc"_s,
            u"Delete"_s };
        QStringList shown;
        for (PosShortcutAction action : posShortcutActions())
            shown.append(screen->row(action)->comboText());
        QCOMPARE(shown, expected);
        // Each row says where it acts: Enter sells only from the payment places.
        QCOMPARE(screen->row(PosShortcutAction::CompleteSale)->scopeText(), text("shortcuts.whereSale"));
        QCOMPARE(screen->row(PosShortcutAction::CloseModal)->scopeText(), text("shortcuts.whereAnywhere"));
        QCOMPARE(screen->row(PosShortcutAction::HoldBill)->scopeText(), text("shortcuts.whereTill"));
    }

    // Walks one rebinding end to end: the row's change button opens the overlay and raises the
    // capture flag, refused combinations keep it listening, and an accepted one closes it and
    // updates the row, the live set, a toast and storage.
    void changingThroughTheOverlay()
    {
        ScreenTestEnvironment env;
        registerPosSettingsScreens(env.context());
        ShortcutsScreen* screen = openShortcutsScreen(env);
        QVERIFY(screen);
        ShortcutCaptureOverlay* overlay = screen->captureOverlay();
        ShortcutRow* row = screen->row(PosShortcutAction::FocusSearch);

        QTest::mouseClick(row->changeButton(), Qt::LeftButton);
        QVERIFY(overlay->isVisible());
        QVERIFY(isShortcutCaptureActive());

        // Refusals leave the overlay listening and the combination as it was.
        const struct
        {
            int key;
            Qt::KeyboardModifiers modifiers;
            const char* message;
        } refused[] = {
            { Qt::Key_S, Qt::ControlModifier, "shortcuts.reserved" },
            { Qt::Key_Tab, Qt::NoModifier, "shortcuts.reserved" },
            { Qt::Key_Control, Qt::ControlModifier, "shortcuts.invalid" },
            { Qt::Key_Return, Qt::NoModifier, "shortcuts.duplicate" },
        };
        for (const auto& press : refused) {
            QTest::keyClick(overlay, Qt::Key(press.key), press.modifiers);
            QCOMPARE(overlay->errorText(), text(press.message));
            QVERIFY(overlay->isCapturing());
        }
        QCOMPARE(row->comboText(), u"F2"_s);

        QTest::keyClick(overlay, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!overlay->isVisible());
        QVERIFY(!isShortcutCaptureActive());
        QCOMPARE(row->comboText(), u"Ctrl + Shift + S"_s);
        // The key is stored by its name KeyS, while the row shows it as S.
        const ShortcutCombo chosen { true, true, false, u"KeyS"_s };
        QCOMPARE(livePosShortcuts().value(PosShortcutAction::FocusSearch), chosen);
        // The toast may appear later, so it is polled; it is checked for two translated texts.
        QTRY_VERIFY(env.frame().toasts()->text().contains(text("shortcuts.saved")));
        QVERIFY(env.frame().toasts()->text().contains(text("message221")));
        // Reading the key-value settings back proves the choice was saved, not only made live.
        QCOMPARE(awaitResult(loadPosShortcuts(env.keyValues())).value(PosShortcutAction::FocusSearch), chosen);

        // Reset restores the defaults in the row, the live set, a toast and storage; the row and
        // toast are polled because they may update later.
        QTest::mouseClick(screen->resetButton(), Qt::LeftButton);
        QTRY_COMPARE(row->comboText(), u"F2"_s);
        QCOMPARE(livePosShortcuts(), defaultPosShortcuts());
        QTRY_COMPARE(env.frame().toasts()->text(), text("shortcuts.resetDone"));
        QCOMPARE(awaitResult(loadPosShortcuts(env.keyValues())), defaultPosShortcuts());
    }

    void cancellingChangesNothing_data()
    {
        // Cancelling is tried both with Escape and with a mouse click on the overlay.
        QTest::addColumn<bool>("byClick");
        QTest::newRow("escape") << false;
        QTest::newRow("click on the overlay") << true;
    }

    void cancellingChangesNothing()
    {
        QFETCH(bool, byClick);
        ScreenTestEnvironment env;
        registerPosSettingsScreens(env.context());
        ShortcutsScreen* screen = openShortcutsScreen(env);
        QVERIFY(screen);
        ShortcutCaptureOverlay* overlay = screen->captureOverlay();
        QTest::mouseClick(screen->row(PosShortcutAction::CloseModal)->changeButton(), Qt::LeftButton);
        QVERIFY(overlay->isVisible());
        if (byClick)
            QTest::mouseClick(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        else
            QTest::keyClick(overlay, Qt::Key_Escape);
        QVERIFY(!overlay->isVisible());
        QVERIFY(!isShortcutCaptureActive());
        QCOMPARE(livePosShortcuts(), defaultPosShortcuts());
        QCOMPARE(screen->row(PosShortcutAction::CloseModal)->comboText(), u"Esc"_s);
        // Still on the shortcuts screen: the Escape did not go back.
        QCOMPARE(env.frame().navigation()->router().currentPath(), u"/shortcuts"_s);
    }

    void savedShortcutsAreLiveAfterStartUp()
    {
        ScreenTestEnvironment env;
        PosShortcutSet stored = defaultPosShortcuts();
        stored.insert(PosShortcutAction::HoldBill, { false, false, true, u"KeyH"_s });
        // The set is stored before the screens are registered, so registration is what loads it
        // into the live set.
        awaitResult(savePosShortcuts(env.keyValues(), stored));
        registerPosSettingsScreens(env.context());
        // Loading may finish after registration returns, so the live set is polled until it
        // matches.
        QTRY_COMPARE(livePosShortcuts(), stored);
    }
};

// QTEST_MAIN creates the QApplication that the widget tests need and runs every private slot in
// order.
QTEST_MAIN(TestPosShortcutsUi)
#include "tst_pos_shortcuts_ui.moc"
