/*
 * Keeps a light and a dark colour set in two lazily built Theme objects, with a file-local flag
 * choosing which one current() returns. setDark flips the flag and then emits themeChanged through
 * the single notifier, so listeners that read current() see the new theme. metrics and font turn a
 * TextStyle into pixel size, weight and family. palette maps a theme's colours onto QPalette roles
 * for stock Qt widgets.
 */
#include "shell/theme/Theme.h"

#include "shell/theme/ThemeNotifier.h"

#include <QGuiApplication>

namespace {

// QColor parses the "#RRGGBB" text through its name constructor.
QColor hex(const char* value)
{
    return QColor(QLatin1String(value));
}

Theme::Colors lightColors()
{
    Theme::Colors c;
    // The overlay is the only colour with transparency: black at half opacity here and at 0.7 in
    // the dark set.
    c.overlay = QColor::fromRgbF(0, 0, 0, 0.5f);
    c.shadow = hex("#000000");
    c.primaryBackground = hex("#EFF6FF");
    c.background = hex("#F8FAFC");
    c.surface = hex("#FFFFFF");
    c.surfaceSecondary = hex("#F1F5F9");
    c.border = hex("#E2E8F0");
    c.textPrimary = hex("#0F172A");
    c.textSecondary = hex("#526178");
    c.textMuted = hex("#526178");
    c.primary = hex("#2563EB");
    c.primaryForeground = hex("#FFFFFF");
    c.primarySolid = hex("#2563EB");
    c.successSolid = hex("#047857");
    c.dangerSolid = hex("#B91C1C");
    c.warningSolid = hex("#92400E");
    c.success = hex("#047857");
    c.successBackground = hex("#ECFDF5");
    c.danger = hex("#B91C1C");
    c.dangerBackground = hex("#FEF2F2");
    c.warning = hex("#92400E");
    c.warningBackground = hex("#FFFBEB");
    c.fire = hex("#FF6B00");
    c.tabPill = hex("#101828");
    c.bubble = hex("#2D5BFF");
    return c;
}

Theme::Colors darkColors()
{
    Theme::Colors c;
    c.overlay = QColor::fromRgbF(0, 0, 0, 0.7f);
    c.shadow = hex("#000000");
    c.primaryBackground = hex("#172E54");
    c.background = hex("#0B0F17");
    c.surface = hex("#1E293B");
    c.surfaceSecondary = hex("#334155");
    c.border = hex("#334155");
    c.textPrimary = hex("#F8FAFC");
    c.textSecondary = hex("#B0BED2");
    c.textMuted = hex("#A8B6CA");
    c.primary = hex("#93C5FD");
    c.primaryForeground = hex("#FFFFFF");
    c.primarySolid = hex("#2563EB");
    c.successSolid = hex("#047857");
    c.dangerSolid = hex("#B91C1C");
    c.warningSolid = hex("#92400E");
    c.success = hex("#6EE7B7");
    c.successBackground = hex("#064E3B");
    c.danger = hex("#FCA5A5");
    c.dangerBackground = hex("#7F1D1D");
    c.warning = hex("#FCD34D");
    c.warningBackground = hex("#78350F");
    c.fire = hex("#FF6B00");
    c.tabPill = hex("#1E293B");
    c.bubble = hex("#2D5BFF");
    return c;
}

// The only mutable theme state; false means light.
bool currentIsDark = false;

} // namespace

Theme::Theme(bool dark, const Colors& colors)
    : m_dark(dark)
    , m_colors(colors)
{
}

const Theme& Theme::light()
{
    // Built once on first call, and the reference stays valid for the rest of the process.
    static const Theme theme(false, lightColors());
    return theme;
}

const Theme& Theme::dark()
{
    static const Theme theme(true, darkColors());
    return theme;
}

const Theme& Theme::current()
{
    return currentIsDark ? dark() : light();
}

