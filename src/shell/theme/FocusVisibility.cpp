/*
 * Tracks, for the whole application, whether the last input came from the keyboard or the pointer,
 * through one event filter on the application object. FocusRing reads isKeyboardDriven, and a
 * change repaints the focused widget.
 */
#include "shell/theme/FocusVisibility.h"

#include "app/ModifierKeys.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

FocusVisibility& FocusVisibility::instance()
{
    // Created on the first call, parented to the application object; a QCoreApplication must
    // already exist.
    static FocusVisibility* watcher = new FocusVisibility(QCoreApplication::instance());
    return *watcher;
}

FocusVisibility::FocusVisibility(QObject* parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool FocusVisibility::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // A modifier key alone, such as Shift held before a click, does not switch to keyboard
        // mode.
        if (!isModifierKey(static_cast<QKeyEvent*>(event)->key()))
            setKeyboardDriven(true);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        setKeyboardDriven(false);
        break;
    default:
        break;
    }
    // Only observes: every event still goes on to its target.
    return false;
}

void FocusVisibility::setKeyboardDriven(bool keyboard)
{
    if (m_keyboard == keyboard)
        return;
    m_keyboard = keyboard;
    // The control that has the focus now shows or drops its ring.
    if (QWidget* focus = QApplication::focusWidget())
        focus->update();
}
