/*
 * A fixed-size busy indicator: a faint full ring with a 100-degree arc that turns over it. A
 * looping QVariantAnimation drives the arc's start angle from 0 to 360 every 900 ms. The animation
 * runs only between showEvent() and hideEvent(), so isSpinning() follows visibility. The colour is
 * looked up by name in the current theme at each paint, and the whole drawing is scaled by
 * m_opacity.
 */
#include "shell/kit/Spinner.h"

#include "shell/theme/ThemeNotifier.h"

#include <QPainter>
#include <QVariantAnimation>

Spinner::Spinner(int diameter, QWidget* parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
    , m_diameter(diameter)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(360.0);
    m_animation->setDuration(900);
    // A loop count of -1 repeats until hideEvent() stops the animation.
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toReal();
        update();
    });
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
}

void Spinner::setColorName(Theme::ColorName color)
{
    m_color = color;
    update();
}

void Spinner::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

bool Spinner::isSpinning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

QSize Spinner::sizeHint() const
{
    return { m_diameter, m_diameter };
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    // The pen is a tenth of the diameter, but at least 2: a diameter of 40 gives 4 and 16 gives 2.
    // The ring is inset by the pen width so the round caps stay inside the widget.
    const qreal pen = qMax(2.0, m_diameter / 10.0);
    const QRectF ring = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    QColor color = Theme::current().color(m_color);

    QColor track = color;
    // The track uses the arc's colour at 20% alpha, and the painter opacity is applied on top.
    track.setAlphaF(0.2f);
    painter.setPen(QPen(track, pen, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(ring);

    painter.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree, counter-clockwise; turn clockwise.
    painter.drawArc(ring, int(-m_angle * 16), 100 * 16);
}

void Spinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_animation->start();
}

void Spinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_animation->stop();
}
