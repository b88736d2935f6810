#pragma once

#include <QWidget>

class ChoiceButtons;
class ExportPanel;
class ImportPanel;
class ProtectedServices;

// Lists out as CSV files or workbooks, and products, prices, customers, expenses and stock
// adjustments in from them: two modes, export first.
class ImportExportScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ImportExportScreen(ProtectedServices& services, QWidget* parent = nullptr);

    ChoiceButtons* modeChoice() const { return m_modes; }
    ExportPanel* exportPanel() const { return m_export; }
    ImportPanel* importPanel() const { return m_import; }
    void showMode(const QString& mode);

    Q_INVOKABLE bool isReadyForScreenshot() const;
    // "export", "choose", "preview", "mapping", "report" (a small sample file), then "done".
    Q_INVOKABLE void stageForScreenshot(const QString& what);

private:
    ChoiceButtons* m_modes;
    ExportPanel* m_export;
    ImportPanel* m_import;
};
