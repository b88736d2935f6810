#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// The till's Tab order in reading order: section by section as given (products, cart, payment,
// top bar), and inside each section as its layouts place the controls (search row, category
// chips, tiles, ...), mirrored with the layouts in right-to-left. The category chips and the
// product tiles are one stop each, walked with the arrows, so Tab reaches the cart without
// crossing the catalogue. Tiles, chips and cart lines come and go, so the order is laid again
// before Tab moves.
class ArrowKeyFocus;

class TillTabOrder
{
public:
    explicit TillTabOrder(const QList<QWidget*>& sections);

    // Every control Tab stops at, in order, visible or not.
    QList<QWidget*> stops() const;
    // Chains the stops; the scrolling boxes on the way stop taking the focus themselves.
    void apply();

private:
    static void collect(QWidget* widget, QList<QWidget*>& stops);
    // The child widgets of `widget` in the order its layout places them, then any it does not.
    static QList<QWidget*> orderedChildren(QWidget* widget);

    void makeGroups();

    QList<QPointer<QWidget>> m_sections;
    QPointer<ArrowKeyFocus> m_chips;
    QPointer<ArrowKeyFocus> m_tiles;
};
