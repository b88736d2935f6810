#include "features/pos/ui/ScannerKeystrokeRedirect.h"

#include "features/pos/ui/PosShortcutDispatcher.h"
#include "shell/kit/SearchField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

ScannerKeystrokeRedirect::ScannerKeystrokeRedirect(
    QWidget* screen, SearchField* search, std::function<bool()> dialogOpen)
    : QObject(screen)
    , m_screen(screen)
    , m_search(search)
    , m_dialogOpen(std::move(dialogOpen))
{
    qApp->installEventFilter(this);
}

ScannerKeystrokeRedirect::~ScannerKeystrokeRedirect()
{
    qApp->removeEventFilter(this);
}

bool ScannerKeystrokeRedirect::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_screen->isVisible())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget != QApplication::focusWidget() || widget->window() != m_screen->window())
        return false;
    if (PosShortcutDispatcher::isTextField(widget) || m_dialogOpen())
        return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint() || text.at(0).isSpace())
        return false;
    m_search->focusField();
    m_search->lineEdit()->insert(text);
    emit redirected();
    return true;
}
