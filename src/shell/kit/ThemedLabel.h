#pragma once

#include "shell/theme/Theme.h"

#include <QLabel>

// A wrapping label in one of the theme's text styles and colours, restyled when the theme
// changes. Start placement follows the layout direction even for text in the other script.
class ThemedLabel : public QLabel
{
    Q_OBJECT
public:
    enum class Placement
    {
        Centre,
        Start
    };

    ThemedLabel(Theme::TextStyle style, Theme::ColorName color, Placement placement, QWidget* parent = nullptr);
    // The small print under a field: a muted caption at the start.
    static ThemedLabel* hint(QWidget* parent = nullptr);

    void setColorName(Theme::ColorName color);
    Theme::ColorName colorName() const { return m_color; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();
    void updateAlignment();

    Theme::TextStyle m_style;
    Theme::ColorName m_color;
    Placement m_placement;
};
