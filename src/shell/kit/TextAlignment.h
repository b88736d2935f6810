#pragma once

#include <Qt>

// Qt aligns plain text by the direction of its own script, so a Latin name or a price typed
// into an Arabic screen would hug the left. Absolute alignment pins text to the layout's start.
class TextAlignment
{
public:
    static Qt::Alignment start(Qt::LayoutDirection direction);
};
