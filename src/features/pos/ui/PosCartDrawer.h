#pragma once

#include <QWidget>

class Button;
class QVBoxLayout;

// The invoice on a narrow till: a sheet at the bottom of the screen with a handle. The handle
// follows a vertical drag; a tap toggles between the collapsed and the expanded height, a
// drag up expands and a drag down collapses. The checkout button under the lines opens the
// payment panel.
class PosCartDrawer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int handleHeight = 44;
    static constexpr int dragStart = 4;
    static constexpr int tapLimit = 6;

    explicit PosCartDrawer(QWidget* parent = nullptr);

    // The sheet's content (the invoice) goes between the handle and the checkout button.
    void setContent(QWidget* content);
    Button* checkoutButton() const { return m_checkout; }

    // Heights for the screen's height; the scan panel, when open, leaves the sheet lower.
    static int collapsedHeight(int screenHeight, bool scanOpen);
    int expandedHeight(int screenHeight) const;
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // Places the sheet along the bottom of its parent.
    void place(bool scanOpen);

signals:
    void checkoutRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QVBoxLayout* m_layout;
    Button* m_checkout;
    bool m_expanded = false;
    bool m_scanOpen = false;
    bool m_pressed = false;
    bool m_dragging = false;
    int m_pressY = 0;
    int m_pressHeight = 0;
};
