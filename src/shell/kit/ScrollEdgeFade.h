#pragma once

#include "shell/theme/Theme.h"

#include <QWidget>

class QAbstractScrollArea;

// Shows that a sideways strip goes on past its edges: the strip fades into its background at
// each edge with more behind it. The wheel then moves the strip sideways, as it has no height
// to scroll.
class ScrollEdgeFade : public QWidget
{
    Q_OBJECT
public:
    static constexpr int fadeWidth = 36;

    ScrollEdgeFade(QAbstractScrollArea* area, Theme::ColorName background);

    // More of the strip lies past its start or its end edge (in reading order).
    bool moreAtStart() const;
    bool moreAtEnd() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QAbstractScrollArea* m_area;
    Theme::ColorName m_background;
};
