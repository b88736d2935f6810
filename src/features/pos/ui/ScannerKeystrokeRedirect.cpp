/*
 * Watches every key press in the screen's window through an application-wide event filter and
 * tells scanner input apart from typing. Each printable press is fed to the burst detector
 * `m_burst`. When that press starts a run, `startRun` records the focused line edit and its text.
 * Presses made away from text fields and dialogs are moved into the search field and the original
 * press is swallowed. An Enter that the detector accepts as the end of a scan restores the
 * recorded field, is consumed, and emits `scanned` with the code.
 */
#include "features/pos/ui/ScannerKeystrokeRedirect.h"

#include "app/Clock.h"
#include "app/ModifierKeys.h"
#include "features/pos/ui/PosShortcutDispatcher.h"
#include "shell/kit/SearchField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The window system stamps real presses; synthetic ones carry no time and take the clock's.
qint64 pressTime(const QKeyEvent& key)
{
    // A timestamp of 0 means the event was never stamped, so the clock is used instead and the
    // burst detector still gets increasing times.
    return key.timestamp() != 0 ? qint64(key.timestamp()) : Clock::nowMs();
}

// Return and keypad Enter both end a scan; keypad Enter carries KeypadModifier, so that bit is
// masked out before requiring no other modifier.
bool isScanEnd(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

ScannerKeystrokeRedirect::ScannerKeystrokeRedirect(
    QWidget* screen, SearchField* search, std::function<bool()> dialogOpen)
    : QObject(screen)
    , m_screen(screen)
    , m_search(search)
    , m_dialogOpen(std::move(dialogOpen))
{
    // Filtering on the application sees each press before its target does. The filter is removed
    // again in the destructor.
    qApp->installEventFilter(this);
}

ScannerKeystrokeRedirect::~ScannerKeystrokeRedirect()
{
    qApp->removeEventFilter(this);
}

bool ScannerKeystrokeRedirect::eventFilter(QObject* watched, QEvent* event)
{
    // Only presses count, and only while the screen is shown; everything else passes untouched.
    if (event->type() != QEvent::KeyPress || !m_screen->isVisible())
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Once per press, where it is first delivered.
    if (!widget || widget != QApplication::focusWidget() || widget->window() != m_screen->window())
        return false;
    return handle(widget, *static_cast<QKeyEvent*>(event));
}

bool ScannerKeystrokeRedirect::handle(QWidget* focus, const QKeyEvent& key)
{
    if (isScanEnd(key)) {
        // The detector returns a code only when the run qualifies as a scan; otherwise Enter is
        // delivered normally.
        const std::optional<QString> code = m_burst.enter(pressTime(key));
        if (!code)
            return false;
        // A run that went into the search field is left there. Any other line edit gets its
        // earlier text back. The QPointer is null if that field was deleted meanwhile.
        if (m_field && m_field != m_search->lineEdit())
            m_field->setText(m_fieldBefore);
        m_field.clear();
        emit scanned(*code);
        // Consuming the Enter keeps it from reaching the focused widget.
        return true;
    }
    // A modifier pressed alone neither breaks the run nor is redirected, so a Shift before a
    // capital letter keeps a burst whole.
    if (isModifierKey(key.key()))
        return false;
    const QString text = key.text();
    // A held key repeats at machine speed too: never part of a scan.
    if (key.isAutoRepeat() || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        || text.isEmpty() || !text.at(0).isPrint() || text.at(0).isSpace()) {
        // Shortcut chords, control characters and spaces end any run in progress.
        m_burst.reset();
        return false;
    }
    if (m_burst.typed(text, pressTime(key)))
        startRun(focus);
    // The press was still counted above, so a scan typed into a text field or dialog is caught at
    // its Enter.
    if (PosShortcutDispatcher::isTextField(focus) || m_dialogOpen())
        return false;
    // The focus moves to the search field first, so later presses of the same run arrive there
    // directly.
    m_search->focusField();
    m_search->lineEdit()->insert(text);
    emit redirected();
    return true;
}

void ScannerKeystrokeRedirect::startRun(QWidget* focus)
{
    m_field = qobject_cast<QLineEdit*>(focus);
    m_fieldBefore = m_field ? m_field->text() : QString();
}
