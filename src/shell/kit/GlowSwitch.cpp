/*
 * Draws a custom switch whose look follows m_progress, a 0-to-1 value that a QVariantAnimation
 * drives from toggled. Knob position, glow strength and paint all read it, so the checked state
 * changes at once while the picture catches up. Assistive technology is told of name and checked
 * changes, and theme, direction and enabled changes repaint.
 */
#include "shell/kit/GlowSwitch.h"

#include "shell/kit/SwitchAccessible.h"
#include "shell/theme/FocusRing.h"
#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

const QColor trackBorder(0x41, 0x41, 0x41);
const QColor glowColor(0x09, 0x74, 0xf1);

QEasingCurve overshootCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // A control point above 1 carries the curve past its end value before it settles, which makes
    // the knob overshoot its rest position.
    curve.addCubicBezierSegment(QPointF(0.175, 0.885), QPointF(0.32, 1.275), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

GlowSwitch::GlowSwitch(QWidget* parent)
    : QAbstractButton(parent)
    , m_animation(new QVariantAnimation(this))
{
    SwitchAccessible::install();
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The fixed size is the track plus the touch margin on every side: 74 by 50.
    setFixedSize(sizeHint());

    m_animation->setDuration(animationDuration);
    m_animation->setEasingCurve(overshootCurve());
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // During the overshoot m_progress passes 1 or drops below 0; paint clamps it only for the
        // glow, not for the knob.
        m_progress = value.toReal();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, &GlowSwitch::animateTo);
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
}

void GlowSwitch::setLabel(const QString& label)
{
    m_label = label;
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

qreal GlowSwitch::knobOffset() const
{
    // Maps progress 0 to -knobTravel and 1 to +knobTravel: at 0.5 the knob is centred, at 1.05 it
    // sits 12.1 pixels right.
    const qreal towardsEnd = (2 * m_progress - 1) * knobTravel;
    return isRightToLeft() ? -towardsEnd : towardsEnd;
}

bool GlowSwitch::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

QSize GlowSwitch::sizeHint() const
{
    return { trackWidth + 2 * touchMargin, trackHeight + 2 * touchMargin };
}

void GlowSwitch::animateTo(bool on)
{
    const qreal target = on ? 1.0 : 0.0;
    // Stopping first lets a quick second toggle start from wherever the knob is now rather than
    // from a rest position.
    m_animation->stop();
    if (!isVisible()) {
        // Nothing to watch: take the end position at once.
        m_progress = target;
        update();
    } else {
        m_animation->setStartValue(m_progress);
        m_animation->setEndValue(target);
        m_animation->start();
    }
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        // Only the checked flag is marked as changed.
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

QRectF GlowSwitch::trackRect() const
{
    return QRectF(touchMargin, touchMargin, trackWidth, trackHeight);
}

void GlowSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);

    const QRectF track = trackRect();
    const qreal radius = trackHeight / 2.0;
    const QRectF outline = track.adjusted(1, 1, -1, -1); // the 2-pixel border lies inside the track
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(trackBorder, 2));
    painter.drawRoundedRect(outline, radius - 1, radius - 1);

    // The glow fades in with the knob's travel; widening, fainter rings stand in for a blur.
    const qreal glow = qBound<qreal>(0, m_progress, 1);
    if (glow > 0) {
        for (int ring = touchMargin; ring >= 1; --ring) {
            QColor halo = glowColor;
            // Example at full glow with touchMargin 8: the outermost ring gets alpha 0.22 × (1 −
            // 8/9) ≈ 0.024, the innermost 0.22 × 8/9 ≈ 0.196.
            halo.setAlphaF(float(glow * 0.22 * (1.0 - qreal(ring) / (touchMargin + 1))));
            painter.setPen(QPen(halo, 2));
            painter.drawRoundedRect(outline.adjusted(-ring, -ring, ring, ring), radius - 1 + ring, radius - 1 + ring);
        }
        QColor border = glowColor;
        border.setAlphaF(float(glow));
        painter.setPen(QPen(border, 2));
        // A glow-coloured border over the grey one, opaque only once progress reaches 1.
        painter.drawRoundedRect(outline, radius - 1, radius - 1);
    }

    // Around the track, in the touch margin, so the glow and the knob stay as they are.
    const qreal ringGap = FocusRing::depth + 1;
    FocusRing::paintFor(this, painter, track.adjusted(-ringGap, -ringGap, ringGap, ringGap), radius + ringGap);

    QRectF knob(0, 0, knobSize, knobSize);
    knob.moveCenter(track.center() + QPointF(knobOffset(), 0));
    painter.setPen(Qt::NoPen);
    // Three slightly larger translucent discs, shifted down a pixel, stack into a soft shadow
    // under the knob.
    for (int step = 3; step >= 1; --step) {
        painter.setBrush(QColor(0, 0, 0, 18));
        painter.drawEllipse(knob.translated(0, 1).adjusted(-step / 2.0, -step / 2.0, step / 2.0, step / 2.0));
    }
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
}

void GlowSwitch::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::EnabledChange)
        update();
}
