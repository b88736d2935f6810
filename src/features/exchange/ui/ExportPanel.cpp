/*
 * Runs one export at a time. A click builds the chosen dataset into a table through the protected
 * services; an empty table ends with a notice. Otherwise the user picks a save path, and the bytes
 * are encoded and written on a worker thread. m_running is set at the start and cleared only
 * through finish(), which also emits exportFinished. While it is set, further clicks on the
 * button, the dataset chips or the format buttons change nothing.
 */
#include "features/exchange/ui/ExportPanel.h"

#include "app/AppError.h"
#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "exchange/CsvFormat.h"
#include "exchange/ExchangeFiles.h"
#include "exchange/ExportService.h"
#include "exchange/XlsxWriter.h"
#include "features/exchange/ui/ChoiceChips.h"
#include "services/ProtectedServices.h"
#include "shell/FilePicker.h"
#include "shell/kit/Button.h"
#include "shell/kit/Card.h"
#include "shell/kit/ChoiceButtons.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcExport, "tillvane.export")

namespace {

const QString csvFormat = QStringLiteral("csv");
const QString xlsxFormat = QStringLiteral("xlsx");

// The label key is "io.d." followed by the dataset id, so "products" becomes "io.d.products".
QString datasetLabel(const QString& dataset)
{
    return t(QStringLiteral("io.d.") + dataset);
}

} // namespace

ExportPanel::ExportPanel(ProtectedServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_hint(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_datasets(new ChoiceChips)
    , m_formats(new ChoiceButtons)
    , m_export(new Button(QString(), Button::Variant::Primary))
{
    setObjectName(QStringLiteral("exportPanel"));
    m_export->setObjectName(QStringLiteral("exportNow"));
    // Each label is a lambda that captures its dataset, so ChoiceChips can translate it again
    // after a language change.
    for (const QString& dataset : ExportService::datasets())
        m_datasets->addChoice(
            dataset, [dataset] { return datasetLabel(dataset); }, QStringLiteral("exportDataset_"));
    // m_current becomes "products" even if ExportService offers no such dataset; in that case no
    // chip shows as checked.
    m_datasets->setCurrent(QStringLiteral("products"));
    m_formats->addChoice(csvFormat, QStringLiteral("io.format.csv"));
    m_formats->addChoice(xlsxFormat, QStringLiteral("io.format.xlsx"));
    m_formats->setCurrent(csvFormat);

    auto* card = new Card;
    card->addWidget(m_hint);
    card->addWidget(m_datasets);
    card->addWidget(m_formats);
    card->addWidget(m_export);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    layout->addStretch(1);

    // The selection only moves while no export runs, so the chips always show the dataset and
    // format being exported.
    connect(m_datasets, &ChoiceChips::chosen, this, [this](const QString& dataset) {
        if (!m_running)
            m_datasets->setCurrent(dataset);
    });
    connect(m_formats, &ChoiceButtons::chosen, this, [this](const QString& format) {
        if (!m_running)
            m_formats->setCurrent(format);
    });
    connect(m_export, &QAbstractButton::clicked, this, &ExportPanel::startExport);
    retranslate();
}

void ExportPanel::startExport()
{
    // A second click during a running export is ignored; the button also shows its loading state.
    if (m_running)
        return;
    setRunning(true);
    // The dataset and format are read once and captured by value, so the whole run uses these two.
    const QString dataset = m_datasets->current();
    const QString format = m_formats->current();
    whenFinished(
        this, m_services.call([dataset](ServiceSet& services) { return services.exports->build(dataset); }),
        [this, dataset, format](const SpreadsheetTable& table) {
            // With no rows there is nothing to save, so no file dialog opens, and the run still
            // ends through finish().
            if (table.rows.isEmpty()) {
                notify({ t(QStringLiteral("message020")), t(QStringLiteral("io.exportEmpty")) }, {});
                finish();
                return;
            }
            saveTable(dataset, format, table);
        },
        [this](const std::exception_ptr& failure) {
            qCWarning(lcExport) << "Export failed:" << describeFailure(failure);
            notify({ t(QStringLiteral("message020")), errorMessage(failure, t(QStringLiteral("io.exportFail"))) }, {});
            finish();
        });
}

void ExportPanel::saveTable(const QString& dataset, const QString& format, const SpreadsheetTable& table)
{
    // Any format other than csv gets the Excel filter.
    const QString filter = format == csvFormat ? QStringLiteral("CSV (*.csv)") : QStringLiteral("Excel (*.xlsx)");
    FilePicker::saveFile(this, t(QStringLiteral("io.exportNow")), ExchangeFiles::exportFilename(dataset, format),
        filter, [this, format, table, guard = QPointer<ExportPanel>(this)](const QString& path) {
            if (!guard)
                return;
            // An empty path means the dialog was cancelled. The run ends quietly, with no notice.
            if (path.isEmpty()) {
                finish();
                return;
            }
            // A workbook of the whole sales history takes seconds: written away from the window.
            QFuture<void> writing = QtConcurrent::run([format, table, path] {
                const QByteArray bytes
                    = format == csvFormat ? CsvFormat::fileBytes(table) : XlsxWriter::toXlsxBytes(table);
                // A failed write becomes an AppError carrying the io.exportFail key, which the
                // failure branch below turns into text through errorMessage.
                if (!FilePicker::writeWhole(path, bytes))
                    throw AppError(QStringLiteral("io.exportFail"));
            });
            // Both branches run back on the panel through whenFinished, and each one ends the run
            // with finish().
            whenFinished(
                this, writing,
                [this] {
                    notify({ t(QStringLiteral("message076")), t(QStringLiteral("io.exportDone")) }, {});
                    finish();
                },
                [this](const std::exception_ptr& failure) {
                    qCWarning(lcExport) << "Export file not written:" << describeFailure(failure);
                    notify(
                        { t(QStringLiteral("message020")), errorMessage(failure, t(QStringLiteral("io.exportFail"))) },
                        {});
                    finish();
                });
        });
}

void ExportPanel::finish()
{
    setRunning(false);
    emit exportFinished();
}

void ExportPanel::setRunning(bool running)
{
    // The button's loading state is the only visible sign of a run; the chips stay enabled, and
    // m_running makes their clicks ineffective.
    m_running = running;
    m_export->setLoading(running);
}

void ExportPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// Only the hint and the button text are set here. The dataset chips retranslate themselves through
// their stored label lambdas.
void ExportPanel::retranslate()
{
    m_hint->setText(t(QStringLiteral("io.exportHint")));
    m_export->setTitle(t(QStringLiteral("io.exportNow")));
}
