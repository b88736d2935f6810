/*
 * A four-step import wizard (choose, preview, mapping, report) laid out as cards, of which goTo
 * shows only the current one. A picked file is parsed on a worker thread, auto-mapped and
 * previewed. Validation and commit run through the protected services, with a progress callback
 * that writes into a shared ImportRunState; a 100 ms timer copies that state into the progress
 * row. startWork and endWork bracket every background task: m_busy blocks new work and dataset
 * changes, and every step button except the working one is disabled. Each finished task,
 * successful or not, emits workFinished.
 */
#include "features/exchange/ui/ImportPanel.h"

#include "app/AppError.h"
#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "exchange/ExchangeFiles.h"
#include "exchange/ImportCommitResult.h"
#include "exchange/ImportService.h"
#include "exchange/SheetRows.h"
#include "exchange/SpreadsheetParsing.h"
#include "exchange/XlsxReader.h"
#include "features/exchange/ui/ChoiceChips.h"
#include "features/exchange/ui/ImportMappingStep.h"
#include "features/exchange/ui/ImportReportStep.h"
#include "features/exchange/ui/ImportRunState.h"
#include "features/exchange/ui/ProgressTrack.h"
#include "services/ProtectedServices.h"
#include "shell/FilePicker.h"
#include "shell/kit/Button.h"
#include "shell/kit/Card.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcImport, "tillvane.import")

namespace {

// Every import label is left-placed; only the style and colour differ.
ThemedLabel* importLabel(Theme::TextStyle style, Theme::ColorName color)
{
    return new ThemedLabel(style, color, ThemedLabel::Placement::Start);
}

QHBoxLayout* buttonRow(Button* back, Button* forward)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::Spacing::sm);
    row->addWidget(back);
    row->addWidget(forward);
    return row;
}

// Errors are shown through the same notice helper the export uses, under one shared title key.
void showImportError(const QString& message)
{
    notify({ t(QStringLiteral("message020")), message }, {});
}

// The picked file as a table, read here rather than in the window: large workbooks take seconds.
SpreadsheetTable readSpreadsheetFile(const QString& path)
{
    const QFileInfo info(path);
    // The size is checked before anything is read, so an oversized file is refused without loading
    // it. XlsxReader's limit applies to every format.
    if (info.size() > XlsxReader::maximumFileBytes)
        throw AppError(QStringLiteral("io.fileTooLarge"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("io.fileReadError"));
    // The format comes from the file name, and the whole file is handed to the parser in one read.
    return parseSpreadsheet(file.readAll(), ExchangeFiles::formatFromFilename(info.fileName()));
}

} // namespace

