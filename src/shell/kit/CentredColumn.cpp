/*
 * Lays a screen out as one column capped at maxWidth: the top widget above a body that takes all
 * the spare height, with lg side and md top and bottom margins.
 */
#include "shell/kit/CentredColumn.h"

#include "shell/theme/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

void placeCentredColumn(QWidget* screen, int maxWidth, QWidget* top, QWidget* body)
{
    auto* content = new QWidget;
    content->setMaximumWidth(maxWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(Theme::Spacing::lg, Theme::Spacing::md, Theme::Spacing::lg, Theme::Spacing::md);
    column->setSpacing(Theme::Spacing::md);
    column->addWidget(top);
    column->addWidget(body, 1);

    auto* layout = new QHBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    // Zero outer margins, so the column's own margins are the only padding around the content.
    layout->addWidget(content);
}
