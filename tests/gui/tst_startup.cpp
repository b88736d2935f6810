/*
 * Exercises the main window from construction through startup and live preference changes. Each
 * slot builds an Installation, which is a temporary data directory, its local store, the
 * preferences and store profile read from that store, and a window over them, optionally seeding
 * raw JSON under their storage keys. The slot then calls start() and lets the event loop run until
 * the main frame replaces the splash screen. Later steps save new values through the preferences
 * or profile, await the returned future, and check that direction, texts, palette and the owner
 * store gate follow. The final slot checks that Qt's own catalogues are installed by
 * QtTranslations and removed with it.
 */
#include "app/Translator.h"
#include "services/ProtectedServices.h"
#include "settings/Preferences.h"
#include "settings/StoreProfile.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/QtTranslations.h"
#include "shell/SplashScreen.h"
#include "shell/kit/Spinner.h"
#include "store/LocalStore.h"
#include "support/TestSupport.h"
#include "wiring/OwnerStoreGate.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <optional>

// The save futures finish on the UI thread, so they are waited for with the event loop running.
#define AWAIT_SAVED(future)                                                                                            \
    do {                                                                                                               \
        const QFuture<void> saved = (future);                                                                          \
        QTRY_VERIFY(saved.isFinished());                                                                               \
        QVERIFY(!saved.isCanceled());                                                                                  \
    } while (false)

namespace {

// One installation: a data directory, its store, the preferences and profile read from it,
// and the window over them. Stored texts are written before anything loads.
struct Installation
{
    // Both arguments default to nullopt, which writes nothing, so the preferences and profile find
    // no stored text and load their defaults.
    explicit Installation(const std::optional<QString>& storedPreferences = std::nullopt,
        const std::optional<QString>& storedProfile = std::nullopt)
    {
        // The member initialisers have all run before this body, so the store and its storage are
        // already open when the seeds are written.
        if (storedPreferences)
            store.storage().setItem(Preferences::storageKey, *storedPreferences);
        if (storedProfile)
            store.storage().setItem(StoreProfile::storageKey, *storedProfile);
        // The window sits in a unique_ptr so a test can destroy it mid-run with reset() while the
        // store, preferences and profile it was built over stay alive.
        window = std::make_unique<MainWindow>(preferences, profile);
    }

    // isVisibleTo judges each label against root rather than the screen, so hidden labels are
    // skipped even while root itself is hidden, as the splash is after startup.
    QStringList labelTexts(QWidget* root) const
    {
        QStringList texts;
        for (const QLabel* label : root->findChildren<QLabel*>())
            if (label->isVisibleTo(root))
                texts.append(label->text());
        return texts;
    }

    // Returns an empty string both when no label has that object name and when it is hidden, so a
    // missing line and an absent label compare the same.
    QString homeText(const char* name) const
    {
        const auto* label = window->mainFrame()->findChild<QLabel*>(QString::fromLatin1(name));
        return label && label->isVisibleTo(window->mainFrame()) ? label->text() : QString();
    }

