#pragma once

#include "features/pos/services/ScannerBurstDetector.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QLineEdit;
class SearchField;
class QWidget;

// A keyboard scanner types wherever the focus is. Printable keys pressed on the till while the
// focus sits on a tile or a button (not a text field, no dialog open) go into the search, as a
// person starting a search would want. A code typed at machine speed and ended by Enter is taken
// as a scan wherever it landed: the field it went into gets back the text it had before, the
// Enter goes no further (it neither pays nor presses anything) and scanned() hands the code on.
class ScannerKeystrokeRedirect : public QObject
{
    Q_OBJECT
public:
    ScannerKeystrokeRedirect(QWidget* screen, SearchField* search, std::function<bool()> dialogOpen);
    ~ScannerKeystrokeRedirect() override;

signals:
    void redirected();
    void scanned(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handle(QWidget* focus, const QKeyEvent& key);
    void startRun(QWidget* focus);

    QWidget* m_screen;
    SearchField* m_search;
    std::function<bool()> m_dialogOpen;
    ScannerBurstDetector m_burst;
    // The field the run went into and its text before the run.
    QPointer<QLineEdit> m_field;
    QString m_fieldBefore;
};
