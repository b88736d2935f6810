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

    // Where a screen's content sits: at most `width` wide, centred, never closer than
    // `minMargin` to the window's sides. The shared header lines its title up with it.
    struct ContentColumn
    {
        int width;
        int minMargin;

        // Forms and settings: ContentWidth::screen with the page's own padding inside.
        static const ContentColumn form;
        // Lists of records (products, customers, the drawer's movements).
        static const ContentColumn list;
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

inline constexpr Theme::ContentColumn Theme::ContentColumn::form { Theme::ContentWidth::screen - 2 * Theme::Spacing::lg,
    Theme::Spacing::lg };
inline constexpr Theme::ContentColumn Theme::ContentColumn::list { 960, Theme::Spacing::md };
