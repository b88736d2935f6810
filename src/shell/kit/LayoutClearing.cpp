/*
 * Takes items from the front of a layout until only the last `keep` remain, deleting each item and
 * the widget it holds, and emptying nested layouts.
 */
#include "shell/kit/LayoutClearing.h"

#include <QLayout>
#include <QWidget>

void clearLayout(QLayout* layout, WidgetDeletion deletion, int keep)
{
    while (layout->count() > keep) {
        QLayoutItem* item = layout->takeAt(0);
        // Nested layouts are emptied fully, with keep at its default of zero.
        if (QLayout* inner = item->layout())
            clearLayout(inner, deletion);
        if (QWidget* widget = item->widget()) {
            if (deletion == WidgetDeletion::Deferred) {
                widget->hide();
                widget->deleteLater();
            } else {
                delete widget;
            }
        }
        delete item;
    }
}
