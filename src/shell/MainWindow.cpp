/*
 * Runs start-up as a chain. start loads the preferences; preferencesLoaded applies them, opens the
 * owner gate and loads the store profile; storeProfileLoaded shows the main frame and emits
 * started. Each load goes through afterLoading, which carries on with the next step whether the
 * load succeeded or failed. applyPreferences runs at construction, on every preference change and,
 * where supported, when the platform colour scheme changes; applyLanguage and applyColorScheme do
 * nothing when the value has not changed.
 */
#include "shell/MainWindow.h"

#include "app/AppConstants.h"
#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "services/ProtectedServices.h"
#include "settings/Preferences.h"
#include "settings/StoreProfile.h"
#include "shell/AppLogo.h"
#include "shell/ColorScheme.h"
#include "shell/MainFrame.h"
#include "shell/SplashScreen.h"
#include "shell/theme/Theme.h"
#include "wiring/OwnerStoreGate.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QStackedWidget>
#include <QStyleHints>

Q_LOGGING_CATEGORY(lcWindow, "tillvane.shell")

MainWindow::MainWindow(Preferences& preferences, StoreProfile& storeProfile, QWidget* parent)
    : QMainWindow(parent)
    , m_preferences(preferences)
    , m_storeProfile(storeProfile)
    , m_stack(new QStackedWidget(this))
    , m_splash(new SplashScreen(m_stack))
    , m_mainFrame(new MainFrame(m_stack))
{
    setWindowTitle(AppConfig::name());
    setWindowIcon(AppLogo::icon());
    resize(1280, 800);
    setMinimumSize(1024, 640);

    m_stack->addWidget(m_splash);
    m_stack->addWidget(m_mainFrame);
    // The splash stays the current page until storeProfileLoaded switches the stack.
    m_stack->setCurrentWidget(m_splash);
    setCentralWidget(m_stack);

    connect(&m_preferences, &Preferences::changed, this, &MainWindow::applyPreferences);
    connect(&m_storeProfile, &StoreProfile::changed, this,
        [this] { m_mainFrame->setStoreName(m_storeProfile.storeName()); });
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this, &MainWindow::applyPreferences);
#endif

    // The splash already speaks the default language until the stored one is known.
    applyPreferences();
}

MainWindow::~MainWindow()
{
    // The gate is shared and may outlive the window, so it is closed here explicitly.
    if (m_gate)
        m_gate->setAllowed(false);
}

void MainWindow::setServices(std::shared_ptr<ProtectedServices> services, std::shared_ptr<OwnerStoreGate> gate)
{
    // A different gate replaces the current one, and the old one is closed first. Passing the same
    // gate again only refreshes its state through updateOwnerGate.
    if (m_gate && m_gate != gate)
        m_gate->setAllowed(false);
    m_services = std::move(services);
    m_gate = std::move(gate);
    // Before the preferences have loaded this keeps the new gate closed; after that it opens it.
    updateOwnerGate();
}

void MainWindow::start()
{
    // Any later call returns at once, so the loading chain runs only once.
    if (m_started)
        return;
    m_started = true;
    // Preferences that are already loaded become a ready future, so the next step still goes
    // through whenFinished like a real load.
    afterLoading(m_preferences.isReady() ? QFuture<void>(QtFuture::makeReadyFuture()) : m_preferences.load(),
        "Error loading preferences:", &MainWindow::preferencesLoaded);
}

bool MainWindow::isMainFrameShown() const
{
    return m_stack->currentWidget() == m_mainFrame;
}

void MainWindow::afterLoading(const QFuture<void>& future, const char* what, void (MainWindow::*next)())
{
    const auto proceed = [this, next] { (this->*next)(); };
    whenFinished(this, future, proceed, [proceed, what](const std::exception_ptr& failure) {
        // Loading failures leave the defaults; start-up goes on with them.
        qCWarning(lcWindow) << what << describeFailure(failure);
        proceed();
    });
}

void MainWindow::preferencesLoaded()
{
    applyPreferences();
    m_accountLoaded = true;
    updateOwnerGate();
    afterLoading(m_storeProfile.isReady() ? QFuture<void>(QtFuture::makeReadyFuture()) : m_storeProfile.load(),
        "Error loading store profile:", &MainWindow::storeProfileLoaded);
}

void MainWindow::storeProfileLoaded()
{
    m_mainFrame->setStoreName(m_storeProfile.storeName());
    m_stack->setCurrentWidget(m_mainFrame);
    emit started();
}

void MainWindow::applyPreferences()
{
    const PreferencesValues& values = m_preferences.values();
    // Any value but "fr", an empty one included, falls back to Arabic.
    applyLanguage(values.language == QLatin1String("fr") ? QStringLiteral("fr") : QStringLiteral("ar"));
    applyColorScheme(ColorScheme::isDark(values.themeMode));
}

void MainWindow::applyLanguage(const QString& language)
{
    if (language == m_language)
        return;
    m_language = language;
    setTranslationLanguage(language);
    // Arabic is the only right-to-left language here. Setting the direction for the whole
    // application mirrors every layout.
    const bool rightToLeft = language == QLatin1String("ar");
    QGuiApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    setLocale(QLocale(getLocale()));
    m_splash->retranslate();
    m_mainFrame->retranslate();
    emit languageApplied(language);
}

void MainWindow::applyColorScheme(bool dark)
{
    // m_dark starts empty, so the first call always sets the theme and installs a palette.
    if (m_dark == dark)
        return;
    m_dark = dark;
    // The kit draws from the theme, plain Qt widgets from the palette: switch both together.
    Theme::setDark(dark);
    QApplication::setPalette(ColorScheme::palette(dark));
}

void MainWindow::updateOwnerGate()
{
    if (m_gate)
        m_gate->setAllowed(m_accountLoaded);
}
