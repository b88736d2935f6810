#include "shell/ColorScheme.h"

#include "shell/theme/Theme.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace {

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
    return Theme::isDarkFor(themeMode, systemPrefersDark());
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
    return (dark ? Theme::dark() : Theme::light()).colors().primary;
}

QPalette ColorScheme::palette(bool dark)
{
    platformPaletteIsDark(); // capture before the caller installs the result
    return (dark ? Theme::dark() : Theme::light()).palette();
}
