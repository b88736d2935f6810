#include "features/pos/ui/PosShortcutDispatcher.h"

#include "features/pos/services/KeyEventCombo.h"
#include "features/pos/services/LivePosShortcuts.h"
#include "shell/kit/Button.h"
#include "shell/navigation/DialogHost.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool isPlainEnter(const QKeyEvent& event)
{
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The keys a focused control answers itself when pressed without modifiers.
bool isActivationKey(const ShortcutCombo& combo)
{
    return !combo.ctrl && !combo.shift && !combo.alt
        && (combo.code == QLatin1String("Enter") || combo.code == QLatin1String("NumpadEnter")
            || combo.code == QLatin1String("Space"));
}

} // namespace

PosShortcutDispatcher::PosShortcutDispatcher(QWidget* screen, ActionHandler onAction, ModalQuery modalOpen)
    : QObject(screen)
    , m_screen(screen)
    , m_onAction(std::move(onAction))
    , m_modalOpen(std::move(modalOpen))
{
    QCoreApplication::instance()->installEventFilter(this);
}

PosShortcutDispatcher::~PosShortcutDispatcher()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool PosShortcutDispatcher::isTextField(const QWidget* widget)
{
    if (!widget)
        return false;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QComboBox*>(widget)
        || qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    // Text edits keep their focus on the viewport.
    if (const QWidget* parent = widget->parentWidget()) {
        if (qobject_cast<const QTextEdit*>(parent) || qobject_cast<const QPlainTextEdit*>(parent))
            return true;
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->textInteractionFlags().testFlag(Qt::TextEditable);
    return widget->testAttribute(Qt::WA_InputMethodEnabled);
}

bool PosShortcutDispatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    return handle(static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event));
}

bool PosShortcutDispatcher::handle(QWidget* receiver, QKeyEvent& event)
{
    if (!m_enabled || !m_screen || !m_screen->isVisible() || isShortcutCaptureActive() || event.isAutoRepeat())
        return false;
    // The press is looked at once, where it is first delivered: the focused widget, or the window
    // when nothing has the focus. Its way up to the parents is the same press.
    QWidget* focus = QApplication::focusWidget();
    if (receiver != (focus ? focus : receiver->window()) || receiver->window() != m_screen->window())
        return false;
    // A confirmation box on top owns the keyboard until it is answered.
    if (DialogHost* dialogs = DialogHost::current(); dialogs && dialogs->isShowing())
        return false;

    // Chips and icon buttons take only Space by themselves; Enter presses them as it does the
    // kit's buttons.
    if (auto* button = qobject_cast<QAbstractButton*>(focus);
        button && !qobject_cast<Button*>(button) && isPlainEnter(event)) {
        if (button->isEnabled())
            button->click();
        event.accept();
        return true;
    }

    const std::optional<ShortcutCombo> combo = comboFromEvent(event);
    if (!combo)
        return false;
    const std::optional<PosShortcutAction> action = findPosShortcutAction(livePosShortcuts(), comboId(*combo));
    if (!action)
        return false;
    if (*action != PosShortcutAction::CloseModal) {
        if ((m_modalOpen && m_modalOpen()) || isTextField(focus))
            return false;
        if (isActivationKey(*combo) && focus && focus != m_screen && !focus->isWindow())
            return false;
    }
    event.accept();
    if (m_onAction)
        m_onAction(*action);
    return true;
}
