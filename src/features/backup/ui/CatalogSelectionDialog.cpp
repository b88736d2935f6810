/*
 * Shows a modal with one checkbox per product of an inspected catalogue backup and one caption
 * label per issue, then writes the checked products through the catalogue restorer. Append or
 * replace asks for confirmation first. It then builds a trimmed document of the checked products
 * and their categories and runs the restore through the service call. Progress comes back through
 * queued calls guarded by QPointer. A shared atomic flag, made fresh for each run and dropped when
 * idle, carries the stop request to the restorer. m_busy drives every control's enabled state and
 * blocks closing.
 */
#include "features/backup/ui/CatalogSelectionDialog.h"

#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "exchange/CatalogBackupService.h"
#include "exchange/CatalogImportError.h"
#include "features/backup/ui/BackupMessages.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "shell/kit/Button.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPointer>
#include <QProgressBar>
#include <QSet>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCatalogSelection, "tillvane.backup.selection")

namespace {

// Any string under "image" gets the photo mark. A missing or non-string value gets the package
// mark.
QString productMark(const QJsonObject& product)
{
    // A photo or a package, so the photos that come along are seen at a glance.
    return product.value(QStringLiteral("image")).isString() ? QStringLiteral("🖼 ") : QStringLiteral("📦 ");
}

} // namespace

