#pragma once

#include <QWidget>

class Button;
class SearchField;

// The row above the grid: the search (which a keyboard scanner types into), the camera scan
// toggle and the button for a product made at the counter.
class PosSearchBar : public QWidget
{
    Q_OBJECT
public:
    explicit PosSearchBar(QWidget* parent = nullptr);

    SearchField* searchField() const { return m_search; }
    // The toggle stands out while the camera panel is open.
    void setScanShown(bool shown);
    void retranslate();

signals:
    void scanToggled();
    void quickProductRequested();

private:
    SearchField* m_search;
    Button* m_scanToggle;
    Button* m_quickButton;
};
