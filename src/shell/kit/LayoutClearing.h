#pragma once

class QLayout;

enum class WidgetDeletion
{
    Now,
    // Hidden now, deleted once control is back in the event loop: for a layout rebuilt from a
    // click on one of its own widgets.
    Deferred
};

// Empties a layout before it is filled again: its widgets and inner layouts go with it. The last
// `keep` items (a stretch, a footer) stay.
void clearLayout(QLayout* layout, WidgetDeletion deletion = WidgetDeletion::Now, int keep = 0);
