#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

class AppHeader;
class PillTabBar;
class QHBoxLayout;
class QStackedLayout;
class QStackedWidget;
class Router;
class ScreenRegistry;

// The screens of the window and the way between them. The four main screens share a page
// with the tab bar and are kept once built; every other screen is built for its history
// entry, covers the tab bar, and goes when its entry leaves the history. Each screen shows
// the shared header unless it draws its own. The keys of the navigation work from anywhere in
// the window.
class NavigationShell : public QWidget
{
    Q_OBJECT
public:
    explicit NavigationShell(QWidget* parent = nullptr);

    Router& router() const { return *m_router; }
    ScreenRegistry& screens() const { return *m_screens; }
    PillTabBar* tabBar() const { return m_tabBar; }

    // The screen shown now (without its header) and its header, if it has the shared one.
    QWidget* currentScreen() const;
    AppHeader* currentHeader() const;
    bool isTabBarShown() const;

    void setStoreName(const QString& storeName);
    QString storeName() const { return m_storeName; }

signals:
    void storeNameChanged(const QString& storeName);
    // After the language changed, for screens that translate on request.
    void languageChanged();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Escape that no control took goes back from a secondary screen.
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Page
    {
        QPointer<QWidget> page;
        QPointer<QWidget> screen;
        QPointer<AppHeader> header;
    };

    void registerTabScreens();
    Page buildPage(const QString& path, QWidget* parent);
    void sync();
    void screenAdded(const QString& path);
    // The keyboard follows the way to a screen: into it, where it left off or at its first
    // control, else onto the tab bar or the back button.
    void focusScreen(const Page& page);

    Router* m_router;
    ScreenRegistry* m_screens;
    QStackedLayout* m_layers;
    QWidget* m_tabsLayer;
    QStackedWidget* m_tabPages;
    QStackedWidget* m_secondaryPages;
    PillTabBar* m_tabBar;
    QHBoxLayout* m_barRow;
    QHash<QString, Page> m_tabs;
    QHash<quint64, Page> m_entries;
    QString m_storeName;
};
