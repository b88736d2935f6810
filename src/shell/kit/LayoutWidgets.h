#pragma once

#include <QLayout>
#include <QList>
#include <QWidget>

// The widgets of type T directly in `layout`, in its order: stretches, spacers and other widgets
// are passed over.
template <typename T> QList<T*> widgetsInLayout(const QLayout* layout)
{
    QList<T*> found;
    for (int i = 0; i < layout->count(); ++i) {
        if (auto* widget = qobject_cast<T*>(layout->itemAt(i)->widget()))
            found.append(widget);
    }
    return found;
}
