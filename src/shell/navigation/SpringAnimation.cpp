#include "shell/navigation/SpringAnimation.h"

#include <QtMath>

namespace {

constexpr int frameMs = 16;
constexpr qreal stepSeconds = 0.001;
// Close enough to rest, in the value's own units (a tab is 1).
constexpr qreal restDistance = 0.0005;
constexpr qreal restSpeed = 0.001;

} // namespace

SpringAnimation::SpringAnimation(qreal stiffness, qreal damping, qreal mass, QObject* parent)
    : QObject(parent)
    , m_stiffness(stiffness)
    , m_damping(damping)
    , m_mass(mass)
{
    m_timer.setInterval(frameMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SpringAnimation::frame);
}

void SpringAnimation::setTarget(qreal target)
{
    m_target = target;
    if (qAbs(m_value - m_target) < restDistance && qAbs(m_velocity) < restSpeed)
        return;
    if (!m_timer.isActive()) {
        m_clock.start();
        m_timer.start();
    }
}

void SpringAnimation::setValue(qreal value)
{
    m_timer.stop();
    m_value = value;
    m_target = value;
    m_velocity = 0;
    emit valueChanged(m_value);
}

void SpringAnimation::advance(qreal seconds)
{
    // Small fixed steps keep the integration stable whatever the frame rate.
    for (qreal left = seconds; left > 0; left -= stepSeconds) {
        const qreal dt = qMin(stepSeconds, left);
        const qreal force = -m_stiffness * (m_value - m_target) - m_damping * m_velocity;
        m_velocity += force / m_mass * dt;
        m_value += m_velocity * dt;
    }
    if (qAbs(m_value - m_target) < restDistance && qAbs(m_velocity) < restSpeed) {
        m_value = m_target;
        m_velocity = 0;
        m_timer.stop();
    }
    emit valueChanged(m_value);
}

void SpringAnimation::frame()
{
    // A stalled frame (a busy window) must not make the spring jump or explode.
    const qreal seconds = qMin(m_clock.restart() / 1000.0, 0.05);
    advance(seconds);
}
