#pragma once

#include <QString>

// A key combination of the till: modifiers and the physical key ("Enter", "KeyS", "Digit1", "F2"),
// so the same key works whatever keyboard layout is active.
struct ShortcutCombo
{
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    QString code;

    bool operator==(const ShortcutCombo&) const = default;
};

// "C", "S", "A" for the held modifiers, "+" and the code: Ctrl + Enter is "C+Enter".
QString comboId(const ShortcutCombo& combo);
// "Ctrl + Shift + S", "Esc", "Alt + 1": modifiers in that order, then the key as printed on it.
QString formatCombo(const ShortcutCombo& combo);
// The code of a modifier key pressed alone (left or right Shift, Control, Alt, Meta).
bool isLoneModifierCode(const QString& code);