void Theme::setDark(bool dark)
{
    // Setting the same value again emits nothing, so widgets repaint only on a real switch.
    if (currentIsDark == dark)
        return;
    currentIsDark = dark;
    // Emitted after the flag changes, so a handler calling current() already gets the new theme.
    emit notifier().themeChanged();
}

ThemeNotifier& Theme::notifier()
{
    static ThemeNotifier instance;
    return instance;
}

// Examples: "dark" gives true whatever the platform says; "system" follows systemPrefersDark;
// "light" or any other string gives false even when the platform prefers dark.
bool Theme::isDarkFor(const QString& themeMode, bool systemPrefersDark)
{
    if (themeMode == QLatin1String("dark"))
        return true;
    return themeMode == QLatin1String("system") && systemPrefersDark;
}

// Each entry is { pixelSize, weight, lineHeight }; Mono's 0 line height means the font's own.
Theme::TextMetrics Theme::metrics(TextStyle style)
{
    switch (style) {
    case TextStyle::H1:
        return { 24, 700, 32 };
    case TextStyle::H2:
        return { 20, 600, 28 };
    case TextStyle::H3:
        return { 16, 600, 24 };
    case TextStyle::Body:
        return { 14, 400, 20 };
    case TextStyle::Caption:
        return { 12, 500, 16 };
    case TextStyle::Mono:
        return { 14, 600, 0 };
    }
    // Reached only for a value outside the enum; it falls back to the Body metrics.
    return { 14, 400, 20 };
}

QFont Theme::font(TextStyle style)
{
    return font(style, metrics(style).weight);
}

QFont Theme::font(TextStyle style, int weight)
{
    // Starts from the application font, so everything but the pixel size, the weight and, for
    // Mono, the families carries over.
    QFont result = QGuiApplication::font();
    result.setPixelSize(metrics(style).pixelSize);
    result.setWeight(QFont::Weight(weight));
    if (style == TextStyle::Mono) {
        // Amounts and codes line up in columns; Arabic still falls back to the application families.
        QStringList families { QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono") };
        // The application families come after the monospaced ones, so they are used only for
        // glyphs those lack.
        families += QGuiApplication::font().families();
        result.setFamilies(families);
        result.setStyleHint(QFont::Monospace);
    }
    return result;
}

QPalette Theme::palette() const
{
    const Colors& c = m_colors;
    QPalette p;
    p.setColor(QPalette::Window, c.background);
    p.setColor(QPalette::WindowText, c.textPrimary);
    p.setColor(QPalette::Base, c.surface);
    p.setColor(QPalette::AlternateBase, c.surfaceSecondary);
    p.setColor(QPalette::Text, c.textPrimary);
    p.setColor(QPalette::Button, c.surface);
    p.setColor(QPalette::ButtonText, c.textPrimary);
    p.setColor(QPalette::BrightText, c.danger);
    p.setColor(QPalette::PlaceholderText, c.textMuted);
    p.setColor(QPalette::ToolTipBase, c.textPrimary);
    p.setColor(QPalette::ToolTipText, c.surface);
    // The solid primary keeps white selected text readable in both themes.
    p.setColor(QPalette::Highlight, c.primarySolid);
    p.setColor(QPalette::HighlightedText, c.primaryForeground);
    p.setColor(QPalette::Link, c.primary);
    p.setColor(QPalette::LinkVisited, c.primary);
    // Frame shades: Mid is the border of cards and fields.
    p.setColor(QPalette::Light, m_dark ? c.surfaceSecondary : c.surface);
    p.setColor(QPalette::Midlight, c.surfaceSecondary);
    p.setColor(QPalette::Mid, c.border);
    p.setColor(QPalette::Dark, m_dark ? c.background : c.textMuted);
    p.setColor(QPalette::Shadow, c.shadow);

    // Disabled text in windows, fields and buttons uses the muted colour; a disabled selection
    // uses the border colour.
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(QPalette::Disabled, role, c.textMuted);
    p.setColor(QPalette::Disabled, QPalette::Highlight, c.border);
    return p;
}