CatalogSelectionDialog::CatalogSelectionDialog(
    ProtectedServices& services, QWidget* host, const QJsonObject& inspection)
    : Modal(host)
    , m_services(services)
    , m_document(inspection.value(QStringLiteral("document")).toObject())
    , m_products(m_document.value(QStringLiteral("products")).toArray())
    , m_issues(inspection.value(QStringLiteral("issues")).toArray())
    , m_title(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_hint(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_selectAll(new Button(QString(), Button::Variant::Ghost))
    , m_progressLabel(
          new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_progress(new QProgressBar)
    , m_stop(new Button(QString(), Button::Variant::Secondary))
    , m_append(new Button(QString(), Button::Variant::Primary))
    , m_replace(new Button(QString(), Button::Variant::Danger))
{
    setObjectName(QStringLiteral("catalogSelectionDialog"));
    setMaximumBoxWidth(maxWidth);
    m_selectAll->setObjectName(QStringLiteral("selectionSelectAll"));
    m_stop->setObjectName(QStringLiteral("selectionStop"));
    m_append->setObjectName(QStringLiteral("selectionImport"));
    m_replace->setObjectName(QStringLiteral("selectionReplace"));
    m_hint->setWordWrap(true);
    m_progress->setTextVisible(false);
    // A one-step range at zero shows an empty bar until showProgress sets the real total.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_title);
    layout->addWidget(m_hint);
    layout->addWidget(m_selectAll, 0, Qt::AlignLeading);
    // Boxes are appended in the order of m_products, so index i of m_boxes is product i in
    // selectedDocument. Every product starts checked.
    for (const QJsonValue& value : std::as_const(m_products)) {
        const QJsonObject product = value.toObject();
        auto* box = new QCheckBox(productMark(product) + product.value(QStringLiteral("name")).toString());
        box->setChecked(true);
        // Each toggle refreshes the enabled states and the selected count shown in the import
        // button's title.
        connect(box, &QCheckBox::toggled, this, &CatalogSelectionDialog::updateButtons);
        m_boxes.append(box);
        layout->addWidget(box);
    }
    // Only placeholders are made here. retranslate fills them by the same index into m_issues.
    for (qsizetype i = 0; i < m_issues.size(); ++i) {
        auto* label = new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::danger, ThemedLabel::Placement::Start);
        label->setWordWrap(true);
        m_issueLabels.append(label);
        layout->addWidget(label);
    }
    layout->addWidget(m_progressLabel);
    layout->addWidget(m_progress);
    layout->addWidget(m_stop);
    auto* actions = new QHBoxLayout;
    actions->addWidget(m_replace);
    actions->addWidget(m_append);
    layout->addLayout(actions);
    setContent(content);

    connect(m_selectAll, &QAbstractButton::clicked, this, &CatalogSelectionDialog::toggleAll);
    connect(m_append, &QAbstractButton::clicked, this, [this] { start(QStringLiteral("append")); });
    connect(m_replace, &QAbstractButton::clicked, this, [this] { start(QStringLiteral("replace")); });
    // Stop only sets the current run's flag, which the restorer reads through options.cancelled.
    // Between runs m_cancel is null, so the click does nothing.
    connect(m_stop, &QAbstractButton::clicked, this, [this] {
        if (m_cancel)
            m_cancel->store(true);
    });
    // Close requests go through close(), which refuses while a run is busy.
    connect(this, &Modal::closeRequested, this, &CatalogSelectionDialog::close);
    // Hides the progress widgets and sets button states before retranslate fills the texts.
    setBusy(false);
    retranslate();
}

QStringList CatalogSelectionDialog::issueTexts() const
{
    QStringList texts;
    for (const ThemedLabel* label : m_issueLabels)
        texts.append(label->text());
    return texts;
}

// Ignored during a run, so the progress bar and stop button stay reachable until the result
// arrives.
void CatalogSelectionDialog::close()
{
    if (m_busy)
        return;
    hide();
    emit closed();
}

// Sets busy without creating m_cancel or starting a restore. Stop therefore has no effect, and
// close is refused.
void CatalogSelectionDialog::showAsRunning(int processed, int completed, int total)
{
    setBusy(true);
    showProgress({ { QStringLiteral("processed"), processed }, { QStringLiteral("completed"), completed },
        { QStringLiteral("total"), total } });
}

// If every box is checked, all are unchecked. Otherwise all become checked, so 3 of 5 checked
// turns into 5 of 5. Each change fires toggled and refreshes the buttons.
void CatalogSelectionDialog::toggleAll()
{
    const bool all = selectedCount() == m_boxes.size();
    for (QCheckBox* box : std::as_const(m_boxes))
        box->setChecked(!all);
}

void CatalogSelectionDialog::start(const QString& mode)
{
    // Does nothing during a run or with no box checked, matching the disabled buttons.
    const int count = selectedCount();
    if (m_busy || count == 0)
        return;
    const bool replace = mode == QLatin1String("replace");
    ConfirmOptions options;
    options.title = t(QStringLiteral("backup.import"));
    options.message
        = t(replace ? QStringLiteral("backup.replaceSelectedConfirm") : QStringLiteral("backup.appendConfirm"),
            { { QStringLiteral("count"), count } });
    // Replace gets a danger-styled confirmation; append gets a plain one.
    options.danger = replace;
    // The document is taken at click time, so boxes changed while the confirmation is open do not
    // alter what is written.
    const QJsonObject document = selectedDocument();
    // The guard skips the run if the dialog was destroyed while the confirmation was open.
    confirmAction(options, [this, mode, document, guard = QPointer<CatalogSelectionDialog>(this)](bool confirmed) {
        if (guard && confirmed)
            run(mode, document);
    });
}

void CatalogSelectionDialog::run(const QString& mode, const QJsonObject& document)
{
    setBusy(true);
    // A new flag for every run, so a stop pressed in an earlier run does not carry over.
    m_cancel = std::make_shared<std::atomic_bool>(false);
    // Only the total is given here; processed and completed read as 0 from the missing keys.
    showProgress({ { QStringLiteral("total"), document.value(QStringLiteral("products")).toArray().size() } });
    CatalogRestorer::Options options;
    options.mode = mode;
    // The lambda holds its own copy of the shared pointer, so the flag outlives the reset in
    // setBusy(false).
    options.cancelled = [cancel = m_cancel] { return cancel->load(); };
    QPointer<CatalogSelectionDialog> guard(this);
    // The restorer may call this away from the dialog's thread. The queued call posts to the
    // dialog, and the guard is checked again when it runs because the dialog may be gone by then.
    options.onProgress = [guard](const QJsonObject& state) {
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, state] {
                if (guard)
                    guard->showProgress(state);
            },
            Qt::QueuedConnection);
    };
    whenFinished(
        this, m_services.call([document, options](ServiceSet& services) {
            return services.catalogBackup->restorer().restoreCatalogIncrementally(document, {}, options);
        }),
        [this](const QJsonObject& result) {
            showProgress(result);
            setBusy(false);
            tellResult(result);
        },
        [this](const std::exception_ptr& failure) {
            qCWarning(lcCatalogSelection) << "Catalogue import failed:" << describeFailure(failure);
            setBusy(false);
            QString text;
            // Rethrown so the type picks the message. A CatalogImportError whose reason is
            // "conflict" names the product as a conflict, and any other reason names it as failed.
            // Every other exception goes through BackupMessages::failureText.
            try {
                std::rethrow_exception(failure);
            } catch (const CatalogImportError& error) {
                text = t(error.reason() == QLatin1String("conflict") ? QStringLiteral("backup.productConflict")
                                                                     : QStringLiteral("backup.productFailed"),
                    { { QStringLiteral("name"), error.productName() } });
            } catch (...) {
                text = BackupMessages::failureText(failure);
            }
            notify({ t(QStringLiteral("message020")), text }, {});
            // A failed run still signals its end, but the dialog stays open with its selection.
            emit runFinished();
        });
}

void CatalogSelectionDialog::showProgress(const QJsonObject& state)
{
    // Missing keys read as 0.
    const int total = state.value(QStringLiteral("total")).toInt();
    const int processed = state.value(QStringLiteral("processed")).toInt();
    const int completed = state.value(QStringLiteral("completed")).toInt();
    // The label counts completed products, while the bar follows processed ones.
    m_progressLabel->setText(t(QStringLiteral("backup.importProgress"),
        { { QStringLiteral("count"), completed }, { QStringLiteral("total"), total } }));
    // qMax keeps the range non-empty, and the value is clamped to it. With total 0 the bar is 0..1
    // at 0. With total 10 and processed 12 it shows 10.
    m_progress->setRange(0, qMax(total, 1));
    m_progress->setValue(qMin(processed, qMax(total, 1)));
    emit progressed(processed, completed, total);
}

