#pragma once

#include <QWidget>

class DialogHost;
class InputEnhancer;
class NavigationShell;
class ToastHost;

// The window's content once start-up is done: the navigation between the screens, with the
// window-wide toasts, dialogs and pointer behaviour beside it.
class MainFrame : public QWidget
{
    Q_OBJECT
public:
    explicit MainFrame(QWidget* parent = nullptr);

    NavigationShell* navigation() const { return m_navigation; }
    ToastHost* toasts() const { return m_toasts; }
    DialogHost* dialogs() const { return m_dialogs; }

    void setStoreName(const QString& storeName);
    void retranslate();

private:
    NavigationShell* m_navigation;
    ToastHost* m_toasts;
    DialogHost* m_dialogs;
    InputEnhancer* m_inputEnhancer;
};
