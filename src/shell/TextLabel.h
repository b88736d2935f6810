#pragma once

#include <QLabel>

// A wrapping label in the application font scaled by `scale`, drawn in `role`.
// Qt aligns a plain-text label by the direction of its text, so a Latin shop name in the
// Arabic window would sit at the left; a label aligned to the line's start follows the
// layout direction instead.
class TextLabel : public QLabel
{
    Q_OBJECT
public:
    enum class Placement
    {
        Centre,
        Start
    };

    TextLabel(qreal scale, bool bold, QPalette::ColorRole role, Placement placement, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateAlignment();

    Placement m_placement;
};
