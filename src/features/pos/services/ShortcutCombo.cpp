/*
 * Turns a shortcut combination into a compact id for comparing and a readable label, and
 * recognises codes that are a modifier key alone. Key codes come as names such as "KeyA", "Digit1"
 * or "Escape", which keyText shortens for display and leaves whole when no rule matches.
 */
#include "features/pos/services/ShortcutCombo.h"

#include <QStringList>

namespace {

QString keyText(const QString& code)
{
    static const QLatin1String letterPrefix("Key");
    static const QLatin1String digitPrefix("Digit");
    if (code == QLatin1String("Escape"))
        return QStringLiteral("Esc");
    // Only "Key" or "Digit" followed by exactly one character is shortened: "KeyA" becomes "A",
    // while a longer code is shown whole.
    if (code.size() == letterPrefix.size() + 1 && code.startsWith(letterPrefix))
        return code.right(1);
    if (code.size() == digitPrefix.size() + 1 && code.startsWith(digitPrefix))
        return code.right(1);
    if (code == QLatin1String("Minus"))
        return QStringLiteral("-");
    if (code == QLatin1String("Equal"))
        return QStringLiteral("=");
    if (code == QLatin1String("Slash"))
        return QStringLiteral("/");
    return code;
}

} // namespace

QString comboId(const ShortcutCombo& combo)
{
    QString id;
    if (combo.ctrl)
        id += u'C';
    if (combo.shift)
        id += u'S';
    if (combo.alt)
        id += u'A';
    // Modifiers are written in the fixed order C, S, A. Ctrl and Shift with Enter give "CS+Enter";
    // no modifiers give "+Enter".
    return id + u'+' + combo.code;
}

QString formatCombo(const ShortcutCombo& combo)
{
    QStringList parts;
    if (combo.ctrl)
        parts.append(QStringLiteral("Ctrl"));
    if (combo.shift)
        parts.append(QStringLiteral("Shift"));
    if (combo.alt)
        parts.append(QStringLiteral("Alt"));
    parts.append(keyText(combo.code));
    // Example: Ctrl and Shift with "KeyS" read "Ctrl + Shift + S".
    return parts.join(QStringLiteral(" + "));
}

bool isLoneModifierCode(const QString& code)
{
    static const QStringList modifiers { QStringLiteral("ShiftLeft"), QStringLiteral("ShiftRight"),
        QStringLiteral("ControlLeft"), QStringLiteral("ControlRight"), QStringLiteral("AltLeft"),
        QStringLiteral("AltRight"), QStringLiteral("MetaLeft"), QStringLiteral("MetaRight") };
    // Left and right variants of Shift, Control, Alt and Meta all count as a lone modifier.
    return modifiers.contains(code);
}
