/*
 * Qt Test GUI suite for the settings feature: the list screen, its dialogs, and the privacy and
 * printer screens. Each test builds a Settings fixture, which sets Arabic right-to-left, clears
 * DialogHost's preset answer and registers the settings screens on a ScreenTestEnvironment. Tests
 * then open screens through the router and drive the widgets with simulated clicks and keys. Saves
 * come back as QFutures or later signals, so the tests wait with settled, preferencesSettled or
 * QTRY macros before reading the preferences, store profile or key-value store. cleanup puts the
 * language and the preset answer back after every test function.
 */
#include "app/Translator.h"
#include "features/settings/services/PrinterSettings.h"
#include "features/settings/services/PrivacyPin.h"
#include "features/settings/ui/AlertsDialog.h"
#include "features/settings/ui/CurrencyRow.h"
#include "features/settings/ui/CurrencyTaxDialog.h"
#include "features/settings/ui/LanguageDialog.h"
#include "features/settings/ui/PrinterScreen.h"
#include "features/settings/ui/PrivacyScreen.h"
#include "features/settings/ui/SettingsRow.h"
#include "features/settings/ui/SettingsScreen.h"
#include "features/settings/ui/SettingsScreens.h"
#include "settings/KeyValueSettings.h"
#include "settings/Preferences.h"
#include "settings/StoreProfile.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/ScreenContext.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChoiceButtons.h"
#include "shell/kit/GlowSwitch.h"
#include "shell/kit/IconButton.h"
#include "shell/kit/Input.h"
#include "shell/kit/Modal.h"
#include "shell/kit/MultiLineInput.h"
#include "shell/navigation/AppHeader.h"
#include "shell/navigation/BackButton.h"
#include "shell/navigation/DialogHost.h"
#include "shell/navigation/MoreCard.h"
#include "shell/navigation/MoreScreen.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/PillTabBar.h"
#include "shell/navigation/PillTabButton.h"
#include "shell/navigation/Router.h"
#include "shell/navigation/ScreenRegistry.h"
#include "support/ui/ScreenTestEnvironment.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include <optional>

namespace {

// Builds expected strings from the same keys the screens use, in an explicit language; params fill
// placeholders such as value0, as the currency and language rows need.
QString text(Language language, const QString& key, const QVariantMap& params = {})
{
    return Translator::translate(language, key, params);
}

// Sets both the translation language and Qt's application layout direction, so texts and mirroring
// agree. This is the state every test starts from and that cleanup restores.
void useArabic()
{
    setTranslationLanguage(QStringLiteral("ar"));
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
}

// Every path the settings list can lead to, as the features that own them will register them.
const QStringList screenPaths = { QStringLiteral("/cash"), QStringLiteral("/digital"), QStringLiteral("/data"),
    QStringLiteral("/backup"), QStringLiteral("/team"), QStringLiteral("/partners"), QStringLiteral("/lan-sync"),
    QStringLiteral("/categories"), QStringLiteral("/cloud-storage"), QStringLiteral("/account"),
    QStringLiteral("/import-export"), QStringLiteral("/hourly-reports"), QStringLiteral("/shortcuts"),
    QStringLiteral("/check-update") };

// Adds one screen per path to the shell's registry; each screen is a QLabel named after its path.
// This lets a test watch the settings list grow rows for newly registered paths and follow a row's
// click to its path. All of them share the header title key message101.
void registerStandIns(NavigationShell& shell, const QStringList& paths)
{
    // The factory lambda captures path by value, so each factory keeps its own copy after the loop
    // ends and after the caller's list goes away.
    for (const QString& path : paths)
        shell.screens().add({ path, QStringLiteral("message101"), [path](QWidget* parent) {
                                 auto* label = new QLabel(path, parent);
                                 // The object name equals the path, so findChild can locate the
                                 // label a navigation produced.
                                 label->setObjectName(path);
                                 return label;
                             } });
}

// The screens of this feature on a fresh installation.
struct Settings
{
    // env is constructed before this body runs, so the environment exists first. The language is
    // then set and any preset dialog answer dropped before the settings screens are registered on
    // env's context, so nothing registered or opened later sees another test's state.
    Settings()
    {
        useArabic();
        DialogHost::clearNextAnswer();
        registerSettingsScreens(env.context());
    }

    // The shell belongs to env's frame, so these references stay valid only as long as the
    // Settings object lives.
    NavigationShell& shell() { return *env.frame().navigation(); }
    Router& router() { return shell().router(); }

    // Reads the current screen straight after push, which relies on push showing the new screen
    // before it returns. The cast yields null when the path shows a screen of another type, and
    // callers check for that with QVERIFY.
    template <typename Screen> Screen* open(const QString& path)
    {
        router().push(path);
        return qobject_cast<Screen*>(shell().currentScreen());
    }

