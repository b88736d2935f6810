/*
 * Keeps a group of widgets to one Tab stop by switching their focus policies, and moves the focus
 * within the group by filtering each widget's key presses. refresh() installs the filter and picks
 * the current widget. After that, the filter tracks focus changes and the arrow, Home and End
 * keys, and targetIndex() turns a key into a position in the item list. The item and column
 * functions are called fresh on each use, so the group may change, as long as refresh() runs to
 * install the filter on new widgets.
 */
#include "shell/kit/ArrowKeyFocus.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QWidget>

ArrowKeyFocus::ArrowKeyFocus(Items items, Columns columns, QObject* parent)
    : QObject(parent)
    , m_items(std::move(items))
    , m_columns(std::move(columns))
{
}

QWidget* ArrowKeyFocus::refresh()
{
    const QList<QWidget*> items = m_items();
    for (QWidget* item : items) {
        item->installEventFilter(this);
        if (item->hasFocus())
            m_current = item;
    }
    // A current control that has left the group falls back to the first item; an empty group
    // leaves no current control.
    if (!m_current || !items.contains(m_current.data()))
        m_current = items.isEmpty() ? nullptr : items.first();
    makeStop(items);
    return m_current;
}

void ArrowKeyFocus::makeStop(const QList<QWidget*>& items)
{
    for (QWidget* item : items)
        item->setFocusPolicy(item == m_current ? Qt::StrongFocus : Qt::ClickFocus);
}

bool ArrowKeyFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // A click or Tab on a control makes it the group's stop.
        m_current = qobject_cast<QWidget*>(watched);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Presses with any modifier other than the keypad one pass through, so Shift or Ctrl with an
    // arrow keeps its usual meaning.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    const QList<QWidget*> items = m_items();
    const int from = int(items.indexOf(qobject_cast<QWidget*>(watched)));
    if (from < 0)
        return false;
    const int target = targetIndex(items, from, key->key());
    // -1 marks a key the group does not handle, which passes on to the widget.
    if (target < 0 || target == from)
        return target == from; // at an end the press stops here rather than scrolling the page
    m_current = items.at(target);
    makeStop(items);
    // Only the nearest scroll-area ancestor is asked to show the new control.
    for (QWidget* parent = m_current->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(parent)) {
            area->ensureWidgetVisible(m_current);
            break;
        }
    }
    m_current->setFocus(Qt::TabFocusReason);
    return true;
}

int ArrowKeyFocus::targetIndex(const QList<QWidget*>& items, int from, int key) const
{
    const int last = int(items.size()) - 1;
    const int columns = m_columns ? m_columns() : 0;
    // The row starts at the right in right-to-left, where the layouts put the first control.
    const bool rtl = items.at(from)->isRightToLeft();
    const int forward = rtl ? Qt::Key_Left : Qt::Key_Right;
    const int backward = rtl ? Qt::Key_Right : Qt::Key_Left;
    if (key == forward)
        return qMin(from + 1, last);
    if (key == backward)
        return qMax(from - 1, 0);
    if (key == Qt::Key_Home)
        return 0;
    if (key == Qt::Key_End)
        return last;
    // Down and Up jump a whole row and stay put when that row is out of range: with 10 items in 4
    // columns, Down from 5 goes to 9, but Down from 6 keeps 6.
    if (columns > 0 && key == Qt::Key_Down)
        return from + columns <= last ? from + columns : from;
    if (columns > 0 && key == Qt::Key_Up)
        return from - columns >= 0 ? from - columns : from;
    return -1;
}
