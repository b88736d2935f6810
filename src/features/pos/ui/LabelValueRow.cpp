/*
 * Puts a name label and a value label on one line with no margins; the name's stretch of 1 takes
 * the spare width, which pushes the value to the right edge.
 */
#include "features/pos/ui/LabelValueRow.h"

#include "shell/kit/ThemedLabel.h"

#include <QHBoxLayout>

LabelValueRow::LabelValueRow(ThemedLabel* name, ThemedLabel* value, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(name, 1);
    layout->addWidget(value);
}

ThemedLabel* LabelValueRow::makeLabel(Theme::TextStyle style, Theme::ColorName color)
{
    auto* label = new ThemedLabel(style, color, ThemedLabel::Placement::Start);
    // With word wrap off, a long text stays on one line instead of making the row taller.
    label->setWordWrap(false);
    return label;
}
