#pragma once

#include <QObject>

#include <functional>

class SearchField;
class QWidget;

// A keyboard scanner types wherever the focus is: a printable key pressed on the till while the
// focus sits on a tile or a button (not a text field, no dialog open) goes into the search.
class ScannerKeystrokeRedirect : public QObject
{
    Q_OBJECT
public:
    ScannerKeystrokeRedirect(QWidget* screen, SearchField* search, std::function<bool()> dialogOpen);
    ~ScannerKeystrokeRedirect() override;

signals:
    void redirected();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_screen;
    SearchField* m_search;
    std::function<bool()> m_dialogOpen;
};
