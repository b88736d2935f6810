#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// The till's Tab order in reading order: section by section as given (products, cart, payment,
// top bar), and inside each section as its layouts place the controls (search row, category
// chips, tiles row by row, ...), mirrored with the layouts in right-to-left. Tiles, chips and
// cart lines come and go, so the order is laid again before Tab moves.
class TillTabOrder
{
public:
    explicit TillTabOrder(const QList<QWidget*>& sections);

    // Every control Tab stops at, in order, visible or not.
    QList<QWidget*> stops() const;
    // Chains the stops; the scrolling boxes on the way stop taking the focus themselves.
    void apply() const;

private:
    static void collect(QWidget* widget, QList<QWidget*>& stops);
    // The child widgets of `widget` in the order its layout places them, then any it does not.
    static QList<QWidget*> orderedChildren(QWidget* widget);

    QList<QPointer<QWidget>> m_sections;
};
