#pragma once

#include <QObject>
#include <QPointer>

class NavigationShell;
class QKeyEvent;
class QWidget;

// The window-wide keys of the navigation: Alt+1 to Alt+4 open the four tabs, Alt+Left goes back
// from a secondary screen. A dialog on top keeps the keyboard to itself. Escape, which a control
// may use first, is the shell's own (it reaches the shell only when nothing took it).
class KeyboardNavigation : public QObject
{
    Q_OBJECT
public:
    explicit KeyboardNavigation(NavigationShell* shell);
    ~KeyboardNavigation() override;

    // A dialog drawn in `window`, a modal window or a popup has the keyboard now.
    static bool isDialogOpen(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handle(const QKeyEvent& event);

    QPointer<NavigationShell> m_shell;
};
