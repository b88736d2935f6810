/*
 * Paints a pill whose colours are looked up in the current theme on each call, so a theme change
 * needs only a repaint. Its size comes from the text width plus padding.
 */
#include "shell/kit/Badge.h"

#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QEvent>
#include <QPainter>

Badge::Badge(const QString& text, Variant variant, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_variant(variant)
{
    setFont(Theme::font(Theme::TextStyle::Caption));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Repaints on each theme change, since the colours are read again while painting.
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
}

void Badge::setText(const QString& text)
{
    m_text = text;
    // The size hint depends on the text, so layouts are told before the repaint; a variant change
    // keeps the size and only repaints.
    updateGeometry();
    update();
}

void Badge::setVariant(Variant variant)
{
    m_variant = variant;
    update();
}

QColor Badge::backgroundColor() const
{
    const Theme::Colors& c = Theme::current().colors();
    switch (m_variant) {
    case Variant::Success:
        return c.successBackground;
    case Variant::Danger:
        return c.dangerBackground;
    case Variant::Warning:
        return c.warningBackground;
    case Variant::Neutral:
        break;
    }
    // Neutral falls through to the secondary surface colour.
    return c.surfaceSecondary;
}

QColor Badge::textColor() const
{
    const Theme::Colors& c = Theme::current().colors();
    switch (m_variant) {
    case Variant::Success:
        return c.success;
    case Variant::Danger:
        return c.danger;
    case Variant::Warning:
        return c.warning;
    case Variant::Neutral:
        break;
    }
    return c.textSecondary;
}

QSize Badge::sizeHint() const
{
    const int lineHeight = Theme::metrics(Theme::TextStyle::Caption).lineHeight;
    // The width is the text's advance plus small spacing on each side; the height is the caption
    // line plus extra-small spacing above and below.
    return { QFontMetrics(font()).horizontalAdvance(m_text) + 2 * Theme::Spacing::sm,
        lineHeight + 2 * Theme::Spacing::xs };
}

QSize Badge::minimumSizeHint() const
{
    // Equal to the size hint, so a layout never squeezes the pill below its text.
    return sizeHint();
}

void Badge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // A "full" radius is clamped to half the height: a pill.
    const qreal radius = qMin<qreal>(Theme::Radius::full, box.height() / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(backgroundColor());
    painter.drawRoundedRect(box, radius, radius);
    painter.setPen(textColor());
    painter.setFont(font());
    // The text is centred in the box inset by the side padding, matching the width that sizeHint
    // reserved.
    painter.drawText(rect().adjusted(Theme::Spacing::sm, 0, -Theme::Spacing::sm, 0), Qt::AlignCenter, m_text);
}

void Badge::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Direction and language changes ask layouts for the size again and repaint.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LanguageChange) {
        updateGeometry();
        update();
    }
}
