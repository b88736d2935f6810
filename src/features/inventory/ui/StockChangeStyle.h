#pragma once

#include "shell/theme/Theme.h"

#include <QString>

// How a movement's change_type is named and coloured on screen. A type this program does not
// know is shown as written, in the secondary text colour.
struct StockChangeStyle
{
    QString labelKey; // empty for an unknown type
    Theme::ColorName color;

    static StockChangeStyle of(const QString& changeType);
    static QString label(const QString& changeType);
};
