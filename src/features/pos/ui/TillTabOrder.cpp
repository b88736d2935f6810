/*
 * Builds the till's Tab order and arrow-key groups from a list of section widgets, held as
 * QPointers so deleted sections are skipped. `apply` takes scrolling boxes out of the focus chain.
 * It creates, once, an ArrowKeyFocus group for the category chips and one for the product grid,
 * and refreshes both. It then chains `setTabOrder` over `stops`. `stops` walks each section depth
 * first through `orderedChildren`: scroll content first, then layout order, then any remaining
 * children.
 */
#include "features/pos/ui/TillTabOrder.h"

#include "features/pos/ui/PosProductGrid.h"
#include "features/pos/ui/PosProductTile.h"
#include "shell/kit/ArrowKeyFocus.h"
#include "shell/kit/CategoryChips.h"
#include "shell/kit/ChipButton.h"

#include <QAbstractScrollArea>
#include <QLayout>
#include <QScrollArea>

namespace {

// Follows the layout's item order into nested layouts. It keeps only widgets owned directly by
// owner and skips ones already listed.
void addLayoutWidgets(const QLayout* layout, QWidget* owner, QList<QWidget*>& out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget(); widget && widget->parentWidget() == owner && !out.contains(widget))
            out.append(widget);
        else if (const QLayout* inner = item->layout())
            addLayoutWidgets(inner, owner, out);
    }
}

} // namespace

TillTabOrder::TillTabOrder(const QList<QWidget*>& sections)
{
    for (QWidget* section : sections)
        m_sections.append(section);
}

QList<QWidget*> TillTabOrder::stops() const
{
    QList<QWidget*> result;
    // Sections are walked in the order given, and a widget already reached is not added again.
    for (const QPointer<QWidget>& section : m_sections) {
        if (section)
            collect(section, result);
    }
    return result;
}

void TillTabOrder::apply()
{
    // A scrolling box is no stop of its own: Tab goes to its controls, and the box scrolls to
    // show the one that has the focus.
    for (const QPointer<QWidget>& section : m_sections) {
        if (!section)
            continue;
        if (auto* box = qobject_cast<QAbstractScrollArea*>(section.data()))
            box->setFocusPolicy(Qt::NoFocus);
        for (QAbstractScrollArea* box : section->findChildren<QAbstractScrollArea*>())
            box->setFocusPolicy(Qt::NoFocus);
    }
    // The groups must exist before they are refreshed, and refreshing on each apply lets them see
    // chips and tiles rendered since.
    makeGroups();
    if (m_chips)
        m_chips->refresh();
    if (m_tiles)
        m_tiles->refresh();
    const QList<QWidget*> order = stops();
    // Links consecutive stops: A, B, C gives setTabOrder(A, B) and then (B, C). With fewer than
    // two stops, nothing is set.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void TillTabOrder::makeGroups()
{
    for (const QPointer<QWidget>& section : m_sections) {
        if (!section)
            continue;
        // Only the first CategoryChips found is grouped, and only on the first apply that finds
        // one.
        if (auto* chips = section->findChild<CategoryChips*>(); chips && !m_chips) {
            m_chips = new ArrowKeyFocus(
                [chips] {
                    QList<QWidget*> items;
                    // The chip list is rebuilt each time the lambda is called, keeping only
                    // ChipButtons in layout order.
                    for (QWidget* widget : orderedChildren(chips->widget())) {
                        if (qobject_cast<ChipButton*>(widget))
                            items.append(widget);
                    }
                    return items;
                },
                {}, chips);
        }
        if (auto* grid = section->findChild<PosProductGrid*>(); grid && !m_tiles) {
            m_tiles = new ArrowKeyFocus(
                [grid] {
                    QList<QWidget*> items;
                    // Only rendered tiles join the group, and the grid's column count is supplied
                    // alongside them.
                    for (int i = 0; i < grid->renderedCount(); ++i)
                        items.append(grid->tile(i));
                    return items;
                },
                [grid] { return grid->columnCount(); }, grid);
        }
    }
}

void TillTabOrder::collect(QWidget* widget, QList<QWidget*>& stops)
{
    // A widget that hands its focus on is reached through the one it hands it to.
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && !stops.contains(widget))
        stops.append(widget);
    for (QWidget* child : orderedChildren(widget)) {
        // Children that are windows keep their own focus chain and are not walked.
        if (!child->isWindow())
            collect(child, stops);
    }
}

QList<QWidget*> TillTabOrder::orderedChildren(QWidget* widget)
{
    QList<QWidget*> ordered;
    // A scroll area's content lives on its viewport, outside the area's own children.
    if (auto* area = qobject_cast<QScrollArea*>(widget); area && area->widget())
        ordered.append(area->widget());
    if (const QLayout* layout = widget->layout())
        addLayoutWidgets(layout, widget, ordered);
    // Children outside any layout follow the layout's widgets, in the order they were created.
    for (QObject* child : widget->children()) {
        auto* childWidget = qobject_cast<QWidget*>(child);
        if (childWidget && !ordered.contains(childWidget))
            ordered.append(childWidget);
    }
    return ordered;
}
