#include "shell/navigation/KeyboardNavigation.h"

#include "features/pos/services/KeyEventCombo.h"
#include "shell/kit/Modal.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/Router.h"

#include <QApplication>
#include <QKeyEvent>

#include <array>

KeyboardNavigation::KeyboardNavigation(NavigationShell* shell)
    : QObject(shell)
    , m_shell(shell)
{
    QCoreApplication::instance()->installEventFilter(this);
}

KeyboardNavigation::~KeyboardNavigation()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool KeyboardNavigation::isDialogOpen(const QWidget* window)
{
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return true;
    if (!window)
        return false;
    const QList<Modal*> modals = window->findChildren<Modal*>();
    return std::any_of(modals.cbegin(), modals.cend(), [](const Modal* modal) { return modal->isVisible(); });
}

bool KeyboardNavigation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !m_shell || !m_shell->isVisible())
        return false;
    // A press travels up through the parents; it is looked at once, where it is first delivered.
    auto* receiver = static_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    if (receiver != (focus ? focus : receiver->window()) || receiver->window() != m_shell->window())
        return false;
    return handle(*static_cast<QKeyEvent*>(event));
}

bool KeyboardNavigation::handle(const QKeyEvent& event)
{
    // By the physical key, as the till's shortcuts: Alt and the key under "1" on an AZERTY
    // keyboard, whose unshifted character is "&".
    const std::optional<ShortcutCombo> combo = comboFromEvent(event);
    if (!combo || !combo->alt || combo->ctrl || combo->shift || isDialogOpen(m_shell->window()))
        return false;
    Router& router = m_shell->router();
    if (combo->code == QLatin1String("ArrowLeft")) {
        if (Router::isTabPath(router.currentPath()))
            return false;
        router.backOrMore();
        return true;
    }
    constexpr std::array<Router::Tab, 4> tabs { Router::Tab::Index, Router::Tab::Pos, Router::Tab::Products,
        Router::Tab::More };
    for (Router::Tab tab : tabs) {
        if (combo->code != QStringLiteral("Digit%1").arg(static_cast<int>(tab) + 1))
            continue;
        // From a secondary screen the tab's key leads back to the tabs even when that tab is
        // the active one.
        if (tab == router.activeTab() && !Router::isTabPath(router.currentPath()))
            router.push(Router::tabPath(tab));
        else
            router.openTab(tab);
        return true;
    }
    return false;
}
