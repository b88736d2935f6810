#pragma once

#include "exchange/ImportValidation.h"

#include <QWidget>

class ThemedLabel;
class QVBoxLayout;

// What validation found: the counts, then the first 50 issues with how many more there are, and
// the first 20 skipped rows, each as its sheet row and message.
class ImportReportStep : public QWidget
{
    Q_OBJECT
public:
    static constexpr int shownIssues = 50;
    static constexpr int shownSkipped = 20;

    explicit ImportReportStep(QWidget* parent = nullptr);

    void showReport(const ImportValidation& validation);
    QStringList issueLines() const;
    QStringList skippedLines() const;
    QString moreIssuesText() const;
    // "Ligne 7 — message" in the language active now.
    static QString rowLine(const ImportValidation::RowMessage& message);

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();

    ImportValidation m_validation;
    ThemedLabel* m_validCount;
    ThemedLabel* m_issueCount;
    ThemedLabel* m_skipCount;
    QVBoxLayout* m_issues;
    ThemedLabel* m_moreIssues;
    QVBoxLayout* m_skipped;
};