ImportPanel::ImportPanel(ProtectedServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_progressTimer(new QTimer(this))
    , m_importHint(importLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary))
    , m_datasets(new ChoiceChips)
    , m_formatsHint(ThemedLabel::hint())
    , m_pick(new Button(QString(), Button::Variant::Primary))
    , m_previewTitle(importLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary))
    , m_fileLabel(importLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary))
    , m_fileRows(importLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary))
    , m_previewRowsTitle(importLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary))
    , m_previewRows(importLabel(Theme::TextStyle::Caption, &Theme::Colors::textPrimary))
    , m_previewBack(new Button(QString(), Button::Variant::Secondary))
    , m_next(new Button(QString(), Button::Variant::Primary))
    , m_mappingTitle(importLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary))
    , m_mappingHint(ThemedLabel::hint())
    , m_mapping(new ImportMappingStep)
    , m_mappingBack(new Button(QString(), Button::Variant::Secondary))
    , m_validate(new Button(QString(), Button::Variant::Primary))
    , m_reportTitle(importLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary))
    , m_report(new ImportReportStep)
    , m_validEmpty(importLabel(Theme::TextStyle::Body, &Theme::Colors::textMuted))
    , m_reportBack(new Button(QString(), Button::Variant::Secondary))
    , m_commit(new Button(QString(), Button::Variant::Primary))
    , m_progressRow(new QWidget)
    , m_progress(new ProgressTrack)
    , m_progressText(importLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary))
    , m_stop(new Button(QString(), Button::Variant::Danger))
{
    setObjectName(QStringLiteral("importPanel"));
    m_pick->setObjectName(QStringLiteral("importPick"));
    m_previewBack->setObjectName(QStringLiteral("importPreviewBack"));
    m_next->setObjectName(QStringLiteral("importNext"));
    m_mappingBack->setObjectName(QStringLiteral("importMappingBack"));
    m_validate->setObjectName(QStringLiteral("importValidate"));
    m_reportBack->setObjectName(QStringLiteral("importReportBack"));
    m_commit->setObjectName(QStringLiteral("importCommit"));
    m_stop->setObjectName(QStringLiteral("importStop"));
    m_validEmpty->setObjectName(QStringLiteral("importValidEmpty"));
    m_previewRows->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_stop->setSize(Button::Size::Small);

    for (const QString& dataset : ImportFields::datasets())
        m_datasets->addChoice(
            dataset, [dataset] { return t(QStringLiteral("io.d.") + dataset); }, QStringLiteral("importDataset_"));
    m_datasets->setCurrent(QStringLiteral("products"));

    auto* progressLayout = new QHBoxLayout(m_progressRow);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->setSpacing(Theme::Spacing::sm);
    progressLayout->addWidget(m_progress, 1);
    progressLayout->addWidget(m_progressText);
    progressLayout->addWidget(m_stop);
    m_progressRow->hide();

    // The step cards are built only now, because each build function adds member widgets that
    // already exist.
    m_chooseCard = buildChooseStep();
    m_previewCard = buildPreviewStep();
    m_mappingCard = buildMappingStep();
    m_reportCard = buildReportStep();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::md);
    layout->addWidget(m_progressRow);
    for (Card* card : { m_chooseCard, m_previewCard, m_mappingCard, m_reportCard })
        layout->addWidget(card);
    layout->addStretch(1);

    // Progress is polled rather than pushed: the worker only updates counters in the run state,
    // and this timer reads them on the window's thread.
    m_progressTimer->setInterval(100);
    connect(m_progressTimer, &QTimer::timeout, this, &ImportPanel::updateProgress);
    connect(m_datasets, &ChoiceChips::chosen, this, &ImportPanel::chooseDataset);
    connect(m_pick, &QAbstractButton::clicked, this, &ImportPanel::pickFile);
    connect(m_previewBack, &QAbstractButton::clicked, this, [this] { goTo(Step::Choose); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { goTo(Step::Mapping); });
    connect(m_mappingBack, &QAbstractButton::clicked, this, [this] { goTo(Step::Preview); });
    connect(m_validate, &QAbstractButton::clicked, this, &ImportPanel::validate);
    connect(m_reportBack, &QAbstractButton::clicked, this, [this] { goTo(Step::Mapping); });
    connect(m_commit, &QAbstractButton::clicked, this, &ImportPanel::confirmCommit);
    connect(m_stop, &QAbstractButton::clicked, this, [this] {
        // m_run is null until the first task. The stop only marks the current run state, and the
        // button is disabled so the request is made once.
        if (m_run)
            m_run->stopRequested = true;
        m_stop->setEnabled(false);
    });
    retranslate();
    // The panel starts at Choose with an empty validation, so the report card would show the empty
    // note and hide commit.
    goTo(Step::Choose);
}

Card* ImportPanel::buildChooseStep()
{
    auto* card = new Card;
    card->setObjectName(QStringLiteral("importChooseStep"));
    card->addWidget(m_importHint);
    card->addWidget(m_datasets);
    card->addWidget(m_formatsHint);
    card->addWidget(m_pick);
    return card;
}

Card* ImportPanel::buildPreviewStep()
{
    auto* card = new Card;
    card->setObjectName(QStringLiteral("importPreviewStep"));
    card->addWidget(m_previewTitle);
    card->addWidget(m_fileLabel);
    card->addWidget(m_fileRows);
    card->addWidget(m_previewRowsTitle);
    card->addWidget(m_previewRows);
    card->contentLayout()->addLayout(buttonRow(m_previewBack, m_next));
    return card;
}

