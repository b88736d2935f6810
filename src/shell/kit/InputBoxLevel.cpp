#include "shell/kit/InputBoxLevel.h"

#include "shell/theme/Theme.h"

#include <QVBoxLayout>

QVBoxLayout* levelWithInputBox(QWidget* widget)
{
    auto* column = new QVBoxLayout;
    // The same room an Input leaves under its box.
    column->setContentsMargins(0, 0, 0, Theme::Spacing::md);
    column->addStretch(1);
    column->addWidget(widget);
    return column;
}
