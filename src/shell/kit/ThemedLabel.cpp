/*
 * Builds a plain-text, wrapping label whose colour comes from the current theme and whose
 * alignment follows the layout direction. The constructor applies both once; the theme notifier's
 * signal re-runs applyTheme, and a layout direction change re-runs updateAlignment.
 */
#include "shell/kit/ThemedLabel.h"

#include "shell/kit/TextAlignment.h"
#include "shell/theme/ThemeNotifier.h"

#include <QEvent>

ThemedLabel::ThemedLabel(Theme::TextStyle style, Theme::ColorName color, Placement placement, QWidget* parent)
    : QLabel(parent)
    , m_style(style)
    , m_color(color)
    , m_placement(placement)
{
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    // The font is set only here; applyTheme changes the palette colour alone.
    setFont(Theme::font(style));
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, &ThemedLabel::applyTheme);
    applyTheme();
    updateAlignment();
}

ThemedLabel* ThemedLabel::hint(QWidget* parent)
{
    return new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted, Placement::Start, parent);
}

void ThemedLabel::setColorName(Theme::ColorName color)
{
    m_color = color;
    applyTheme();
}

void ThemedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        updateAlignment();
}

void ThemedLabel::applyTheme()
{
    // Works on a copy of the palette so every other role stays as it is; only WindowText, the
    // colour QLabel draws its text in, is replaced.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Theme::current().color(m_color));
    setPalette(p);
}

void ThemedLabel::updateAlignment()
{
    if (m_placement == Placement::Centre) {
        setAlignment(Qt::AlignCenter);
        return;
    }
    setAlignment(TextAlignment::start(layoutDirection()));
}
