#pragma once

#include "exchange/ImportFields.h"
#include "exchange/ImportValidation.h"
#include "exchange/SpreadsheetTable.h"

#include <QWidget>

#include <memory>

class Button;
class Card;
class ChoiceChips;
class ImportMappingStep;
class ImportReportStep;
class ProgressTrack;
class ProtectedServices;
class QTimer;
class ThemedLabel;
struct ImportCommitResult;
struct ImportRunState;

// Import mode in four steps: choose the list and the file, look at its first rows, match columns
// to fields, read the validation report and confirm the writing. Nothing is written before the
// confirmation; reading, validating and writing run away from the window with a progress bar,
// and validating or writing can be stopped.
class ImportPanel : public QWidget
{
    Q_OBJECT
public:
    enum class Step
    {
        Choose,
        Preview,
        Mapping,
        Report
    };
    static constexpr int previewCount = 5;

    explicit ImportPanel(ProtectedServices& services, QWidget* parent = nullptr);

    Step step() const { return m_step; }
    bool isBusy() const { return m_busy; }
    QString dataset() const;
    const SpreadsheetTable& table() const { return m_table; }
    const ImportValidation& validation() const { return m_validation; }

    ChoiceChips* datasetChips() const { return m_datasets; }
    Button* pickButton() const { return m_pick; }
    Button* previewBackButton() const { return m_previewBack; }
    Button* nextButton() const { return m_next; }
    Button* mappingBackButton() const { return m_mappingBack; }
    Button* validateButton() const { return m_validate; }
    Button* reportBackButton() const { return m_reportBack; }
    Button* commitButton() const { return m_commit; }
    Button* stopButton() const { return m_stop; }
    ImportMappingStep* mappingStep() const { return m_mapping; }
    ImportReportStep* reportStep() const { return m_report; }
    QString fileNameText() const;
    QString fileRowsText() const;
    QStringList previewLines() const;
    bool showsValidEmpty() const;

    // A table as if read from a file of that name: the preview follows.
    void showTable(const QString& fileName, const SpreadsheetTable& table);
    void goTo(Step step);
    void validate();

signals:
    // A reading, validation or commit ended, whatever its outcome.
    void workFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    Card* buildChooseStep();
    Card* buildPreviewStep();
    Card* buildMappingStep();
    Card* buildReportStep();
    void chooseDataset(const QString& dataset);
    void pickFile();
    void readFile(const QString& path);
    void confirmCommit();
    void commit();
    void showCommitResult(const ImportCommitResult& result);
    void startWork(Button* button, bool stoppable);
    void endWork();
    void updateProgress();
    void renderTexts();
    void retranslate();

    ProtectedServices& m_services;
    Step m_step = Step::Choose;
    bool m_busy = false;
    QString m_fileName;
    SpreadsheetTable m_table;
    ImportValidation m_validation;
    std::shared_ptr<ImportRunState> m_run;
    QTimer* m_progressTimer;

    Card* m_chooseCard;
    ThemedLabel* m_importHint;
    ChoiceChips* m_datasets;
    ThemedLabel* m_formatsHint;
    Button* m_pick;

    Card* m_previewCard;
    ThemedLabel* m_previewTitle;
    ThemedLabel* m_fileLabel;
    ThemedLabel* m_fileRows;
    ThemedLabel* m_previewRowsTitle;
    ThemedLabel* m_previewRows;
    Button* m_previewBack;
    Button* m_next;

    Card* m_mappingCard;
    ThemedLabel* m_mappingTitle;
    ThemedLabel* m_mappingHint;
    ImportMappingStep* m_mapping;
    Button* m_mappingBack;
    Button* m_validate;

    Card* m_reportCard;
    ThemedLabel* m_reportTitle;
    ImportReportStep* m_report;
    ThemedLabel* m_validEmpty;
    Button* m_reportBack;
    Button* m_commit;

    QWidget* m_progressRow;
    ProgressTrack* m_progress;
    ThemedLabel* m_progressText;
    Button* m_stop;
    Button* m_busyButton = nullptr;
};
