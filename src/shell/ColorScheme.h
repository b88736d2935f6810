#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// The light and dark palettes of the window and how a theme mode ("light", "dark", "system")
// picks one of them.
class ColorScheme
{
public:
    static bool isDark(const QString& themeMode);
    // What the platform asked for before the program set a palette of its own.
    static bool systemPrefersDark();
    static QPalette palette(bool dark);
    static QColor primary(bool dark);
};
