#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// A value pulled towards its target by a damped spring. A new target keeps the current
// velocity, so a bubble sent on while still moving bends its path instead of restarting.
class SpringAnimation : public QObject
{
    Q_OBJECT
public:
    SpringAnimation(qreal stiffness, qreal damping, qreal mass, QObject* parent = nullptr);

    qreal value() const { return m_value; }
    qreal target() const { return m_target; }
    qreal velocity() const { return m_velocity; }
    bool isRunning() const { return m_timer.isActive(); }

    void setTarget(qreal target);
    // Jumps to `value` and stays there.
    void setValue(qreal value);
    // Advances the spring by `seconds`, as the frame timer does.
    void advance(qreal seconds);

signals:
    void valueChanged(qreal value);

private:
    void frame();

    qreal m_stiffness;
    qreal m_damping;
    qreal m_mass;
    qreal m_value = 0;
    qreal m_target = 0;
    qreal m_velocity = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
};
