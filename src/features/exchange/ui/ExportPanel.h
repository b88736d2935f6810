#pragma once

#include "exchange/SpreadsheetTable.h"

#include <QWidget>

class Button;
class ChoiceButtons;
class ChoiceChips;
class ProtectedServices;
class ThemedLabel;

// Export mode: a list chosen by its chip, CSV or workbook, and the file saved where the user
// says. The list is built first so that an empty one asks for no file.
class ExportPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ExportPanel(ProtectedServices& services, QWidget* parent = nullptr);

    ChoiceChips* datasetChips() const { return m_datasets; }
    ChoiceButtons* formatChoice() const { return m_formats; }
    Button* exportButton() const { return m_export; }
    bool isRunning() const { return m_running; }

signals:
    // An export ended: written, empty, cancelled or failed.
    void exportFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    void startExport();
    void saveTable(const QString& dataset, const QString& format, const SpreadsheetTable& table);
    void finish();
    void setRunning(bool running);
    void retranslate();

    ProtectedServices& m_services;
    ThemedLabel* m_hint;
    ChoiceChips* m_datasets;
    ChoiceButtons* m_formats;
    Button* m_export;
    bool m_running = false;
};
