#pragma once

#include <QWidget>

class Spinner;
class QLabel;

// What the window shows while the preferences and then the store profile load: the logo,
// the program's name, its tagline and a busy indicator.
class SplashScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

    void retranslate();
    Spinner* spinner() const { return m_spinner; }

private:
    QLabel* m_title;
    QLabel* m_tagline;
    QLabel* m_status;
    Spinner* m_spinner;
};
