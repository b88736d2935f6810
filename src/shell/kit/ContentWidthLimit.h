#pragma once

#include <QObject>

class QLayout;
class QWidget;

// Keeps a screen's content no wider than `maxWidth`, centred: on a wide window the layout's
// side margins grow instead of every card stretching across the whole window.
class ContentWidthLimit : public QObject
{
    Q_OBJECT
public:
    ContentWidthLimit(QWidget* screen, QLayout* layout, int maxWidth, int minMargin);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();

    QWidget* m_screen;
    QLayout* m_layout;
    int m_maxWidth;
    int m_minMargin;
};
