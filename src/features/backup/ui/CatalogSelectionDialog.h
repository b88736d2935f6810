#pragma once

#include "shell/kit/Modal.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <atomic>
#include <memory>

class Button;
class ProtectedServices;
class QCheckBox;
class QProgressBar;
class ThemedLabel;

// The products of an inspected catalogue backup to pick from, with the ones that cannot be
// taken listed below. The picked ones are written product by product, watched through a
// progress bar and stoppable between two products; it cannot be closed while they are.
class CatalogSelectionDialog : public Modal
{
    Q_OBJECT
public:
    static constexpr int maxWidth = 560;
    static constexpr int shownFailures = 20;

    // `inspection` is {document, issues: [{name, message}]}.
    CatalogSelectionDialog(ProtectedServices& services, QWidget* host, const QJsonObject& inspection);

    bool isBusy() const { return m_busy; }
    const QList<QCheckBox*>& productBoxes() const { return m_boxes; }
    Button* selectAllButton() const { return m_selectAll; }
    Button* importSelectedButton() const { return m_append; }
    Button* replaceSelectedButton() const { return m_replace; }
    Button* stopButton() const { return m_stop; }
    QProgressBar* progressBar() const { return m_progress; }
    ThemedLabel* progressLabel() const { return m_progressLabel; }
    QStringList issueTexts() const;

    void close();
    // The look of a run at that point, with nothing written: for the screenshot tour.
    void showAsRunning(int processed, int completed, int total);

signals:
    // The progress of a run: processed and completed products of the total.
    void progressed(int processed, int completed, int total);
    // A run's end, once its result has been told.
    void runFinished();
    void closed();

protected:
    void changeEvent(QEvent* event) override;

private:
    void toggleAll();
    void start(const QString& mode);
    void run(const QString& mode, const QJsonObject& document);
    void showProgress(const QJsonObject& state);
    void tellResult(const QJsonObject& result);
    QJsonObject selectedDocument() const;
    int selectedCount() const;
    void setBusy(bool busy);
    void updateButtons();
    void retranslate();

    ProtectedServices& m_services;
    QJsonObject m_document;
    QJsonArray m_products;
    QJsonArray m_issues;
    ThemedLabel* m_title;
    ThemedLabel* m_hint;
    Button* m_selectAll;
    QList<QCheckBox*> m_boxes;
    QList<ThemedLabel*> m_issueLabels;
    ThemedLabel* m_progressLabel;
    QProgressBar* m_progress;
    Button* m_stop;
    Button* m_append;
    Button* m_replace;
    std::shared_ptr<std::atomic_bool> m_cancel;
    bool m_busy = false;
};
