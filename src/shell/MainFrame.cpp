#include "shell/MainFrame.h"

#include "shell/navigation/DialogHost.h"
#include "shell/navigation/InputEnhancer.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/ToastHost.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>

MainFrame::MainFrame(QWidget* parent)
    : QWidget(parent)
    , m_navigation(new NavigationShell(this))
    , m_toasts(new ToastHost(this))
    , m_dialogs(new DialogHost(this))
    , m_inputEnhancer(new InputEnhancer(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigation);
}

void MainFrame::setStoreName(const QString& storeName)
{
    m_navigation->setStoreName(storeName);
}

void MainFrame::retranslate()
{
    // Qt announces a language change only when it installs a translator of its own; our texts
    // come from our tables, so the whole window (dialogs included) is told here.
    QEvent event(QEvent::LanguageChange);
    QCoreApplication::sendEvent(window(), &event);
}