    // Members are initialised in declaration order: the directory exists before the store opens
    // its database path, and the store before the preferences and profile take its storage.
    TestDataDir dir;
    LocalStore store { dir.databasePath() };
    Preferences preferences { store.storage() };
    StoreProfile profile { store.storage() };
    std::unique_ptr<MainWindow> window;
};

// Looks the key up in a fixed language table, so expectations do not shift with the translation
// language a test has set.
QString fr(const char* key)
{
    return Translator::translate(Language::French, QString::fromLatin1(key));
}

QString ar(const char* key)
{
    return Translator::translate(Language::Arabic, QString::fromLatin1(key));
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    // Checked straight after construction, without start(), so these are the window's own
    // defaults.
    void windowTitleAndSizes()
    {
        Installation app;
        QCOMPARE(app.window->windowTitle(), QStringLiteral("Tillvane"));
        QCOMPARE(app.window->size(), QSize(1280, 800));
        QCOMPARE(app.window->minimumSize(), QSize(1024, 640));
    }

    // The lambda records readiness at the moment started is emitted, proving the signal waits for
    // both loads rather than firing on start().
    void splashUntilPreferencesAndProfileHaveLoaded()
    {
        Installation app;
        QSignalSpy started(app.window.get(), &MainWindow::started);
        bool bothReadyWhenStarted = false;
        connect(app.window.get(), &MainWindow::started, this,
            [&] { bothReadyWhenStarted = app.preferences.isReady() && app.profile.isReady(); });
        app.window->show();
        app.window->start();

        // Nothing has been delivered to the UI thread yet, so the loads cannot have finished.
        QVERIFY(!app.window->isMainFrameShown());
        QVERIFY(app.window->splashScreen()->isVisible());
        QVERIFY(app.window->splashScreen()->spinner()->isSpinning());
        const QStringList splashTexts = app.labelTexts(app.window->splashScreen());
        QVERIFY(splashTexts.contains(ar("app.name")));
        QVERIFY(splashTexts.contains(ar("message005")));
        QVERIFY(ar("message005") != QLatin1String("message005")); // the table really holds it

        // QTRY_VERIFY spins the event loop, which is what lets the queued loads arrive and the
        // splash hand over to the main frame.
        QTRY_VERIFY(app.window->isMainFrameShown());
        QCOMPARE(started.count(), 1);
        QVERIFY(bothReadyWhenStarted);
        QVERIFY(app.window->mainFrame()->isVisible());
        QVERIFY(!app.window->splashScreen()->isVisible());
        QVERIFY(!app.window->splashScreen()->spinner()->isSpinning());
        QCOMPARE(app.homeText("homeTitle"), ar("app.name"));
        QCOMPARE(app.homeText("homeTagline"), ar("message005"));
        QCOMPARE(app.homeText("homeStoreName"), QString()); // no name set: no empty line either
    }

    void homePanelShowsTheStoreNameAndFollowsIt()
    {
        // Only the profile is seeded, with a store name and onboarding marked done; preferences
        // stay at their defaults.
        Installation app(std::nullopt, QStringLiteral(R"({"storeName":"Épicerie Amine","onboardingDone":true})"));
        app.window->start();
        QTRY_VERIFY(app.window->isMainFrameShown());
        QCOMPARE(app.homeText("homeStoreName"), QStringLiteral("Épicerie Amine"));

        // The saved name has leading, trailing and repeated spaces; the label is expected to show
        // it trimmed with the inner run collapsed to one space.
        AWAIT_SAVED(app.profile.saveStoreName(QStringLiteral("  Alimentation   Générale ")));
        QTRY_COMPARE(app.homeText("homeStoreName"), QStringLiteral("Alimentation Générale"));
    }

    // Rows where nothing is stored and where the stored text is not valid JSON both expect the
    // default, which is Arabic right-to-left.
    void storedLanguageSetsDirectionAndTexts_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("tagline");

        QTest::newRow("nothing stored") << std::optional<QString>() << Qt::RightToLeft << ar("message005");
        QTest::newRow("french") << std::optional<QString>(QStringLiteral(R"({"language":"fr"})")) << Qt::LeftToRight
                                << fr("message005");
        QTest::newRow("arabic") << std::optional<QString>(QStringLiteral(R"({"language":"ar"})")) << Qt::RightToLeft
                                << ar("message005");
        QTest::newRow("unreadable") << std::optional<QString>(QStringLiteral("{not json")) << Qt::RightToLeft
                                    << ar("message005");
    }

