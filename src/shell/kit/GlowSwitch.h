#pragma once

#include <QAbstractButton>

class QVariantAnimation;

// An on/off switch: a knob in an outlined track that springs to the end edge (left in
// right-to-left) when on, with a blue glow around the track. Click or Space toggles it;
// toggled(bool) reports the new value.
class GlowSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int trackWidth = 58;
    static constexpr int trackHeight = 34;
    static constexpr int knobSize = 28;
    static constexpr int knobTravel = 11;
    static constexpr int touchMargin = 8;
    static constexpr int animationDuration = 400;

    explicit GlowSwitch(QWidget* parent = nullptr);

    // Read by assistive technology; the switch draws no text.
    QString label() const { return m_label; }
    void setLabel(const QString& label);

    // How far the knob's centre sits from the track's centre, in pixels, positive to the
    // right: ±knobTravel at rest, beyond that briefly while the knob overshoots.
    qreal knobOffset() const;
    bool isAnimating() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void animateTo(bool on);
    QRectF trackRect() const;

    QVariantAnimation* m_animation;
    QString m_label;
    qreal m_progress = 0; // 0 off, 1 on
};