Card* ImportPanel::buildMappingStep()
{
    auto* card = new Card;
    card->setObjectName(QStringLiteral("importMappingStep"));
    card->addWidget(m_mappingTitle);
    card->addWidget(m_mappingHint);
    card->addWidget(m_mapping);
    card->contentLayout()->addLayout(buttonRow(m_mappingBack, m_validate));
    return card;
}

Card* ImportPanel::buildReportStep()
{
    auto* card = new Card;
    card->setObjectName(QStringLiteral("importReportStep"));
    card->addWidget(m_reportTitle);
    card->addWidget(m_report);
    card->addWidget(m_validEmpty);
    card->contentLayout()->addLayout(buttonRow(m_reportBack, m_commit));
    return card;
}

QString ImportPanel::dataset() const
{
    return m_datasets->current();
}

void ImportPanel::chooseDataset(const QString& dataset)
{
    // Dataset changes are ignored while busy. After a switch, the mapping step still holds the old
    // fields until the next file goes through showTable.
    if (m_busy)
        return;
    m_datasets->setCurrent(dataset);
    goTo(Step::Choose);
}

void ImportPanel::pickFile()
{
    if (m_busy)
        return;
    FilePicker::openSpreadsheet(
        this, t(QStringLiteral("io.pick")), [this, guard = QPointer<ImportPanel>(this)](const QString& path) {
            // A cancelled dialog, a panel deleted in the meantime, or a task started meanwhile all
            // mean nothing is read.
            if (guard && !path.isEmpty() && !m_busy)
                readFile(path);
        });
}

void ImportPanel::readFile(const QString& path)
{
    // Reading a file cannot be stopped. Only the pick button stays enabled, and it shows its
    // loading state.
    startWork(m_pick, false);
    const QString fileName = QFileInfo(path).fileName();
    whenFinished(
        this, QtConcurrent::run([path] { return readSpreadsheetFile(path); }),
        [this, fileName](const SpreadsheetTable& table) {
            endWork();
            // No headers counts as an unreadable file, and headers without rows as an empty one.
            // In both cases the current step stays as it was.
            if (table.headers.isEmpty())
                showImportError(t(QStringLiteral("io.fileReadError")));
            else if (table.rows.isEmpty())
                showImportError(t(QStringLiteral("io.empty")));
            else
                showTable(fileName, table);
            emit workFinished();
        },
        [this](const std::exception_ptr& failure) {
            qCWarning(lcImport) << "Import file not read:" << describeFailure(failure);
            endWork();
            showImportError(errorMessage(failure, t(QStringLiteral("io.fileReadError"))));
            emit workFinished();
        });
}

void ImportPanel::showTable(const QString& fileName, const SpreadsheetTable& table)
{
    m_fileName = fileName;
    m_table = table;
    // A new file drops any earlier validation, so commit cannot use rows that were checked against
    // another table.
    m_validation = {};
    // autoMap proposes a column for each field from the header names, and the mapping step starts
    // from that proposal.
    const ImportFields::ColumnMapping mapping = ImportService::autoMap(dataset(), table.headers);
    m_mapping->showFields(dataset(), table.headers, mapping);
    renderTexts();
    goTo(Step::Preview);
}

void ImportPanel::validate()
{
    if (m_busy)
        return;
    const QString chosen = dataset();
    const ImportFields::ColumnMapping mapping = m_mapping->mapping();
    // Required fields are checked here, before any service work starts. Only "identifier" gets a
    // translated name; other missing fields appear as their raw keys, joined with commas.
    const QStringList missing = ImportService::missingRequiredFields(chosen, mapping);
    if (!missing.isEmpty()) {
        QStringList shown;
        for (const QString& field : missing)
            shown.append(field == QStringLiteral("identifier") ? t(QStringLiteral("io.f.identifier")) : field);
        showImportError(t(
            QStringLiteral("io.unmappedRequired"), { { QStringLiteral("fields"), shown.join(QStringLiteral(", ")) } }));
        return;
    }
    startWork(m_validate, true);
    // The dataset, table, mapping and run state are captured as copies, so the service works on a
    // snapshot. The shared run state lives as long as any callback still holds it.
    std::shared_ptr<ImportRunState> run = m_run;
    const SpreadsheetTable table = m_table;
    whenFinished(
        this, m_services.call([chosen, table, mapping, run](ServiceSet& services) {
            return services.imports->validateImport(
                chosen, table, mapping, [run](qsizetype done, qsizetype total) { return run->advance(done, total); });
        }),
        [this](const ImportValidation& validation) {
            endWork();
            m_validation = validation;
            m_report->showReport(validation);
            renderTexts();
            goTo(Step::Report);
            emit workFinished();
        },
        [this, run](const std::exception_ptr& failure) {
            endWork();
            // A stop asked for by the user is no failure: the mapping stays as it was.
            if (!run->stopRequested) {
                qCWarning(lcImport) << "Import not validated:" << describeFailure(failure);
                showImportError(errorMessage(failure, t(QStringLiteral("io.validateFail"))));
            }
            emit workFinished();
        });
}