    void storedLanguageSetsDirectionAndTexts()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, tagline);

        // Start from the opposite direction so that a window which never applies it fails.
        const Qt::LayoutDirection opposite = direction == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft;
        QGuiApplication::setLayoutDirection(opposite);
        // The translation language is also set to the one not expected, so the tagline check fails
        // unless the window itself switches languages.
        setTranslationLanguage(direction == Qt::RightToLeft ? QStringLiteral("fr") : QStringLiteral("ar"));

        Installation app(stored);
        app.window->start();
        QTRY_VERIFY(app.window->isMainFrameShown());
        // Direction is checked on the application, the window and the main frame, since each can
        // hold its own.
        QCOMPARE(QGuiApplication::layoutDirection(), direction);
        QCOMPARE(app.window->layoutDirection(), direction);
        QCOMPARE(app.window->mainFrame()->layoutDirection(), direction);
        QCOMPARE(app.homeText("homeTagline"), tagline);
    }

    void languageChangeFlipsDirectionLive()
    {
        Installation app;
        QSignalSpy applied(app.window.get(), &MainWindow::languageApplied);
        app.window->show();
        app.window->start();
        QTRY_VERIFY(app.window->isMainFrameShown());
        QCOMPARE(app.window->layoutDirection(), Qt::RightToLeft);
        // Startup's own announcement is dropped, so only the live changes below are counted.
        applied.clear();
        // The Latin name still starts the line on the right: plain labels align by their text.
        const auto* title = app.window->mainFrame()->findChild<QLabel*>(QStringLiteral("homeTitle"));
        QVERIFY(title->alignment() & Qt::AlignRight);

        // Switching to French must flip direction, retranslate the home panel and the hidden
        // splash, and announce the language once with its code as the first argument.
        AWAIT_SAVED(app.preferences.setLanguage(QStringLiteral("fr")));
        QTRY_COMPARE(app.window->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        QCOMPARE(app.homeText("homeTagline"), fr("message005"));
        QVERIFY(title->alignment() & Qt::AlignLeft);
        QVERIFY(app.labelTexts(app.window->splashScreen()).contains(fr("message005")));
        QCOMPARE(applied.count(), 1);
        QCOMPARE(applied.at(0).at(0).toString(), QStringLiteral("fr"));

        AWAIT_SAVED(app.preferences.setLanguage(QStringLiteral("ar")));
        QTRY_COMPARE(app.window->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(app.homeText("homeTagline"), ar("message005"));
        QCOMPARE(applied.count(), 2);

        // Another preference changing must not re-announce the language.
        AWAIT_SAVED(app.preferences.setPosSounds(false));
        // Waiting for the value to land ensures the save has been delivered before the count is
        // checked again.
        QTRY_VERIFY(!app.preferences.values().posSounds);
        QCOMPARE(applied.count(), 2);
    }

    // Lightness is on a 0 to 255 scale, so 128 splits dark from light: a dark theme has a dark
    // window and light text, and the light theme reverses both.
    void themeModePicksPaletteLive()
    {
        Installation app(QStringLiteral(R"({"themeMode":"dark"})"));
        app.window->start();
        QTRY_VERIFY(app.window->isMainFrameShown());
        QVERIFY(QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
        QVERIFY(QGuiApplication::palette().color(QPalette::WindowText).lightness() > 128);

        AWAIT_SAVED(app.preferences.setThemeMode(QStringLiteral("light")));
        QTRY_VERIFY(QGuiApplication::palette().color(QPalette::Window).lightness() > 128);
        QVERIFY(QGuiApplication::palette().color(QPalette::WindowText).lightness() < 128);
        QCOMPARE(app.window->palette().color(QPalette::Window), QGuiApplication::palette().color(QPalette::Window));
    }

    // The gate must stay closed until startup completes, then close again when the window is
    // destroyed.
    void ownerGateOpensWithTheAccountLayerAndClosesWithTheWindow()
    {
        Installation app;
        auto gate = createOwnerStoreGate();
        app.window->setServices(nullptr, gate);
        QVERIFY(!gate->isAllowed());

        app.window->start();
        QVERIFY(!gate->isAllowed()); // preferences not loaded yet
        QTRY_VERIFY(app.window->isMainFrameShown());
        QVERIFY(gate->isAllowed());

        app.window.reset();
        QVERIFY(!gate->isAllowed());
    }

    // The window is destroyed straight after start(), while both loads are still queued.
    void windowDestroyedWhileLoadingIsSafe()
    {
        Installation app;
        auto gate = createOwnerStoreGate();
        app.window->setServices(nullptr, gate);
        app.window->start();
        app.window.reset();

        // The load finishes with nobody left to call back; the gate stays closed.
        QTRY_VERIFY(app.preferences.isReady());
        // One more pass of the event loop delivers anything queued behind the preferences load
        // before the gate is checked.
        QCoreApplication::processEvents();
        QVERIFY(!gate->isAllowed());
        // The test expects the profile not to report ready once its window is gone.
        QVERIFY(!app.profile.isReady());
    }

    // Skips when Qt's French catalogue file is missing from Qt's translations path; the lambda
    // reads a string from Qt's own QPlatformTheme context, not the app's table.
    void qtOwnTextsFollowTheLanguage()
    {
        const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!QFile::exists(QDir(directory).filePath(QStringLiteral("qtbase_fr.qm"))))
            QSKIP("Qt's French catalogue is not installed here");

        const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
        {
            QtTranslations translations;
            QVERIFY(translations.setLanguage(QStringLiteral("fr")));
            QCOMPARE(cancel(), QStringLiteral("Annuler"));
            QVERIFY(translations.setLanguage(QStringLiteral("ar")));
            QVERIFY(cancel() != QLatin1String("Annuler"));
            QVERIFY(cancel() != QLatin1String("Cancel"));
            // An unknown code fails and leaves no catalogue installed, so the text falls back to
            // its English source.
            QVERIFY(!translations.setLanguage(QStringLiteral("xx")));
            QCOMPARE(cancel(), QStringLiteral("Cancel"));
            QVERIFY(translations.setLanguage(QStringLiteral("fr")));
        }
        // French was installed when the block ended, so this checks that destroying QtTranslations
        // uninstalls it.
        QCOMPARE(cancel(), QStringLiteral("Cancel")); // removed with its owner
    }
};

// QTEST_MAIN creates the application object the widgets need and runs the private slots as test
// functions.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
