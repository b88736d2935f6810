#pragma once

#include "shell/theme/Theme.h"

#include <QWidget>

class ThemedLabel;

// A name on the left and its value on the right, on one line: the change, the totals.
class LabelValueRow : public QWidget
{
    Q_OBJECT
public:
    LabelValueRow(ThemedLabel* name, ThemedLabel* value, QWidget* parent = nullptr);

    // A one-line label for such a row.
    static ThemedLabel* makeLabel(Theme::TextStyle style, Theme::ColorName color);
};
