/*
 * Paints a fixed square button: a translucent halo on hover or press, the focus ring, then the
 * glyph, whose colour brightens on hover or focus; a theme change repaints it.
 */
#include "shell/kit/IconButton.h"

#include "shell/theme/FocusRing.h"
#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QPainter>

IconButton::IconButton(Icons::Glyph glyph, int iconSize, QWidget* parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
    , m_iconSize(iconSize)
{
    setCursor(Qt::PointingHandCursor);
    // Focus comes only from Tab, not from clicks.
    setFocusPolicy(Qt::TabFocus);
    // WA_Hover makes entering and leaving the button repaint it, which the halo and glyph colour
    // need.
    setAttribute(Qt::WA_Hover);
    setFixedSize(iconSize, iconSize);
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
}

void IconButton::setGlyph(Icons::Glyph glyph)
{
    m_glyph = glyph;
    update();
}

QSize IconButton::sizeHint() const
{
    return { m_iconSize, m_iconSize };
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Colors& c = Theme::current().colors();
    if (!isEnabled())
        painter.setOpacity(0.5);
    if (isEnabled() && (isDown() || underMouse())) {
        // A soft round halo a little larger than the glyph shows hover and press.
        QColor halo = c.textMuted;
        // A press draws the halo twice as strong as a hover.
        halo.setAlphaF(isDown() ? 0.24f : 0.12f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(halo);
        painter.drawEllipse(rect());
    }
    // Under the glyph: on a small button the ring reaches the glyph's ends.
    FocusRing::paintFor(this, painter, QRectF(rect()), width() / 2.0);
    Icons::paint(painter, m_glyph, rect(), (underMouse() || hasFocus()) ? c.textSecondary : c.textMuted);
}
