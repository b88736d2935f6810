#pragma once

#include <QFuture>
#include <QMainWindow>
#include <QString>

#include <memory>
#include <optional>

class MainFrame;
class OwnerStoreGate;
class Preferences;
class ProtectedServices;
class QStackedWidget;
class SplashScreen;
class StoreProfile;

// The program's one window. start() loads the preferences, then the store profile, with the
// splash on screen until both are done, then shows the main frame. Language, text direction
// and colour scheme follow the preferences live.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(Preferences& preferences, StoreProfile& storeProfile, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The wrapped service set and its owner gate, kept as long as the window. The gate opens
    // once the account layer has loaded and closes when the window goes away.
    void setServices(std::shared_ptr<ProtectedServices> services, std::shared_ptr<OwnerStoreGate> gate);
    ProtectedServices* services() const { return m_services.get(); }

    void start();

    bool isMainFrameShown() const;
    SplashScreen* splashScreen() const { return m_splash; }
    MainFrame* mainFrame() const { return m_mainFrame; }

signals:
    // After the window switched to `language`, so process-wide texts (Qt's own) can follow.
    void languageApplied(const QString& language);
    void started();

private:
    void afterLoading(const QFuture<void>& future, const char* what, void (MainWindow::*next)());
    void preferencesLoaded();
    void storeProfileLoaded();
    void applyPreferences();
    void applyLanguage(const QString& language);
    void applyColorScheme(bool dark);
    void updateOwnerGate();

    Preferences& m_preferences;
    StoreProfile& m_storeProfile;
    std::shared_ptr<ProtectedServices> m_services;
    std::shared_ptr<OwnerStoreGate> m_gate;
    QStackedWidget* m_stack;
    SplashScreen* m_splash;
    MainFrame* m_mainFrame;
    bool m_started = false;
    // There is no account layer yet: it counts as loaded with the preferences, without a team
    // workspace, so the owner's data is open from then on.
    bool m_accountLoaded = false;
    QString m_language;
    std::optional<bool> m_dark;
};