void ImportPanel::confirmCommit()
{
    // With no valid rows there is nothing to commit; goTo hides the commit button in that case
    // too.
    if (m_busy || m_validation.valid.isEmpty())
        return;
    const qsizetype count = m_validation.valid.size();
    confirmAction({ t(QStringLiteral("io.commitTitle")),
                      t(QStringLiteral("io.commitMsg"), { { QStringLiteral("count"), count } }),
                      t(QStringLiteral("io.commit")), {}, false },
        [this, guard = QPointer<ImportPanel>(this)](bool confirmed) {
            // The confirmation can arrive after the panel is gone, so the guard is checked before
            // committing.
            if (confirmed && guard)
                commit();
        });
}

void ImportPanel::commit()
{
    if (m_busy)
        return;
    startWork(m_commit, true);
    std::shared_ptr<ImportRunState> run = m_run;
    // The report is copied, so the commit writes exactly the rows validated before it started.
    const ImportValidation validation = m_validation;
    whenFinished(
        this, m_services.call([validation, run](ServiceSet& services) {
            return services.imports->commitImport(
                validation, [run](qsizetype done, qsizetype total) { return run->advance(done, total); });
        }),
        [this](const ImportCommitResult& result) {
            endWork();
            showCommitResult(result);
            emit workFinished();
        },
        [this](const std::exception_ptr& failure) {
            // The committer reports row failures itself; this is the lock or the owner gate.
            qCWarning(lcImport) << "Import not committed:" << describeFailure(failure);
            endWork();
            showImportError(
                errorMessage(failure, t(QStringLiteral("io.commitFail"), { { QStringLiteral("count"), 0 } })));
            emit workFinished();
        });
}

void ImportPanel::showCommitResult(const ImportCommitResult& result)
{
    const QVariantMap count { { QStringLiteral("count"), result.count } };
    // "done" and "stopped" give notices with the written count. Any other status is treated as a
    // failure at result.failedRow and is logged with its cause.
    if (result.status == QStringLiteral("done")) {
        notify({ t(QStringLiteral("message076")), t(QStringLiteral("io.commitDone"), count) }, {});
    } else if (result.status == QStringLiteral("stopped")) {
        notify({ t(QStringLiteral("message076")), t(QStringLiteral("io.commitStopped"), count) }, {});
    } else {
        qCWarning(lcImport) << "Import stopped at row" << result.failedRow << "by" << result.failure;
        showImportError(t(QStringLiteral("io.commitFail"), count));
    }
    // Written rows stay written: the same report committed again would write them twice.
    m_validation = {};
    goTo(Step::Choose);
}

void ImportPanel::goTo(Step step)
{
    m_step = step;
    m_chooseCard->setVisible(step == Step::Choose);
    m_previewCard->setVisible(step == Step::Preview);
    m_mappingCard->setVisible(step == Step::Mapping);
    m_reportCard->setVisible(step == Step::Report);
    // Whether commit or the empty note shows is recomputed on every step change, so clearing
    // m_validation before goTo hides commit.
    const bool nothingValid = m_validation.valid.isEmpty();
    m_validEmpty->setVisible(nothingValid);
    m_commit->setVisible(!nothingValid);
}