    // Shared by all helpers above; it provides the frame, preferences, store profile and key-value
    // store that tests inspect.
    ScreenTestEnvironment env;
};

// The notice on top of the window, if any, as "title|message".
QString shownNotice(MainFrame& frame)
{
    // Every notice shares the single modal of the frame's dialog host; while it is hidden no
    // notice is shown, and the result is an empty string.
    Modal* modal = frame.dialogs()->modal();
    if (!modal->isVisible())
        return {};
    // A missing label contributes an empty part, but the separator is always added, so a visible
    // modal with neither label yields "|".
    auto* title = modal->findChild<QLabel*>(QStringLiteral("dialogTitle"));
    auto* message = modal->findChild<QLabel*>(QStringLiteral("dialogMessage"));
    return (title ? title->text() : QString()) + u'|' + (message ? message->text() : QString());
}

void dismissNotice(MainFrame& frame)
{
    // Clicks the OK button only when the modal has one; without it the call does nothing, so it
    // never fails a test by itself.
    if (auto* ok = frame.dialogs()->modal()->findChild<Button*>(QStringLiteral("dialogOk")))
        QTest::mouseClick(ok, Qt::LeftButton);
}

// Settings publish on the UI thread, so their saves finish only while events are processed.
bool settled(const QFuture<void>& future)
{
    // qWaitFor keeps processing events while polling, which lets UI-thread publishing finish. It
    // gives up after 5000 ms and returns false, so QVERIFY fails instead of the test hanging.
    return QTest::qWaitFor([&] { return future.isFinished(); }, 5000);
}

// Preferences are saved one after another on a queue of their own and handed back in that order:
// once a save of no fields is back, any save asked for before it is back too.
bool preferencesSettled(Preferences& preferences)
{
    // Used before asserting that something did not change: QTRY macros can only wait for a change
    // to appear, so the test first drains every pending save and then checks the value once.
    return settled(preferences.save({}));
}

void typeInto(Input* input, const QString& typed)
{
    // Clearing first makes the typed text replace what the field held. keyClicks sends real key
    // events, so any input filtering and key handling run, unlike setText.
    input->lineEdit()->clear();
    QTest::keyClicks(input->lineEdit(), typed);
}

struct RowKeys
{
    // Row identifier as passed to SettingsScreen::row and as reported by shownIds.
    const char* id;
    // Translation key of the row's title, used when checking retranslation.
    const char* titleKey;
};

// The rows of the list in their order, with their title keys.
const RowKeys allRows[] = { { "store", "message065" }, { "currency", "message066" }, { "cash", "cash.balance" },
    { "digital", "digital.title" }, { "data", "data.title" }, { "language", "message067" },
    { "theme", "settings.themeTitle" }, { "backup", "backup.title" }, { "privacy", "privacy.title" },
    { "team", "team.title" }, { "partners", "partners.title" }, { "lan", "lan.title" }, { "printer", "printer.title" },
    { "categories", "categories.title" }, { "cloud", "cloud.title" }, { "account", "message069" },
    { "notifications", "message071" }, { "transfer", "io.settingsTitle" }, { "hourly", "hourly.title" },
    { "shortcuts", "shortcuts.title" }, { "update", "update.check" } };

} // namespace

