/*
 * Names physical keys with DOM-style code strings ("KeyS", "NumpadEnter") from a platform's native
 * scan code, or, when that fails, from Qt's key value. scanCodeSetFor picks the numbering from the
 * platform plugin name, and physicalKeyCode sends the scan code to the Linux/XKB or Windows
 * decoder. Both decoders share one base table for the low codes and then fall back to their own
 * tables. keyCodeFromQtKey is the fallback: it builds letters, digits and F-keys arithmetically
 * from Qt's key ranges and looks up the rest, checking the keypad variants first.
 */
#include "features/pos/services/PhysicalKeyCodes.h"

#include <QHash>

#include <array>

namespace {

// Set-1 scan codes 0x00-0x58 without the extended flag; the Linux input codes are the same numbers.
constexpr std::array<const char*, 0x59> baseCodes { nullptr, "Escape", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5",
    "Digit6", "Digit7", "Digit8", "Digit9", "Digit0", "Minus", "Equal", "Backspace", "Tab", "KeyQ", "KeyW", "KeyE",
    "KeyR", "KeyT", "KeyY", "KeyU", "KeyI", "KeyO", "KeyP", "BracketLeft", "BracketRight", "Enter", "ControlLeft",
    "KeyA", "KeyS", "KeyD", "KeyF", "KeyG", "KeyH", "KeyJ", "KeyK", "KeyL", "Semicolon", "Quote", "Backquote",
    "ShiftLeft", "Backslash", "KeyZ", "KeyX", "KeyC", "KeyV", "KeyB", "KeyN", "KeyM", "Comma", "Period", "Slash",
    "ShiftRight", "NumpadMultiply", "AltLeft", "Space", "CapsLock", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8",
    "F9", "F10", "NumLock", "ScrollLock", "Numpad7", "Numpad8", "Numpad9", "NumpadSubtract", "Numpad4", "Numpad5",
    "Numpad6", "NumpadAdd", "Numpad1", "Numpad2", "Numpad3", "Numpad0", "NumpadDecimal", nullptr, nullptr,
    "IntlBackslash", "F11", "F12" };

// Linux input codes above the base table; these numbers are input codes, already reduced by 8 from
// the XKB keycode.
const QHash<quint32, QString>& linuxExtraCodes()
{
    static const QHash<quint32, QString> codes {
        { 96, QStringLiteral("NumpadEnter") },
        { 97, QStringLiteral("ControlRight") },
        { 98, QStringLiteral("NumpadDivide") },
        { 99, QStringLiteral("PrintScreen") },
        { 100, QStringLiteral("AltRight") },
        { 102, QStringLiteral("Home") },
        { 103, QStringLiteral("ArrowUp") },
        { 104, QStringLiteral("PageUp") },
        { 105, QStringLiteral("ArrowLeft") },
        { 106, QStringLiteral("ArrowRight") },
        { 107, QStringLiteral("End") },
        { 108, QStringLiteral("ArrowDown") },
        { 109, QStringLiteral("PageDown") },
        { 110, QStringLiteral("Insert") },
        { 111, QStringLiteral("Delete") },
        { 117, QStringLiteral("NumpadEqual") },
        { 119, QStringLiteral("Pause") },
        { 121, QStringLiteral("NumpadComma") },
        { 125, QStringLiteral("MetaLeft") },
        { 126, QStringLiteral("MetaRight") },
        { 127, QStringLiteral("ContextMenu") },
        { 183, QStringLiteral("F13") },
        { 184, QStringLiteral("F14") },
        { 185, QStringLiteral("F15") },
        { 186, QStringLiteral("F16") },
        { 187, QStringLiteral("F17") },
        { 188, QStringLiteral("F18") },
        { 189, QStringLiteral("F19") },
        { 190, QStringLiteral("F20") },
        { 191, QStringLiteral("F21") },
        { 192, QStringLiteral("F22") },
        { 193, QStringLiteral("F23") },
        { 194, QStringLiteral("F24") },
    };
    return codes;
}

// Windows codes for keys sent with the extended flag, keyed by the low byte; the same low byte
// means a different key without the flag, for example 0x1C is Enter but NumpadEnter when extended.
const QHash<quint32, QString>& windowsExtendedCodes()
{
    static const QHash<quint32, QString> codes {
        { 0x1C, QStringLiteral("NumpadEnter") },
        { 0x1D, QStringLiteral("ControlRight") },
        { 0x35, QStringLiteral("NumpadDivide") },
        { 0x37, QStringLiteral("PrintScreen") },
        { 0x38, QStringLiteral("AltRight") },
        { 0x47, QStringLiteral("Home") },
        { 0x48, QStringLiteral("ArrowUp") },
        { 0x49, QStringLiteral("PageUp") },
        { 0x4B, QStringLiteral("ArrowLeft") },
        { 0x4D, QStringLiteral("ArrowRight") },
        { 0x4F, QStringLiteral("End") },
        { 0x50, QStringLiteral("ArrowDown") },
        { 0x51, QStringLiteral("PageDown") },
        { 0x52, QStringLiteral("Insert") },
        { 0x53, QStringLiteral("Delete") },
        { 0x5B, QStringLiteral("MetaLeft") },
        { 0x5C, QStringLiteral("MetaRight") },
        { 0x5D, QStringLiteral("ContextMenu") },
    };
    return codes;
}

// Windows codes at or above 0x59, past the end of the base table, for keys sent without the
// extended flag.
const QHash<quint32, QString>& windowsHighCodes()
{
    static const QHash<quint32, QString> codes {
        { 0x59, QStringLiteral("NumpadEqual") },
        { 0x64, QStringLiteral("F13") },
        { 0x65, QStringLiteral("F14") },
        { 0x66, QStringLiteral("F15") },
        { 0x67, QStringLiteral("F16") },
        { 0x68, QStringLiteral("F17") },
        { 0x69, QStringLiteral("F18") },
        { 0x6A, QStringLiteral("F19") },
        { 0x6B, QStringLiteral("F20") },
        { 0x6C, QStringLiteral("F21") },
        { 0x6D, QStringLiteral("F22") },
        { 0x6E, QStringLiteral("F23") },
        { 0x76, QStringLiteral("F24") },
    };
    return codes;
}

QString baseCode(quint32 code)
{
    // The bounds check and the null test both give empty, covering codes past 0x58 and the gaps at
    // 0, 0x54 and 0x55.
    return code < baseCodes.size() && baseCodes[code] ? QString::fromLatin1(baseCodes[code]) : QString();
}

QString linuxCode(quint32 xkbKeycode)
{
    // XKB keycodes are the Linux input code plus 8, so anything below 8 has no key. For example,
    // keycode 39 gives input code 31, which is "KeyS".
    if (xkbKeycode < 8)
        return {};
    const quint32 code = xkbKeycode - 8;
    const QString base = baseCode(code);
    // The base table wins; codes it lacks or leaves null go to the Linux extras, and a code in
    // neither gives empty.
    return base.isEmpty() ? linuxExtraCodes().value(code) : base;
}

QString windowsCode(quint32 scanCode)
{
    bool extended = false;
    // Two encodings of the extended flag are accepted, an 0xE0 prefix byte or bit 0x100: 0xE01C
    // and 0x11C both reduce to 0x1C.
    if ((scanCode & 0xFF00) == 0xE000) {
        extended = true;
        scanCode &= 0xFF;
    } else if (scanCode & 0x100) {
        extended = true;
        scanCode &= 0xFF;
    }
    // An extended key is looked up only in the extended table, never in the base one, so an
    // unknown extended code stays empty rather than naming the non-extended key.
    if (extended)
        return windowsExtendedCodes().value(scanCode);
    const QString base = baseCode(scanCode);
    return base.isEmpty() ? windowsHighCodes().value(scanCode) : base;
}

const QHash<int, QString>& qtKeyCodes()
{
    // Qt keys that are not letters, digits or F-keys. Side-less modifier keys map to their left
    // variant, Backtab (Shift+Tab) maps to Tab, and Return and Enter stay distinct as Enter and
    // NumpadEnter.
    static const QHash<int, QString> codes {
        { Qt::Key_Return, QStringLiteral("Enter") },
        { Qt::Key_Enter, QStringLiteral("NumpadEnter") },
        { Qt::Key_Escape, QStringLiteral("Escape") },
        { Qt::Key_Tab, QStringLiteral("Tab") },
        { Qt::Key_Backtab, QStringLiteral("Tab") },
        { Qt::Key_Backspace, QStringLiteral("Backspace") },
        { Qt::Key_Delete, QStringLiteral("Delete") },
        { Qt::Key_Insert, QStringLiteral("Insert") },
        { Qt::Key_Home, QStringLiteral("Home") },
        { Qt::Key_End, QStringLiteral("End") },
        { Qt::Key_PageUp, QStringLiteral("PageUp") },
        { Qt::Key_PageDown, QStringLiteral("PageDown") },
        { Qt::Key_Left, QStringLiteral("ArrowLeft") },
        { Qt::Key_Right, QStringLiteral("ArrowRight") },
        { Qt::Key_Up, QStringLiteral("ArrowUp") },
        { Qt::Key_Down, QStringLiteral("ArrowDown") },
        { Qt::Key_Space, QStringLiteral("Space") },
        { Qt::Key_Minus, QStringLiteral("Minus") },
        { Qt::Key_Equal, QStringLiteral("Equal") },
        { Qt::Key_Slash, QStringLiteral("Slash") },
        { Qt::Key_Period, QStringLiteral("Period") },
        { Qt::Key_Comma, QStringLiteral("Comma") },
        { Qt::Key_Semicolon, QStringLiteral("Semicolon") },
        { Qt::Key_Apostrophe, QStringLiteral("Quote") },
        { Qt::Key_BracketLeft, QStringLiteral("BracketLeft") },
        { Qt::Key_BracketRight, QStringLiteral("BracketRight") },
        { Qt::Key_Backslash, QStringLiteral("Backslash") },
        { Qt::Key_QuoteLeft, QStringLiteral("Backquote") },
        { Qt::Key_Shift, QStringLiteral("ShiftLeft") },
        { Qt::Key_Control, QStringLiteral("ControlLeft") },
        { Qt::Key_Alt, QStringLiteral("AltLeft") },
        { Qt::Key_AltGr, QStringLiteral("AltRight") },
        { Qt::Key_Meta, QStringLiteral("MetaLeft") },
        { Qt::Key_Super_L, QStringLiteral("MetaLeft") },
        { Qt::Key_Super_R, QStringLiteral("MetaRight") },
        { Qt::Key_CapsLock, QStringLiteral("CapsLock") },
        { Qt::Key_NumLock, QStringLiteral("NumLock") },
        { Qt::Key_ScrollLock, QStringLiteral("ScrollLock") },
        { Qt::Key_Pause, QStringLiteral("Pause") },
        { Qt::Key_Print, QStringLiteral("PrintScreen") },
        { Qt::Key_Menu, QStringLiteral("ContextMenu") },
        // Shifted symbols of a US keyboard, so Shift + 1 still names the key that was pressed.
        { Qt::Key_Exclam, QStringLiteral("Digit1") },
        { Qt::Key_At, QStringLiteral("Digit2") },
        { Qt::Key_NumberSign, QStringLiteral("Digit3") },
        { Qt::Key_Dollar, QStringLiteral("Digit4") },
        { Qt::Key_Percent, QStringLiteral("Digit5") },
        { Qt::Key_AsciiCircum, QStringLiteral("Digit6") },
        { Qt::Key_Ampersand, QStringLiteral("Digit7") },
        { Qt::Key_Asterisk, QStringLiteral("Digit8") },
        { Qt::Key_ParenLeft, QStringLiteral("Digit9") },
        { Qt::Key_ParenRight, QStringLiteral("Digit0") },
        { Qt::Key_Underscore, QStringLiteral("Minus") },
        { Qt::Key_Plus, QStringLiteral("Equal") },
        { Qt::Key_Question, QStringLiteral("Slash") },
        { Qt::Key_Less, QStringLiteral("Comma") },
        { Qt::Key_Greater, QStringLiteral("Period") },
        { Qt::Key_Colon, QStringLiteral("Semicolon") },
        { Qt::Key_QuoteDbl, QStringLiteral("Quote") },
        { Qt::Key_BraceLeft, QStringLiteral("BracketLeft") },
        { Qt::Key_BraceRight, QStringLiteral("BracketRight") },
        { Qt::Key_Bar, QStringLiteral("Backslash") },
        { Qt::Key_AsciiTilde, QStringLiteral("Backquote") },
    };
    return codes;
}

const QHash<int, QString>& qtKeypadCodes()
{
    // Consulted only when the keypad modifier is set, so keypad "+" names NumpadAdd rather than
    // the Equal its shifted symbol would give. Both comma and period name NumpadDecimal.
    static const QHash<int, QString> codes {
        { Qt::Key_Enter, QStringLiteral("NumpadEnter") },
        { Qt::Key_Return, QStringLiteral("NumpadEnter") },
        { Qt::Key_Plus, QStringLiteral("NumpadAdd") },
        { Qt::Key_Minus, QStringLiteral("NumpadSubtract") },
        { Qt::Key_Asterisk, QStringLiteral("NumpadMultiply") },
        { Qt::Key_Slash, QStringLiteral("NumpadDivide") },
        { Qt::Key_Period, QStringLiteral("NumpadDecimal") },
        { Qt::Key_Comma, QStringLiteral("NumpadDecimal") },
        { Qt::Key_Equal, QStringLiteral("NumpadEqual") },
    };
    return codes;
}

} // namespace