void ImportPanel::startWork(Button* button, bool stoppable)
{
    m_busy = true;
    m_run = std::make_shared<ImportRunState>();
    m_busyButton = button;
    button->setLoading(true);
    // Only the working button stays enabled. For example, during validation only m_validate can
    // still be pressed, and it shows its loading state.
    for (Button* other : { m_pick, m_previewBack, m_next, m_mappingBack, m_validate, m_reportBack, m_commit })
        other->setEnabled(other == button);
    m_datasets->setEnabled(false);
    m_mapping->setEnabled(false);
    // The bar restarts at 0 of 0, and the text stays blank until a total arrives.
    m_progress->setProgress(0, 0);
    m_progressText->clear();
    // Stop only appears for validation and commit; file reading passes false.
    m_stop->setVisible(stoppable);
    m_stop->setEnabled(stoppable);
    m_progressRow->show();
    m_progressTimer->start();
}

void ImportPanel::endWork()
{
    m_busy = false;
    m_progressTimer->stop();
    m_progressRow->hide();
    // m_busyButton is checked before use, so endWork does nothing to a button when no task set
    // one.
    if (m_busyButton)
        m_busyButton->setLoading(false);
    m_busyButton = nullptr;
    // Every step button is re-enabled, whether or not it was enabled before startWork. The stop
    // button is hidden along with the progress row.
    for (Button* button : { m_pick, m_previewBack, m_next, m_mappingBack, m_validate, m_reportBack, m_commit })
        button->setEnabled(true);
    m_datasets->setEnabled(true);
    m_mapping->setEnabled(true);
}

void ImportPanel::updateProgress()
{
    // Before the first task there is no run state to read.
    if (!m_run)
        return;
    const qsizetype done = m_run->done;
    const qsizetype total = m_run->total;
    m_progress->setProgress(done, total);
    // For example, 40 done of 120 reads "40 / 120"; a total of 0 leaves the text empty.
    m_progressText->setText(
        total > 0 ? QString::number(done) + QStringLiteral(" / ") + QString::number(total) : QString());
}

QString ImportPanel::fileNameText() const
{
    return m_fileLabel->text();
}

QString ImportPanel::fileRowsText() const
{
    return m_fileRows->text();
}

QStringList ImportPanel::previewLines() const
{
    // The preview is rebuilt from m_table each time, limited to previewCount rows.
    return SheetRows::tablePreview(m_table, previewCount);
}

bool ImportPanel::showsValidEmpty() const
{
    // This is true only while the report card shows the empty note, whether or not the panel
    // itself is on screen.
    return m_validEmpty->isVisibleTo(this);
}

void ImportPanel::renderTexts()
{
    m_fileLabel->setText(m_fileName);
    // For example, 120 rows under 5 headers fill rows=120 and cols=5 into the translated text.
    m_fileRows->setText(t(QStringLiteral("io.fileRows"),
        { { QStringLiteral("rows"), m_table.rows.size() }, { QStringLiteral("cols"), m_table.headers.size() } }));
    m_previewRows->setText(previewLines().join(QLatin1Char('\n')));
}

void ImportPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ImportPanel::retranslate()
{
    m_importHint->setText(t(QStringLiteral("io.importHint")));
    m_formatsHint->setText(t(QStringLiteral("io.formatsHint")));
    m_pick->setTitle(t(QStringLiteral("io.pick")));
    m_previewTitle->setText(t(QStringLiteral("io.preview")));
    m_previewRowsTitle->setText(t(QStringLiteral("io.previewRows")));
    m_previewBack->setTitle(t(QStringLiteral("io.back")));
    m_next->setTitle(t(QStringLiteral("io.next")));
    m_mappingTitle->setText(t(QStringLiteral("io.mapping")));
    m_mappingHint->setText(t(QStringLiteral("io.mappingHint")));
    m_mappingBack->setTitle(t(QStringLiteral("io.back")));
    m_validate->setTitle(t(QStringLiteral("io.validate")));
    m_reportTitle->setText(t(QStringLiteral("io.report")));
    m_validEmpty->setText(t(QStringLiteral("io.validEmpty")));
    m_reportBack->setTitle(t(QStringLiteral("io.back")));
    m_commit->setTitle(t(QStringLiteral("io.commit")));
    m_stop->setTitle(t(QStringLiteral("io.stop")));
    // renderTexts runs again because the row and column count text is translated.
    renderTexts();
}
