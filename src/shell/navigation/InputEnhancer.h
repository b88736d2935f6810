#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractScrollArea;
class QMouseEvent;
class QWheelEvent;
class QWidget;

// Pointer and wheel behaviour for desktop use, installed once on the application:
// - clickable widgets show the pointing hand;
// - a mostly vertical wheel turn over a strip that only scrolls sideways moves the strip;
// - pressing on such a strip and moving sideways by 10 px drags it, and the release that ends
//   the drag reaches nobody, so the button under the pointer is not clicked.
class InputEnhancer : public QObject
{
    Q_OBJECT
public:
    static constexpr int dragThreshold = 10;
    static constexpr int overflowTolerance = 2;

    explicit InputEnhancer(QObject* parent = nullptr);
    ~InputEnhancer() override;

    // The nearest area around `widget` that scrolls sideways only and whose content is wider
    // than its viewport by more than the tolerance; null when there is none.
    static QAbstractScrollArea* horizontalStripAt(QWidget* widget);

    bool isDragging() const { return m_dragging; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void polish(QWidget* widget);
    bool wheel(QWidget* widget, QWheelEvent* event);
    void press(QWidget* widget, QMouseEvent* event);
    bool move(QMouseEvent* event);
    bool release(QMouseEvent* event);

    QPointer<QAbstractScrollArea> m_strip;
    QPointer<QWidget> m_pressed;
    QPoint m_pressPosition;
    int m_startValue = 0;
    bool m_dragging = false;
};
