#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

// Short notices at the top of a window: one at a time, a pill centred 8 px below the top,
// at most 90 % of the window wide, shown for 2,200 ms. A new notice replaces the one on
// screen and restarts the time; there is no queue. The last host created serves toast().
// The time is counted on Clock, so a test that sets the clock decides when a notice goes.
class ToastHost : public QWidget
{
    Q_OBJECT
public:
    static constexpr int durationMs = 2200;
    static constexpr int topMargin = 8;

    // Floats over `window` and follows its size.
    explicit ToastHost(QWidget* window);
    ~ToastHost() override;

    static ToastHost* current();

    void showText(const QString& text);
    QString text() const;
    bool isShowing() const { return isVisible(); }
    // Milliseconds until the notice goes, -1 when none is shown.
    int remainingTime() const;
    // Hides the notice once its time is up; the timer calls it, as does a test that moved Clock.
    void hideIfDue();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTheme();
    void place();

    QWidget* m_window;
    QLabel* m_label;
    QTimer m_timer;
    qint64 m_shownAtMs = 0;
};

// Shows `text` through the window's toast host; without one it is only logged.
void toast(const QString& text);
