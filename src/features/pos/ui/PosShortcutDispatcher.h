#pragma once

#include "features/pos/services/PosShortcutAction.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

// Turns key presses in the till's window into till actions, with the live combinations. It
// watches the whole application but acts only while its screen is shown, on the press as it
// reaches the focused widget. closeModal always fires; the other actions wait while a dialog is
// open or the cashier is typing in a text field, where the key keeps its usual meaning. Enter
// (or Space) alone belongs to the focused control: it presses the focused button or adds the
// focused tile rather than finishing the sale. A press that fires an action goes no further.
class PosShortcutDispatcher : public QObject
{
    Q_OBJECT

public:
    using ActionHandler = std::function<void(PosShortcutAction)>;
    using ModalQuery = std::function<bool()>;

    PosShortcutDispatcher(QWidget* screen, ActionHandler onAction, ModalQuery modalOpen);
    ~PosShortcutDispatcher() override;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // Inputs, text areas, selection lists, spin boxes and any widget that takes typed text.
    static bool isTextField(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handle(QWidget* receiver, QKeyEvent& event);

    QPointer<QWidget> m_screen;
    ActionHandler m_onAction;
    ModalQuery m_modalOpen;
    bool m_enabled = true;
};
