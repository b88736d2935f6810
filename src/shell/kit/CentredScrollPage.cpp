/*
 * Wraps `content` in a margin-free horizontal row on a new page, gives that page to a
 * VerticalScrollArea, and fills `screen` with the scroll area edge to edge.
 */
#include "shell/kit/CentredScrollPage.h"

#include "shell/kit/VerticalScrollArea.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

void placeCentredScrolling(QWidget* screen, QWidget* content)
{
    auto* page = new QWidget;
    auto* centring = new QHBoxLayout(page);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addWidget(content);
    auto* scroll = new VerticalScrollArea(page, screen);
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}
