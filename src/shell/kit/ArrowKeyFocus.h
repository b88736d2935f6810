#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// One Tab stop for a group of controls (a row of chips, a grid of tiles): only the current one
// takes the focus from Tab; the arrows move the focus along the group in the reading direction,
// and up and down by whole rows; Home and End go to the ends.
class ArrowKeyFocus : public QObject
{
    Q_OBJECT
public:
    // The group's controls in reading order, as they are now.
    using Items = std::function<QList<QWidget*>()>;
    // Controls per row; 0 for a single row.
    using Columns = std::function<int()>;

    ArrowKeyFocus(Items items, Columns columns, QObject* parent);

    // Makes the current control (the focused one, else the last one, else the first) the
    // group's only stop and answers it.
    QWidget* refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeStop(const QList<QWidget*>& items);
    int targetIndex(const QList<QWidget*>& items, int from, int key) const;

    Items m_items;
    Columns m_columns;
    QPointer<QWidget> m_current;
};
