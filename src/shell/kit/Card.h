#pragma once

#include "shell/theme/Theme.h"

#include <QWidget>

class QVBoxLayout;

// A surface with a thin border and rounded corners; content goes into contentLayout(), which
// keeps the theme's md padding.
class Card : public QWidget
{
    Q_OBJECT
public:
    explicit Card(QWidget* parent = nullptr);

    QVBoxLayout* contentLayout() const { return m_layout; }
    void addWidget(QWidget* widget);
    // The border in another of the theme's colours (a danger zone); the plain border by default.
    void setBorderColor(Theme::ColorName color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QVBoxLayout* m_layout;
    Theme::ColorName m_border = &Theme::Colors::border;
};
