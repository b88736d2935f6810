/*
 * Sets the layout's side margins from the screen's width once at construction and again on each
 * resize of the screen, which it watches as an event filter owned by that screen.
 */
#include "shell/kit/ContentWidthLimit.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

ContentWidthLimit::ContentWidthLimit(QWidget* screen, QLayout* layout, int maxWidth, int minMargin)
    : QObject(screen)
    , m_screen(screen)
    , m_layout(layout)
    , m_maxWidth(maxWidth)
    , m_minMargin(minMargin)
{
    screen->installEventFilter(this);
    apply();
}

bool ContentWidthLimit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_screen && event->type() == QEvent::Resize)
        apply();
    return false;
}

void ContentWidthLimit::apply()
{
    const QMargins margins = m_layout->contentsMargins();
    // Example: screen 1200, maxWidth 800 and minMargin 16 give 200 a side; at 700 wide the
    // negative half falls back to 16.
    const int side = std::max(m_minMargin, (m_screen->width() - m_maxWidth) / 2);
    if (margins.left() != side || margins.right() != side)
        m_layout->setContentsMargins(side, margins.top(), side, margins.bottom());
}
