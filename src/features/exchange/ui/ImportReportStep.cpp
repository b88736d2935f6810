/*
 * Turns a kept ImportValidation into labels: three count lines, up to shownIssues issue lines with
 * a "more" line shown only when needed, and up to shownSkipped skipped lines. showReport stores a
 * copy so render can rebuild every line after a language change, and the accessors read back what
 * is shown now.
 */
#include "features/exchange/ui/ImportReportStep.h"

#include "app/Translator.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/ThemedLabel.h"

#include <QEvent>
#include <QVBoxLayout>

namespace {

ThemedLabel* reportLabel(Theme::TextStyle style, Theme::ColorName color)
{
    return new ThemedLabel(style, color, ThemedLabel::Placement::Start);
}

// Collects the text of each layout item whose widget is a QLabel, in layout order; spacers and
// nested layouts are passed over.
QStringList lineTexts(QVBoxLayout* lines)
{
    QStringList texts;
    for (int i = 0; i < lines->count(); ++i) {
        if (auto* label = qobject_cast<QLabel*>(lines->itemAt(i)->widget()))
            texts.append(label->text());
    }
    return texts;
}

} // namespace

ImportReportStep::ImportReportStep(QWidget* parent)
    : QWidget(parent)
    , m_validCount(reportLabel(Theme::TextStyle::Body, &Theme::Colors::success))
    , m_issueCount(reportLabel(Theme::TextStyle::Body, &Theme::Colors::danger))
    , m_skipCount(reportLabel(Theme::TextStyle::Body, &Theme::Colors::warning))
    , m_issues(new QVBoxLayout)
    , m_moreIssues(reportLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted))
    , m_skipped(new QVBoxLayout)
{
    setObjectName(QStringLiteral("importReport"));
    m_moreIssues->setObjectName(QStringLiteral("importMoreIssues"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);
    m_issues->setSpacing(Theme::Spacing::xs);
    m_skipped->setSpacing(Theme::Spacing::xs);
    layout->addWidget(m_validCount);
    layout->addWidget(m_issueCount);
    layout->addWidget(m_skipCount);
    layout->addLayout(m_issues);
    layout->addWidget(m_moreIssues);
    layout->addLayout(m_skipped);
}

QString ImportReportStep::rowLine(const ImportValidation::RowMessage& message)
{
    // Both halves are translated at call time, so the line follows the active language; the
    // message params fill the placeholders of its own key.
    return t(QStringLiteral("io.row"), { { QStringLiteral("row"), message.row } }) + QStringLiteral(" — ")
        + t(message.key, message.params.toVariantMap());
}

void ImportReportStep::showReport(const ImportValidation& validation)
{
    m_validation = validation;
    render();
}

void ImportReportStep::render()
{
    const ImportValidation& v = m_validation;
    m_validCount->setText(t(QStringLiteral("io.validCount"), { { QStringLiteral("count"), v.valid.size() } }));
    m_issueCount->setText(t(QStringLiteral("io.issueCount"), { { QStringLiteral("count"), v.issues.size() } }));
    m_skipCount->setText(t(QStringLiteral("io.skipCount"), { { QStringLiteral("count"), v.skipped.size() } }));
    // Old lines are deleted before new ones are added, so a second report never stacks onto the
    // first.
    clearLayout(m_issues, WidgetDeletion::Now);
    for (qsizetype i = 0; i < v.issues.size() && i < shownIssues; ++i) {
        auto* line = reportLabel(Theme::TextStyle::Caption, &Theme::Colors::danger);
        line->setText(rowLine(v.issues.at(i)));
        m_issues->addWidget(line);
    }
    // Negative when everything fits: 73 issues give 50 lines and 23 more, while 30 issues give
    // -20, so the line is emptied and hidden.
    const qsizetype more = v.issues.size() - shownIssues;
    m_moreIssues->setText(
        more > 0 ? t(QStringLiteral("io.moreIssues"), { { QStringLiteral("count"), more } }) : QString());
    m_moreIssues->setVisible(more > 0);
    clearLayout(m_skipped, WidgetDeletion::Now);
    // Skipped rows past shownSkipped are dropped, with no count line of their own.
    for (qsizetype i = 0; i < v.skipped.size() && i < shownSkipped; ++i) {
        auto* line = reportLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary);
        line->setText(rowLine(v.skipped.at(i)));
        m_skipped->addWidget(line);
    }
}

QStringList ImportReportStep::issueLines() const
{
    return lineTexts(m_issues);
}

QStringList ImportReportStep::skippedLines() const
{
    return lineTexts(m_skipped);
}

QString ImportReportStep::moreIssuesText() const
{
    // isVisibleTo(this) tests the label relative to this widget, so the answer holds even while
    // the report itself is off screen.
    return m_moreIssues->isVisibleTo(this) ? m_moreIssues->text() : QString();
}

void ImportReportStep::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Rebuilds from the kept copy of the validation.
    if (event->type() == QEvent::LanguageChange)
        render();
}
