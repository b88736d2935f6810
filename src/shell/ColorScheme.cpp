#include "shell/ColorScheme.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace {

struct Colors
{
    QColor window, surface, alternate, text, muted, border, primary, onPrimary;
};

Colors colorsFor(bool dark)
{
    if (dark)
        return { QColor(0x10, 0x16, 0x1d), QColor(0x1a, 0x22, 0x2b), QColor(0x22, 0x2b, 0x35), QColor(0xe6, 0xea, 0xee),
            QColor(0x8c, 0x98, 0xa5), QColor(0x33, 0x40, 0x4d), QColor(0x34, 0xc3, 0x8f), QColor(0x0b, 0x14, 0x10) };
    return { QColor(0xf4, 0xf6, 0xf8), QColor(0xff, 0xff, 0xff), QColor(0xee, 0xf1, 0xf4), QColor(0x1b, 0x24, 0x30),
        QColor(0x6b, 0x77, 0x85), QColor(0xd5, 0xdb, 0xe1), QColor(0x0b, 0x7a, 0x5a), QColor(0xff, 0xff, 0xff) };
}

// Read once: after the program sets its own palette the application palette no longer
// tells what the platform wanted.
bool platformPaletteIsDark()
{
    static const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    return dark;
}

} // namespace

bool ColorScheme::isDark(const QString& themeMode)
{
    if (themeMode == QLatin1String("dark"))
        return true;
    if (themeMode == QLatin1String("light"))
        return false;
    return systemPrefersDark();
}

bool ColorScheme::systemPrefersDark()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    switch (QGuiApplication::styleHints()->colorScheme()) {
    case Qt::ColorScheme::Dark:
        return true;
    case Qt::ColorScheme::Light:
        return false;
    default:
        break;
    }
#endif
    return platformPaletteIsDark();
}

QColor ColorScheme::primary(bool dark)
{
    return colorsFor(dark).primary;
}

QPalette ColorScheme::palette(bool dark)
{
    platformPaletteIsDark(); // capture before the caller installs the result
    const Colors c = colorsFor(dark);
    QPalette p;
    p.setColor(QPalette::Window, c.window);
    p.setColor(QPalette::WindowText, c.text);
    p.setColor(QPalette::Base, c.surface);
    p.setColor(QPalette::AlternateBase, c.alternate);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.surface);
    p.setColor(QPalette::ButtonText, c.text);
    p.setColor(QPalette::BrightText, dark ? QColor(0xff, 0x8a, 0x80) : QColor(0xc6, 0x28, 0x28));
    p.setColor(QPalette::PlaceholderText, c.muted);
    p.setColor(QPalette::ToolTipBase, c.text);
    p.setColor(QPalette::ToolTipText, c.window);
    p.setColor(QPalette::Highlight, c.primary);
    p.setColor(QPalette::HighlightedText, c.onPrimary);
    p.setColor(QPalette::Link, c.primary);
    p.setColor(QPalette::LinkVisited, c.primary.darker(120));
    // Frame shades: Mid is the border of cards and fields.
    p.setColor(QPalette::Light, dark ? c.alternate.lighter(130) : QColor(0xff, 0xff, 0xff));
    p.setColor(QPalette::Midlight, c.alternate);
    p.setColor(QPalette::Mid, c.border);
    p.setColor(QPalette::Dark, dark ? QColor(0x0a, 0x0e, 0x13) : QColor(0xa9, 0xb3, 0xbd));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));

    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(QPalette::Disabled, role, c.muted);
    p.setColor(QPalette::Disabled, QPalette::Highlight, c.border);
    return p;
}
