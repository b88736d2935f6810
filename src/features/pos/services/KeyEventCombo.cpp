/*
 * Turns a Qt key press into a ShortcutCombo, preferring the physical key from the native scan code
 * and falling back to the key Qt reports.
 */
#include "features/pos/services/KeyEventCombo.h"

#include <QGuiApplication>
#include <QKeyEvent>

std::optional<ShortcutCombo> comboFromEvent(const QKeyEvent& event)
{
    // The scan code set is chosen from the running platform plugin on each call; the second
    // overload lets it be given directly.
    return comboFromEvent(event, scanCodeSetFor(QGuiApplication::platformName()));
}

std::optional<ShortcutCombo> comboFromEvent(const QKeyEvent& event, ScanCodeSet scanCodes)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Any press with Meta held is rejected outright, whatever the key.
    if (modifiers.testFlag(Qt::MetaModifier))
        return std::nullopt;
    // The scan code is tried first so the combo does not depend on the keyboard layout; only when
    // it names nothing does the layout's key decide.
    QString code = physicalKeyCode(event.nativeScanCode(), scanCodes);
    if (code.isEmpty())
        code = keyCodeFromQtKey(event.key(), modifiers);
    if (code.isEmpty() || isLoneModifierCode(code))
        return std::nullopt;
    // The keypad modifier is not kept: it only shaped the code name, for example "Numpad5".
    return ShortcutCombo { modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::ShiftModifier),
        modifiers.testFlag(Qt::AltModifier), code };
}
