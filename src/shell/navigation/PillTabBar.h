#pragma once

#include "shell/navigation/Router.h"

#include <QKeySequence>
#include <QWidget>

#include <array>

class PillTabButton;
class SpringAnimation;

// The four main tabs in a rounded bar at the bottom of the window, with a highlight bubble
// that springs to the active tab. In a wide window (768 px and more) the bar is at most
// 620 px wide and lower, with smaller icons. The bar is one stop for Tab, at the active tab;
// the arrows move the focus along the tabs in the reading direction and Enter opens one.
class PillTabBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int wideWindowWidth = 768;
    static constexpr int wideMaxWidth = 620;

    explicit PillTabBar(QWidget* parent = nullptr);

    Router::Tab activeTab() const { return m_active; }
    // Moves the bubble there: sliding when animated, else at once.
    void setActiveTab(Router::Tab tab, bool animated = true);
    void setWideWindow(bool wide);
    bool isWideWindow() const { return m_wide; }

    PillTabButton* button(Router::Tab tab) const;
    // The bubble's place in tabs from the start (0 = first tab), as drawn now.
    qreal bubblePosition() const;
    SpringAnimation* bubbleAnimation() const { return m_spring; }
    // The key combination that opens `tab` from anywhere in the window.
    static QKeySequence shortcut(Router::Tab tab);
    QRectF bubbleRect() const;

    QSize sizeHint() const override;

signals:
    void tabClicked(Router::Tab tab);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int buttonHeight() const;
    // The tab Tab stops at: only that one takes the focus from the keyboard.
    void setTabStop(size_t index);
    bool moveFocus(const PillTabButton* from, int key);

    std::array<PillTabButton*, 4> m_buttons {};
    SpringAnimation* m_spring;
    Router::Tab m_active = Router::Tab::Index;
    bool m_wide = false;
};
