#pragma once

#include <QScrollArea>

// The scroll area of the screens: frameless, transparent over the screen's own background,
// scrolling only up and down with its page always as wide as the view.
class VerticalScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit VerticalScrollArea(QWidget* page = nullptr, QWidget* parent = nullptr);

    // Puts `page` in, keeping it transparent (QScrollArea paints its widgets' background).
    void setPage(QWidget* page);
};