ScanCodeSet scanCodeSetFor(const QString& platformName)
{
    // "xcb" must match exactly, while any name starting with "wayland" counts, so variants of the
    // Wayland plugin also use XKB codes.
    if (platformName == QLatin1String("xcb") || platformName.startsWith(QLatin1String("wayland")))
        return ScanCodeSet::Xkb;
    if (platformName == QLatin1String("windows"))
        return ScanCodeSet::Windows;
    return ScanCodeSet::None;
}

QString physicalKeyCode(quint32 nativeScanCode, ScanCodeSet set)
{
    // A zero scan code means the platform sent none, so the result is empty and the caller falls
    // back to the Qt key.
    if (nativeScanCode == 0)
        return {};
    switch (set) {
    case ScanCodeSet::Xkb:
        return linuxCode(nativeScanCode);
    case ScanCodeSet::Windows:
        return windowsCode(nativeScanCode);
    case ScanCodeSet::None:
        break;
    }
    return {};
}

QString keyCodeFromQtKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Qt's letter and digit keys share their ASCII values, so QChar(key) is the character itself:
    // Key_S gives "KeyS", and 5 on the keypad gives "Numpad5".
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QStringLiteral("Key") + QChar(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (keypad ? QStringLiteral("Numpad") : QStringLiteral("Digit")) + QChar(key);
    // The F-keys are consecutive in Qt, so the offset from F1 plus one is the number: Key_F13
    // gives "F13".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return QStringLiteral("F") + QString::number(key - Qt::Key_F1 + 1);
    if (keypad) {
        const auto found = qtKeypadCodes().constFind(key);
        if (found != qtKeypadCodes().cend())
            return *found;
    }
    // Anything unlisted, including keypad keys missing from the keypad table, gives an empty
    // string.
    return qtKeyCodes().value(key);
}
