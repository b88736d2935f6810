/*
 * Sets up a QScrollArea that resizes its page to the viewport's width, hides the horizontal bar
 * and leaves the viewport unpainted.
 */
#include "shell/kit/VerticalScrollArea.h"

VerticalScrollArea::VerticalScrollArea(QWidget* page, QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    if (page)
        setPage(page);
}

void VerticalScrollArea::setPage(QWidget* page)
{
    setWidget(page);
    page->setAutoFillBackground(false);
}
