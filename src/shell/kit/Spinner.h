#pragma once

#include "shell/theme/Theme.h"

#include <QWidget>

class QVariantAnimation;

// An indeterminate busy indicator: an arc turning in a theme colour, only while visible.
class Spinner : public QWidget
{
    Q_OBJECT
public:
    explicit Spinner(int diameter, QWidget* parent = nullptr);

    void setColorName(Theme::ColorName color);
    Theme::ColorName colorName() const { return m_color; }
    // Applied to the whole drawing, for hosts drawn at reduced opacity.
    void setOpacity(qreal opacity);

    bool isSpinning() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_animation;
    int m_diameter;
    Theme::ColorName m_color = &Theme::Colors::primary;
    qreal m_opacity = 1.0;
    qreal m_angle = 0;
};
