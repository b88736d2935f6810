#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class ThemeNotifier;

// The palette, spacing steps, corner radii and text styles every screen draws from. One theme
// is current for the whole process; switching it announces itself through notifier().
class Theme
{
public:
    struct Colors
    {
        QColor overlay;
        QColor shadow;
        QColor primaryBackground;
        QColor background;
        QColor surface;
        QColor surfaceSecondary;
        QColor border;
        QColor textPrimary;
        QColor textSecondary;
        QColor textMuted;
        QColor primary;
        QColor primaryForeground;
        QColor primarySolid;
        QColor successSolid;
        QColor dangerSolid;
        QColor warningSolid;
        QColor success;
        QColor successBackground;
        QColor danger;
        QColor dangerBackground;
        QColor warning;
        QColor warningBackground;
        QColor fire;
        QColor tabPill;
        QColor bubble;
    };
    // A pointer to one named colour, for widgets told which colour to use.
    using ColorName = QColor Colors::*;

    struct Spacing
    {
        static constexpr int xs = 4;
        static constexpr int sm = 8;
        static constexpr int md = 16;
        static constexpr int lg = 24;
        static constexpr int xl = 32;
    };

    // How wide a screen's column of content may grow: lists and forms read badly wider.
    struct ContentWidth
    {
        static constexpr int screen = 720;
    };

    struct Radius
    {
        static constexpr int xs = 4;
        static constexpr int sm = 8;
        static constexpr int md = 12;
        static constexpr int lg = 16;
        static constexpr int full = 9999;
    };

    enum class TextStyle
    {
        H1,
        H2,
        H3,
        Body,
        Caption,
        Mono
    };

    struct TextMetrics
    {
        int pixelSize;
        int weight;
        int lineHeight; // 0: the font's own
    };

    static const Theme& light();
    static const Theme& dark();

    // The process-wide theme; light until told otherwise.
    static const Theme& current();
    static void setDark(bool dark);
    static ThemeNotifier& notifier();

    // Dark for "dark", and for "system" while the platform prefers dark.
    static bool isDarkFor(const QString& themeMode, bool systemPrefersDark);

    static TextMetrics metrics(TextStyle style);
    // The application font family at the style's pixel size and weight.
    static QFont font(TextStyle style);
    static QFont font(TextStyle style, int weight);

    bool isDark() const { return m_dark; }
    const Colors& colors() const { return m_colors; }
    const QColor& color(ColorName name) const { return m_colors.*name; }

    // The widget palette for plain Qt widgets and dialogs that do not draw themselves.
    QPalette palette() const;

private:
    Theme(bool dark, const Colors& colors);

    bool m_dark;
    Colors m_colors;
};
