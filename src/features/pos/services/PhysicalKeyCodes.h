#pragma once

#include <QString>
#include <Qt>

// How the platform numbers the keys in QKeyEvent::nativeScanCode().
enum class ScanCodeSet
{
    None, // no usable scan codes: the key code decides
    Xkb, // X11 and Wayland: the Linux input code + 8
    Windows // PC set-1 scan codes, 0x100 (or an 0xE0 prefix) for the extended keys
};

ScanCodeSet scanCodeSetFor(const QString& platformName);

// The name of the physical key ("KeyS", "Digit1", "NumpadEnter"), or empty when the scan code is
// not one of the keys we know.
QString physicalKeyCode(quint32 nativeScanCode, ScanCodeSet set);

// The same name guessed from the key the layout produced, for platforms without scan codes. A
// shifted symbol of a US keyboard maps back to its key ("!" is Digit1). Empty when unknown.
QString keyCodeFromQtKey(int key, Qt::KeyboardModifiers modifiers);
