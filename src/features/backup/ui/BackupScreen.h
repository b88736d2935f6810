#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class Button;
class CatalogSelectionDialog;
class ProtectedServices;
class ThemedLabel;

// Full and catalogue backups to and from a file: an export card and an import card, one busy
// flag for every action. A full backup is restored only after a confirmation; a catalogue
// backup goes through the selection dialog.
class BackupScreen : public QWidget
{
    Q_OBJECT
public:
    explicit BackupScreen(ProtectedServices& services, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    Button* catalogExportButton() const { return m_exportCatalog; }
    Button* exportButton() const { return m_export; }
    Button* importButton() const { return m_import; }
    Button* importJsonButton() const { return m_importJson; }
    ThemedLabel* exportedLabel() const { return m_exported; }
    CatalogSelectionDialog* selectionDialog() const { return m_selection; }

    Q_INVOKABLE bool isReadyForScreenshot() const { return true; }
    // "selection" (the selection dialog over a small sample, shown mid-import), then "done".
    Q_INVOKABLE void stageForScreenshot(const QString& what);

signals:
    // Each action's end, whatever its outcome (also a cancelled picker).
    void actionFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    void exportFull();
    void exportCatalog();
    void saveText(const QString& text, const QString& suggestedName, const QString& title, const QJsonArray& warnings);
    void importFile();
    void restoreFull(const QJsonObject& document);
    void openSelection(const QJsonObject& inspection);
    void fail(const QString& title, const std::exception_ptr& failure);
    void setBusy(bool busy);
    void finish();
    void retranslate();

    ProtectedServices& m_services;
    ThemedLabel* m_description;
    ThemedLabel* m_exportTitle;
    ThemedLabel* m_importTitle;
    ThemedLabel* m_importHint;
    ThemedLabel* m_exported;
    Button* m_exportCatalog;
    Button* m_export;
    Button* m_import;
    Button* m_importJson;
    QPointer<CatalogSelectionDialog> m_selection;
    QString m_lastExported;
    bool m_busy = false;
};
