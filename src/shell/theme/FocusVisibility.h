#pragma once

#include <QObject>

// Whether the keyboard or the pointer moved last, for the whole application: a control shows
// its focus ring while the keyboard drives, and not after a click gave it the focus.
class FocusVisibility : public QObject
{
    Q_OBJECT
public:
    // Watching from its first use on.
    static FocusVisibility& instance();

    bool isKeyboardDriven() const { return m_keyboard; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusVisibility(QObject* parent);
    void setKeyboardDriven(bool keyboard);

    bool m_keyboard = false;
};