void CatalogSelectionDialog::tellResult(const QJsonObject& result)
{
    const int completed = result.value(QStringLiteral("completed")).toInt();
    const QJsonArray failed = result.value(QStringLiteral("failed")).toArray();
    const bool cancelled = result.value(QStringLiteral("cancelled")).toBool();
    // The headline gives completed and failed counts. A cancelled run adds a line.
    QStringList lines { t(QStringLiteral("backup.importResult"),
        { { QStringLiteral("count"), completed }, { QStringLiteral("failed"), failed.size() } }) };
    if (cancelled)
        lines.append(t(QStringLiteral("backup.importCancelled")));
    // At most shownFailures (20) failures are listed, each as its name and the message keyed by
    // "backup.failure." plus its code.
    for (qsizetype i = 0; i < failed.size() && i < shownFailures; ++i) {
        const QJsonObject failure = failed.at(i).toObject();
        lines.append(failure.value(QStringLiteral("name")).toString() + QStringLiteral(" — ")
            + t(QStringLiteral("backup.failure.") + failure.value(QStringLiteral("code")).toString()));
    }
    notify(
        { t(completed > 0 ? QStringLiteral("backup.import") : QStringLiteral("backup.importNone")), lines.join(u'\n') },
        {});
    emit runFinished();
    // Closes only after a clean, uncancelled run. Otherwise the dialog stays open with its boxes.
    if (failed.isEmpty() && !cancelled)
        close();
}

// Keeps every other field of m_document. Products become the checked ones, and categories keep
// only entries whose name is the category of at least one checked product.
QJsonObject CatalogSelectionDialog::selectedDocument() const
{
    QJsonArray products;
    QSet<QString> named;
    for (qsizetype i = 0; i < m_boxes.size(); ++i) {
        if (!m_boxes.at(i)->isChecked())
            continue;
        const QJsonObject product = m_products.at(i).toObject();
        products.append(product);
        // Products without a category string add an empty name here.
        named.insert(product.value(QStringLiteral("category")).toString());
    }
    QJsonArray categories;
    for (const QJsonValue& category : m_document.value(QStringLiteral("categories")).toArray()) {
        if (named.contains(category.toObject().value(QStringLiteral("name")).toString()))
            categories.append(category);
    }
    QJsonObject document = m_document;
    document.insert(QStringLiteral("products"), products);
    document.insert(QStringLiteral("categories"), categories);
    return document;
}

int CatalogSelectionDialog::selectedCount() const
{
    return int(std::count_if(m_boxes.begin(), m_boxes.end(), [](const QCheckBox* box) { return box->isChecked(); }));
}

void CatalogSelectionDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_progressLabel->setVisible(busy);
    m_progress->setVisible(busy);
    m_stop->setVisible(busy);
    // Dropping the flag when idle makes stop a no-op. A restorer still holding its own copy is
    // unaffected.
    if (!busy)
        m_cancel.reset();
    updateButtons();
}

void CatalogSelectionDialog::updateButtons()
{
    const bool some = selectedCount() > 0;
    m_append->setEnabled(some && !m_busy);
    // Replace is disabled whenever the inspection reported any issue; append depends only on the
    // selection and busy state.
    m_replace->setEnabled(some && !m_busy && m_issues.isEmpty());
    m_selectAll->setEnabled(!m_busy);
    for (QCheckBox* box : std::as_const(m_boxes))
        box->setEnabled(!m_busy);
    // The title carries the live count, so it is rebuilt on every toggle and language change.
    m_append->setTitle(t(QStringLiteral("backup.importSelected"), { { QStringLiteral("count"), selectedCount() } }));
}

void CatalogSelectionDialog::changeEvent(QEvent* event)
{
    // The base handler runs first, then texts are rebuilt only on a language change.
    Modal::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void CatalogSelectionDialog::retranslate()
{
    m_title->setText(t(QStringLiteral("backup.chooseProducts")));
    // The hint is combined with the document's warnings by BackupMessages::withPhotosOmitted.
    m_hint->setText(BackupMessages::withPhotosOmitted(
        t(QStringLiteral("backup.selectionHint")), m_document.value(QStringLiteral("warnings")).toArray()));
    m_selectAll->setTitle(t(QStringLiteral("products.selectAll")));
    m_stop->setTitle(t(QStringLiteral("backup.cancelImport")));
    m_replace->setTitle(t(QStringLiteral("backup.replaceSelected")));
    // Labels were created one per issue in the constructor, so index i always matches m_issues.
    for (qsizetype i = 0; i < m_issueLabels.size(); ++i) {
        const QJsonObject issue = m_issues.at(i).toObject();
        m_issueLabels.at(i)->setText(t(QStringLiteral("backup.invalidProduct"),
                                         { { QStringLiteral("name"), issue.value(QStringLiteral("name")).toString() } })
            + QStringLiteral(" — ") + BackupMessages::issueText(issue.value(QStringLiteral("message")).toString()));
    }
    // Called last so the import button title also follows the new language.
    updateButtons();
}
