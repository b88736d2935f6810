/*
 * A square widget of fixed size that draws a ring in the Mid colour with a 100-degree Highlight
 * arc over it. The arc turns by an angle that a looping animation carries from 0 to 360 once a
 * second. Each animation step stores the angle and asks for a repaint. showEvent starts the
 * animation and hideEvent stops it, so isSpinning is true only while the widget is shown.
 */
#include "shell/BusySpinner.h"

#include <QPainter>
#include <QVariantAnimation>

BusySpinner::BusySpinner(int size, QWidget* parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
    , m_size(size)
{
    setFixedSize(size, size);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(360.0);
    m_animation->setDuration(1000);
    // A loop count of -1 repeats the animation with no end, until hideEvent stops it.
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toReal();
        update();
    });
}

bool BusySpinner::isSpinning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

QSize BusySpinner::sizeHint() const
{
    return { m_size, m_size };
}

void BusySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen width grows with the size but is never below 2: a 36-pixel spinner gets 4, an
    // 18-pixel one gets 2. The ring is inset by a whole pen width so that the round caps stay
    // inside the widget.
    const qreal pen = qMax(2.0, m_size / 9.0);
    const QRectF ring = QRectF(rect()).adjusted(pen, pen, -pen, -pen);

    QColor track = palette().color(QPalette::Mid);
    painter.setPen(QPen(track, pen, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(ring);

    painter.setPen(QPen(palette().color(QPalette::Highlight), pen, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree, counter-clockwise; turn clockwise.
    painter.drawArc(ring, int(-m_angle * 16), 100 * 16);
}

void BusySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_animation->start();
}

void BusySpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_animation->stop();
}