// Each private slot is one test function; the Qt test runner calls cleanup after every one of
// them.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Some tests set a preset answer or switch to French, so both are reset here and later
        // tests start alike.
        DialogHost::clearNextAnswer();
        useArabic();
    }

    // Walks More tab → settings card → privacy row, then presses back twice and expects to land on
    // the More tab with the tab bar shown.
    void settingsOpensFromMoreAndBackReturnsThroughIt()
    {
        Settings s;
        PillTabBar* bar = s.shell().tabBar();
        QTest::mouseClick(bar->button(Router::Tab::More), Qt::LeftButton);
        auto* more = qobject_cast<MoreScreen*>(s.shell().currentScreen());
        QVERIFY(more);
        QVERIFY(more->paths().contains(QStringLiteral("/settings")));
        QTest::mouseClick(more->card(QStringLiteral("/settings")), Qt::LeftButton);
        QCOMPARE(s.router().currentPath(), QStringLiteral("/settings"));
        auto* settings = qobject_cast<SettingsScreen*>(s.shell().currentScreen());
        QVERIFY(settings);
        // The header's title and subtitle come from translation keys, checked in Arabic since the
        // fixture set it.
        QCOMPARE(s.shell().currentHeader()->title(), text(Language::Arabic, QStringLiteral("message101")));
        QCOMPARE(s.shell().currentHeader()->subtitle(), text(Language::Arabic, QStringLiteral("message102")));

        QTest::mouseClick(settings->row(QStringLiteral("privacy")), Qt::LeftButton);
        QCOMPARE(s.router().currentPath(), QStringLiteral("/privacy"));
        QVERIFY(qobject_cast<PrivacyScreen*>(s.shell().currentScreen()));

        // The first back pops /privacy and returns to /settings; the second pops /settings and
        // returns to /more.
        QTest::mouseClick(s.shell().currentHeader()->backButton(), Qt::LeftButton);
        QCOMPARE(s.router().currentPath(), QStringLiteral("/settings"));
        QTest::mouseClick(s.shell().currentHeader()->backButton(), Qt::LeftButton);
        QCOMPARE(s.router().currentPath(), QStringLiteral("/more"));
        // Both the router and the tab bar must report the More tab, so their states agree after
        // popping.
        QCOMPARE(s.router().activeTab(), Router::Tab::More);
        QCOMPARE(bar->activeTab(), Router::Tab::More);
        QVERIFY(s.shell().isTabBarShown());
    }

    void listKeepsItsOrderAndShowsScreensOnceRegistered()
    {
        Settings s;
        auto* settings = s.open<SettingsScreen>(QStringLiteral("/settings"));
        QVERIFY(settings);
        // Only the dialogs and this feature's own screens so far; the stores dialog is not there yet.
        QCOMPARE(settings->shownIds(),
            QStringLiteral("store currency language theme privacy printer notifications").split(u' '));

        // Screens registered later appear in the open list, each in its place.
        registerStandIns(s.shell(), screenPaths);
        // The expected ids follow allRows in order, so this also checks that late-registered rows
        // are inserted in their fixed places rather than appended.
        QStringList expected;
        for (const RowKeys& row : allRows)
            expected << QString::fromLatin1(row.id);
        QCOMPARE(settings->shownIds(), expected);

        // The row id "lan" leads to the path /lan-sync; ids and paths are not the same strings.
        QTest::mouseClick(settings->row(QStringLiteral("lan")), Qt::LeftButton);
        QCOMPARE(s.router().currentPath(), QStringLiteral("/lan-sync"));
    }

    void secondLinesFollowTheSettings()
    {
        Settings s;
        auto* settings = s.open<SettingsScreen>(QStringLiteral("/settings"));
        QCOMPARE(
            settings->row(QStringLiteral("store"))->secondLine(), text(Language::Arabic, QStringLiteral("message064")));
        QCOMPARE(settings->row(QStringLiteral("currency"))->secondLine(),
            text(Language::Arabic, QStringLiteral("message103"),
                { { QStringLiteral("value0"), QStringLiteral("DZD") } }));
        QCOMPARE(settings->row(QStringLiteral("notifications"))->secondLine(),
            text(Language::Arabic, QStringLiteral("message105")));

        // The saved name is tidied: surrounding spaces are trimmed and each inner run of spaces
        // collapses to one.
        QVERIFY(settled(s.env.storeProfile().saveStoreName(QStringLiteral("  Épicerie   El  Baraka "))));
        // Given in lower case, the code is shown as "MAD", so it is upper-cased somewhere between
        // saving and display.
        QVERIFY(settled(s.env.preferences().setCurrencyCode(QStringLiteral("mad"))));
        QVERIFY(settled(s.env.preferences().setNotificationsEnabled(false)));
        // QTRY because the rows learn of the saves from published changes, which arrive through
        // the event loop.
        QTRY_COMPARE(settings->row(QStringLiteral("store"))->secondLine(), QStringLiteral("Épicerie El Baraka"));
        QTRY_COMPARE(settings->row(QStringLiteral("currency"))->secondLine(),
            text(Language::Arabic, QStringLiteral("message103"),
                { { QStringLiteral("value0"), QStringLiteral("MAD") } }));
        QTRY_COMPARE(settings->row(QStringLiteral("notifications"))->secondLine(),
            text(Language::Arabic, QStringLiteral("message106")));
    }

    void onlyOneDialogIsOpenAndEscapeClosesIt()
    {
        Settings s;
        auto* settings = s.open<SettingsScreen>(QStringLiteral("/settings"));
        QTest::mouseClick(settings->row(QStringLiteral("theme")), Qt::LeftButton);
        // QPointer turns null once the dialog object is deleted, which lets the test observe the
        // dialog going away.
        QPointer<SettingsDialog> theme = settings->openDialog();
        QVERIFY(theme && theme->modal()->isVisible());
        QCOMPARE(theme->title(), text(Language::Arabic, QStringLiteral("settings.themeTitle")));

        // Opening a second dialog must replace the first rather than stack on it.
        settings->openDialogFor(QStringLiteral("notifications"));
        QPointer<SettingsDialog> alerts = settings->openDialog();
        QVERIFY(alerts && alerts != theme);
        // The theme dialog's deletion is awaited through the event loop, hence QTRY and not a
        // plain check.
        QTRY_VERIFY(!theme);
        // Counts every visible modal named settingsModal in the window; exactly one must remain.
        const QList<Modal*> modals = s.env.frame().window()->findChildren<Modal*>(QStringLiteral("settingsModal"));
        QCOMPARE(std::count_if(modals.begin(), modals.end(), [](Modal* m) { return m->isVisible(); }), 1);

        // Escape on the modal closes and destroys the dialog, after which the screen reports no
        // open dialog.
        QTest::keyClick(alerts->modal(), Qt::Key_Escape);
        QTRY_VERIFY(!alerts);
        QVERIFY(!settings->openDialog());
    }

    void alertSwitchesSaveAtOnce()
    {
        Settings s;
        auto* settings = s.open<SettingsScreen>(QStringLiteral("/settings"));
        settings->openDialogFor(QStringLiteral("notifications"));
        auto* dialog = qobject_cast<AlertsDialog*>(settings->openDialog());
        QVERIFY(dialog);
        // Each switch saves on its own click, without any accept step.
        QTest::mouseClick(dialog->switchFor(QStringLiteral("posSounds")), Qt::LeftButton);
        QTRY_VERIFY(!s.env.preferences().values().posSounds);
        QTest::mouseClick(dialog->switchFor(QStringLiteral("lowStockAlerts")), Qt::LeftButton);
        QTRY_VERIFY(!s.env.preferences().values().lowStockAlerts);
        // Turning off the two sub-switches leaves the main notifications setting untouched.
        QVERIFY(s.env.preferences().values().notificationsEnabled);
        // The switch shows the saved state, so the widget and the preference agree.
        QVERIFY(!dialog->switchFor(QStringLiteral("posSounds"))->isChecked());
    }

    void languageSwitchRetranslatesTheScreenLive()
    {
        Settings s;
        // The real window, so that language and direction follow the preferences as in the program.
        MainWindow window(s.env.preferences(), s.env.storeProfile());
        // The settings screens are registered again on the window's own main frame, which is
        // separate from env's frame, using env's services so stored values are shared.
        registerSettingsScreens({ s.env.preferences(), s.env.storeProfile(), s.env.services(), s.env.keyValues(),
            s.env.heldBills(), *window.mainFrame() });
        window.show();
        window.start();
        // start shows the main frame asynchronously, so the test waits for it before navigating.
        QTRY_VERIFY(window.isMainFrameShown());
        NavigationShell* shell = window.mainFrame()->navigation();
        registerStandIns(*shell, screenPaths);
        // Opening the More tab first places /settings above More in the history, as it would be in
        // the program.
        shell->router().openTab(Router::Tab::More);
        shell->router().push(QStringLiteral("/settings"));
        auto* settings = qobject_cast<SettingsScreen*>(shell->currentScreen());
        QVERIFY(settings);

        // Waits only for the header title to change, then checks the rest at once: application and
        // screen direction, the back chevron (right in Arabic, left in French), every row title,
        // second lines, info labels and the still-open language dialog's texts and selection.
        const auto expectLanguage = [&](Language language) {
            const bool arabic = language == Language::Arabic;
            QTRY_COMPARE(shell->currentHeader()->title(), text(language, QStringLiteral("message101")));
            QCOMPARE(QGuiApplication::layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
            QCOMPARE(settings->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
            QCOMPARE(shell->currentHeader()->subtitle(), text(language, QStringLiteral("message102")));
            QCOMPARE(shell->currentHeader()->backButton()->chevron(),
                arabic ? Icons::Glyph::ChevronRight : Icons::Glyph::ChevronLeft);
            for (const RowKeys& row : allRows)
                QCOMPARE(settings->row(QString::fromLatin1(row.id))->title(),
                    text(language, QString::fromLatin1(row.titleKey)));
            QCOMPARE(
                settings->row(QStringLiteral("privacy"))->secondLine(), text(language, QStringLiteral("privacy.desc")));
            QCOMPARE(settings->row(QStringLiteral("language"))->secondLine(),
                text(language, QStringLiteral("message104"),
                    { { QStringLiteral("value0"),
                        text(language, arabic ? QStringLiteral("message093") : QStringLiteral("language.french")) } }));
            QCOMPARE(settings->findChild<QLabel*>(QStringLiteral("settingsInfoName"))->text(),
                text(language, QStringLiteral("message107")));
            QCOMPARE(settings->findChild<QLabel*>(QStringLiteral("settingsInfoTagline"))->text(),
                text(language, QStringLiteral("message005")));
            auto* dialog = qobject_cast<LanguageDialog*>(settings->openDialog());
            QCOMPARE(dialog->title(), text(language, QStringLiteral("message067")));
            QCOMPARE(dialog->acceptButton()->title(), text(language, QStringLiteral("message045")));
            // The dialog's selection follows the saved language code after each switch.
            QCOMPARE(dialog->choice()->current(), arabic ? QStringLiteral("ar") : QStringLiteral("fr"));
            QCOMPARE(dialog->modal()->closeButton()->accessibleName(), text(language, QStringLiteral("message096")));
        };

        QTest::mouseClick(settings->row(QStringLiteral("language")), Qt::LeftButton);
        auto* dialog = qobject_cast<LanguageDialog*>(settings->openDialog());
        QVERIFY(dialog);
        // Clicking a language applies it at once, without pressing the accept button, and saves
        // it.
        QTest::mouseClick(dialog->choice()->button(QStringLiteral("fr")), Qt::LeftButton);
        expectLanguage(Language::French);
        QCOMPARE(s.env.preferences().values().language, QStringLiteral("fr"));

        QTest::mouseClick(dialog->choice()->button(QStringLiteral("ar")), Qt::LeftButton);
        expectLanguage(Language::Arabic);

        // Its button only closes.
        QTest::mouseClick(dialog->acceptButton(), Qt::LeftButton);
        // After the accept button closes the dialog, the saved language remains Arabic, the last
        // one clicked.
        QTRY_VERIFY(!settings->openDialog());
        QCOMPARE(s.env.preferences().values().language, QStringLiteral("ar"));
    }

    void currencyAndSymbolApplyAtOnce()
    {
        Settings s;
        auto* settings = s.open<SettingsScreen>(QStringLiteral("/settings"));
        settings->openDialogFor(QStringLiteral("currency"));
        auto* dialog = qobject_cast<CurrencyTaxDialog*>(settings->openDialog());
        QVERIFY(dialog);
        // On a fresh installation DZD is selected and the preview uses its "DA" symbol.
        QVERIFY(dialog->currencyRow(QStringLiteral("DZD"))->isSelected());
        // Country names are shown in the current language, here Arabic.
        QCOMPARE(dialog->currencyRow(QStringLiteral("TND"))->countryName(), QStringLiteral("تونس"));
        QVERIFY(dialog->preview().contains(QStringLiteral("DA")));

        // Selecting a row saves the currency at once, moves the selection and updates the preview
        // to "DT".
        QTest::mouseClick(dialog->currencyRow(QStringLiteral("TND")), Qt::LeftButton);
        QTRY_COMPARE(s.env.preferences().values().currency, QStringLiteral("TND"));
        QVERIFY(dialog->currencyRow(QStringLiteral("TND"))->isSelected());
        QVERIFY(!dialog->currencyRow(QStringLiteral("DZD"))->isSelected());
        QVERIFY(dialog->preview().contains(QStringLiteral("DT")));

        // The symbol script and symbol type each save on their own click; with Arabic script the
        // preview shows the Arabic-script symbol, and with iso it shows the code "TND".
        QTest::mouseClick(dialog->symbolScriptChoice()->button(QStringLiteral("arabic")), Qt::LeftButton);
        QTRY_COMPARE(s.env.preferences().values().currencySymbolLang, QStringLiteral("arabic"));
        QVERIFY(dialog->preview().contains(QStringLiteral("د.ت")));
        QTest::mouseClick(dialog->symbolTypeChoice()->button(QStringLiteral("iso")), Qt::LeftButton);
        QTRY_COMPARE(s.env.preferences().values().currencySymbolType, QStringLiteral("iso"));
        QVERIFY(dialog->preview().contains(QStringLiteral("TND")));
        // The preview also carries a sample amount containing 500.
        QVERIFY(dialog->preview().contains(QStringLiteral("500")));
        // None of this closed the dialog.
        QCOMPARE(settings->openDialog(), dialog);
    }

    void taxEntrySavesClampedOrIsRefused_data()
    {
        // saved holds the stored percent expected after Return, or is empty when the entry must be
        // refused and nothing stored.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<double>>("saved");
        // Worked cases: a comma counts as the decimal point ("7,5" → 7.5), values above 100 are
        // clamped ("150" → 100), an empty field stores 0 like "0", and a lone "." is refused.
        QTest::newRow("comma decimal") << QStringLiteral("7,5") << std::optional<double>(7.5);
        QTest::newRow("above 100") << QStringLiteral("150") << std::optional<double>(100);
        QTest::newRow("empty") << QString() << std::optional<double>(0);
        QTest::newRow("zero") << QStringLiteral("0") << std::optional<double>(0);
        QTest::newRow("lone point") << QStringLiteral(".") << std::optional<double>();
    }

    void taxEntrySavesClampedOrIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(std::optional<double>, saved);
        Settings s;
        // Starting from 5 makes a refusal visible, since a refused entry must leave 5 and not 0;
        // the field then shows "5".
        QVERIFY(settled(s.env.preferences().setTaxPercent(5)));
        auto* settings = s.open<SettingsScreen>(QStringLiteral("/settings"));
        settings->openDialogFor(QStringLiteral("currency"));
        QPointer<CurrencyTaxDialog> dialog = qobject_cast<CurrencyTaxDialog*>(settings->openDialog());
        QCOMPARE(dialog->taxInput()->text(), QStringLiteral("5"));

        typeInto(dialog->taxInput(), typed);
        // Return in the tax field submits it, without the accept button.
        QTest::keyClick(dialog->taxInput()->lineEdit(), Qt::Key_Return);
        if (saved) {
            // An accepted value closes the dialog, stores the number and shows a notice with a
            // fixed title and message.
            QTRY_VERIFY(!dialog);
            QCOMPARE(s.env.preferences().values().taxPercent, *saved);
            QTRY_COMPARE(shownNotice(s.env.frame()),
                text(Language::Arabic, QStringLiteral("message076")) + u'|'
                    + text(Language::Arabic, QStringLiteral("message351")));
        } else {
            // A refused value shows an error on the field and keeps the dialog open; pending saves
            // are drained before checking that 5.0 is still stored.
            QCOMPARE(dialog->taxInput()->error(), text(Language::Arabic, QStringLiteral("tax.invalid")));
            QVERIFY(dialog->modal()->isVisible());
            QVERIFY(preferencesSettled(s.env.preferences()));
            QCOMPARE(s.env.preferences().values().taxPercent, 5.0);
        }
    }

    void taxFieldTakesOnlyDigitsPointsAndCommas()
    {
        Settings s;
        auto* settings = s.open<SettingsScreen>(QStringLiteral("/settings"));
        settings->openDialogFor(QStringLiteral("currency"));
        auto* dialog = qobject_cast<CurrencyTaxDialog*>(settings->openDialog());
        // With no tax set the field is left empty rather than showing "0".
        QCOMPARE(dialog->taxInput()->text(), QString()); // no tax: left empty
        typeInto(dialog->taxInput(), QStringLiteral("1a2,-5%9999"));
        // Dropping the letter, minus and percent from "1a2,-5%9999" would leave "12,59999", but
        // "12,599" is expected, so the field also discards two of the trailing nines.
        QCOMPARE(dialog->taxInput()->text(), QStringLiteral("12,599"));
    }

    void storeNameIsSavedTidied()
    {
        Settings s;
        auto* settings = s.open<SettingsScreen>(QStringLiteral("/settings"));
        QTest::mouseClick(settings->row(QStringLiteral("store")), Qt::LeftButton);
        auto* dialog = settings->openDialog();
        auto* name = dialog->findChild<Input*>(QStringLiteral("storeNameInput"));
        QVERIFY(name);
        // The field has the focus, so typing goes straight into it; Tab reaches the button last.
        QCOMPARE(s.env.frame().window()->focusWidget(), name->lineEdit());
        QTest::keyClicks(name->lineEdit(), QStringLiteral("  Alimentation   Amine  "));
        QTest::mouseClick(dialog->acceptButton(), Qt::LeftButton);
        // The saved name is trimmed and its triple inner space collapsed, as in the store row's
        // second line.
        QTRY_COMPARE(s.env.storeProfile().storeName(), QStringLiteral("Alimentation Amine"));
        QTRY_VERIFY(!settings->openDialog());
    }

    void pinIsStoredTrimmedAndUnlocksOnlyExactly()
    {
        Settings s;
        auto* privacy = s.open<PrivacyScreen>(QStringLiteral("/privacy"));
        QVERIFY(privacy);
        // With no PIN set, the screen offers new-PIN entry and hides the unlock field.
        QVERIFY(privacy->newPinInput()->isVisible());
        QVERIFY(!privacy->unlockInput()->isVisible());

        // Too short, then a confirmation that differs: nothing is saved.
        typeInto(privacy->newPinInput(), QStringLiteral(" 123 "));
        typeInto(privacy->confirmPinInput(), QStringLiteral(" 123 "));
        QTest::keyClick(privacy->confirmPinInput()->lineEdit(), Qt::Key_Return);
        QCOMPARE(privacy->newPinInput()->error(), text(Language::Arabic, QStringLiteral("privacy.pinDesc")));
        // "  1234 " and "1243" are refused as a mismatch; pending saves are drained before
        // checking that no hash was stored.
        typeInto(privacy->newPinInput(), QStringLiteral("  1234 "));
        typeInto(privacy->confirmPinInput(), QStringLiteral("1243"));
        QTest::keyClick(privacy->confirmPinInput()->lineEdit(), Qt::Key_Return);
        QCOMPARE(
            privacy->confirmPinInput()->error(), text(Language::Arabic, QStringLiteral("account.passwordMismatch")));
        QVERIFY(preferencesSettled(s.env.preferences()));
        QVERIFY(!s.env.preferences().values().privacyPinHash);

        // The confirmation "1234" matches the earlier "  1234 ", so both entries are trimmed
        // before comparing, and the stored hash is that of "1234".
        typeInto(privacy->confirmPinInput(), QStringLiteral("1234"));
        QTest::keyClick(privacy->confirmPinInput()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(s.env.preferences().values().privacyPinHash,
            std::optional<QString>(hashPrivacyPin(QStringLiteral("1234"))));
        QTRY_COMPARE(shownNotice(s.env.frame()),
            text(Language::Arabic, QStringLiteral("message221")) + u'|'
                + text(Language::Arabic, QStringLiteral("privacy.saved")));
        // After the notice, the new-PIN fields are cleared and hidden, and the screen switches to
        // asking for the current PIN.
        dismissNotice(s.env.frame());
        QCOMPARE(privacy->newPinInput()->text(), QString());
        QVERIFY(!privacy->newPinInput()->isVisible());
        QVERIFY(privacy->currentPinInput()->isVisible());

        // Masking on needs nothing; off needs the PIN exactly as set.
        QTest::mouseClick(privacy->maskSwitch(), Qt::LeftButton);
        QTRY_VERIFY(s.env.preferences().values().privacyHidden);
        QTRY_VERIFY(privacy->unlockInput()->isVisible());
        // "1234 " with a trailing space is refused here, unlike when setting the PIN: unlocking
        // compares the entry exactly. The switch stays on and the stored value is unchanged.
        typeInto(privacy->unlockInput(), QStringLiteral("1234 "));
        QTest::mouseClick(privacy->maskSwitch(), Qt::LeftButton);
        QCOMPARE(privacy->unlockInput()->error(), text(Language::Arabic, QStringLiteral("privacy.wrongPin")));
        QVERIFY(privacy->maskSwitch()->isChecked());
        QVERIFY(preferencesSettled(s.env.preferences()));
        QVERIFY(s.env.preferences().values().privacyHidden);

        // The exact PIN turns masking off, and the unlock field is cleared and hidden again.
        typeInto(privacy->unlockInput(), QStringLiteral("1234"));
        QTest::mouseClick(privacy->maskSwitch(), Qt::LeftButton);
        QTRY_VERIFY(!s.env.preferences().values().privacyHidden);
        QCOMPARE(privacy->unlockInput()->text(), QString());
        QVERIFY(!privacy->unlockInput()->isVisible());
    }

    void withoutPinMaskingTurnsOffAtOnce()
    {
        Settings s;
        // With masking on but no PIN, the unlock field stays hidden and one click turns masking
        // off.
        QVERIFY(settled(s.env.preferences().setPrivacyHidden(true)));
        auto* privacy = s.open<PrivacyScreen>(QStringLiteral("/privacy"));
        QVERIFY(privacy->maskSwitch()->isChecked());
        QVERIFY(!privacy->unlockInput()->isVisible());
        QTest::mouseClick(privacy->maskSwitch(), Qt::LeftButton);
        QTRY_VERIFY(!s.env.preferences().values().privacyHidden);
    }

    void pinChangesAndGoesOnlyWithTheCurrentOne()
    {
        Settings s;
        QVERIFY(settled(s.env.preferences().setPrivacyPinHash(hashPrivacyPin(QStringLiteral("1111")))));
        auto* privacy = s.open<PrivacyScreen>(QStringLiteral("/privacy"));
        auto* change = privacy->findChild<Button*>(QStringLiteral("changePinButton"));
        auto* remove = privacy->findChild<Button*>(QStringLiteral("removePinButton"));

        // A wrong current PIN gives an error and does not enter change mode.
        typeInto(privacy->currentPinInput(), QStringLiteral("2222"));
        QTest::mouseClick(change, Qt::LeftButton);
        QCOMPARE(privacy->currentPinInput()->error(), text(Language::Arabic, QStringLiteral("privacy.wrongPin")));
        QVERIFY(!privacy->isChangingPin());

        // The right PIN enters change mode, which shows the new-PIN fields; Save then stores the
        // hash of "5678" and leaves change mode.
        typeInto(privacy->currentPinInput(), QStringLiteral("1111"));
        QTest::mouseClick(change, Qt::LeftButton);
        QVERIFY(privacy->isChangingPin());
        QVERIFY(privacy->newPinInput()->isVisible());
        typeInto(privacy->newPinInput(), QStringLiteral("5678"));
        typeInto(privacy->confirmPinInput(), QStringLiteral("5678"));
        QTest::mouseClick(privacy->findChild<Button*>(QStringLiteral("savePinButton")), Qt::LeftButton);
        QTRY_COMPARE(s.env.preferences().values().privacyPinHash,
            std::optional<QString>(hashPrivacyPin(QStringLiteral("5678"))));
        QTRY_VERIFY(!privacy->isChangingPin());

        // After the change the old PIN no longer works for removal; the new one removes the hash,
        // and new-PIN entry returns.
        typeInto(privacy->currentPinInput(), QStringLiteral("1111"));
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(privacy->currentPinInput()->error(), text(Language::Arabic, QStringLiteral("privacy.wrongPin")));
        typeInto(privacy->currentPinInput(), QStringLiteral("5678"));
        QTest::mouseClick(remove, Qt::LeftButton);
        QTRY_VERIFY(!s.env.preferences().values().privacyPinHash);
        QTRY_VERIFY(privacy->newPinInput()->isVisible());
    }

    void clearAllNeedsNoPinAndLeavesEverythingOpen()
    {
        Settings s;
        QVERIFY(settled(s.env.preferences().setPrivacyPinHash(hashPrivacyPin(QStringLiteral("9876")))));
        QVERIFY(settled(s.env.preferences().setPrivacyHidden(true)));
        auto* privacy = s.open<PrivacyScreen>(QStringLiteral("/privacy"));
        auto* clearAll = privacy->findChild<Button*>(QStringLiteral("clearAllButton"));

        // Declined: nothing changes.
        DialogHost::setNextAnswer(false);
        QTest::mouseClick(clearAll, Qt::LeftButton);
        QVERIFY(preferencesSettled(s.env.preferences()));
        QVERIFY(s.env.preferences().values().privacyPinHash);

        // A wrong PIN is typed on purpose: accepting the confirmation clears the PIN hash and
        // masking regardless of the field.
        typeInto(privacy->currentPinInput(), QStringLiteral("0000"));
        DialogHost::setNextAnswer(true);
        QTest::mouseClick(clearAll, Qt::LeftButton);
        QTRY_VERIFY(!s.env.preferences().values().privacyPinHash);
        QVERIFY(!s.env.preferences().values().privacyHidden);
        // The screen hears of the save a turn after the preferences publish it.
        QTRY_COMPARE(privacy->currentPinInput()->text(), QString());
        QVERIFY(!privacy->maskSwitch()->isChecked());
        QVERIFY(privacy->newPinInput()->isVisible());
        // The recovery hint still shows its text after everything is cleared.
        QCOMPARE(privacy->findChild<QLabel*>(QStringLiteral("recoveryHint"))->text(),
            text(Language::Arabic, QStringLiteral("privacy.recoveryHint")));
    }

    void storedEmptyFooterStaysEmptyAndResetBringsTheDefault()
    {
        Settings s;
        // Stores an empty footer explicitly, which differs from having no footer key at all.
        awaitResult(s.env.keyValues().write(PrinterSettings::footerKey, QString()));
        // Pushing /settings first puts the printer screen above it, so Cancel in later tests has
        // somewhere to return to.
        s.router().push(QStringLiteral("/settings"));
        auto* printer = s.open<PrinterScreen>(QStringLiteral("/printer"));
        QVERIFY(printer);
        // loadCount counts the screen's reads of its stored settings; the first read finishes
        // asynchronously.
        QTRY_COMPARE(printer->loadCount(), 1);
        // A stored empty footer stays empty; the Arabic default appears only as the placeholder.
        QCOMPARE(printer->footerInput()->text(), QString());
        QCOMPARE(printer->footerInput()->placeholderText(), PrinterSettings::defaultFooterArabic);
        // This subtitle is a fixed literal, not a translation.
        QCOMPARE(s.shell().currentHeader()->subtitle(), QStringLiteral("TILLVANE POS"));

        DialogHost::setNextAnswer(true);
        QTest::mouseClick(printer->resetButton(), Qt::LeftButton);
        // Accepting the reset causes a second read: the field now holds the Arabic default, and
        // the footer key is removed from the store.
        QTRY_COMPARE(printer->loadCount(), 2);
        QCOMPARE(printer->footerInput()->text(), PrinterSettings::defaultFooterArabic);
        QCOMPARE(awaitResult(s.env.keyValues().read(PrinterSettings::footerKey)), std::nullopt);

        // The default follows the language when the screen reads again.
        setTranslationLanguage(QStringLiteral("fr"));
        // retranslate makes the screen read again, so the default placed in the field follows the
        // new language.
        s.env.frame().retranslate();
        QTRY_COMPARE(printer->loadCount(), 3);
        QCOMPARE(printer->footerInput()->text(), PrinterSettings::defaultFooterFrench);
        QCOMPARE(printer->saveButton()->title(), text(Language::French, QStringLiteral("printer.save")));
    }

    void connectionNeedsAPrinterTypeAndIsStoredAtOnce()
    {
        Settings s;
        auto* printer = s.open<PrinterScreen>(QStringLiteral("/printer"));
        QTRY_COMPARE(printer->loadCount(), 1);
        // A fresh installation starts connected, with a filled-circle status and the test-print
        // button visible.
        QVERIFY(printer->isConnected());
        QCOMPARE(
            printer->statusText(), QStringLiteral("● ") + text(Language::Arabic, QStringLiteral("printer.connected")));
        QVERIFY(printer->testPrintButton()->isVisible());

        // The connect button toggles the connection, and the "disconnected" status is stored right
        // away, before Save.
        QTest::mouseClick(printer->connectButton(), Qt::LeftButton);
        QVERIFY(!printer->isConnected());
        QTRY_COMPARE(awaitResult(s.env.keyValues().read(PrinterSettings::statusKey)),
            std::optional<QString>(QStringLiteral("disconnected")));
        QCOMPARE(printer->statusText(),
            QStringLiteral("○ ") + text(Language::Arabic, QStringLiteral("printer.notConnected")));
        QVERIFY(!printer->testPrintButton()->isVisible());

        // With type "none", connecting is refused with an error and the screen stays disconnected.
        QTest::mouseClick(printer->typeChoice()->button(QStringLiteral("none")), Qt::LeftButton);
        QTest::mouseClick(printer->connectButton(), Qt::LeftButton);
        QCOMPARE(printer->statusError(), text(Language::Arabic, QStringLiteral("printer.select")));
        QVERIFY(!printer->isConnected());

        // Choosing a printer connects it; nothing else is stored before Save.
        QTest::mouseClick(printer->typeChoice()->button(QStringLiteral("bluetooth")), Qt::LeftButton);
        QVERIFY(printer->isConnected());
        QCOMPARE(printer->statusError(), QString());
        QCOMPARE(awaitResult(s.env.keyValues().read(PrinterSettings::typeKey)), std::nullopt);
    }

    void saveStoresTheTrimmedFooterAndCancelRestores()
    {
        Settings s;
        QVERIFY(settled(s.env.storeProfile().saveStoreName(QStringLiteral("Boutique Nour"))));
        s.router().push(QStringLiteral("/settings"));
        auto* printer = s.open<PrinterScreen>(QStringLiteral("/printer"));
        QTRY_COMPARE(printer->loadCount(), 1);
        // The footer is trimmed as a whole: the leading spaces and the trailing " \n" go, while
        // the inner newline and the inner spacing stay.
        printer->footerInput()->setText(QStringLiteral("  À bientôt\nTél 0550 00 00 00 \n"));
        QTest::mouseClick(printer->typeChoice()->button(QStringLiteral("none")), Qt::LeftButton);
        QTest::mouseClick(printer->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(printer->footerInput()->text(), QStringLiteral("À bientôt\nTél 0550 00 00 00"));
        QCOMPARE(awaitResult(s.env.keyValues().read(PrinterSettings::footerKey)),
            std::optional<QString>(QStringLiteral("À bientôt\nTél 0550 00 00 00")));
        // Save stores the type, and with type "none" the status is stored as "disconnected".
        QCOMPARE(awaitResult(s.env.keyValues().read(PrinterSettings::typeKey)),
            std::optional<QString>(QStringLiteral("none")));
        QCOMPARE(awaitResult(s.env.keyValues().read(PrinterSettings::statusKey)),
            std::optional<QString>(QStringLiteral("disconnected")));

        QTest::mouseClick(printer->typeChoice()->button(QStringLiteral("usb")), Qt::LeftButton);
        // The test receipt is the store name, a translated line, a rule of 30 U+2500 characters
        // and the saved footer, each on its own line.
        QCOMPARE(printer->testReceiptText(),
            QStringLiteral("Boutique Nour\n") + text(Language::Arabic, QStringLiteral("printer.testReceipt")) + u'\n'
                + QString(30, QChar(0x2500)) + QStringLiteral("\nÀ bientôt\nTél 0550 00 00 00"));
        // Cancel returns to /settings and drops the unsaved "usb" choice, so the stored type is
        // still "none".
        QTest::mouseClick(printer->cancelButton(), Qt::LeftButton);
        QCOMPARE(s.router().currentPath(), QStringLiteral("/settings"));
        QCOMPARE(awaitResult(s.env.keyValues().read(PrinterSettings::typeKey)),
            std::optional<QString>(QStringLiteral("none")));
    }
};

// QTEST_MAIN creates the application object and runs every test slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
