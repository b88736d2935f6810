/*
 * Runs the backup screen's actions: full export, catalogue-only export, and import through two
 * buttons that share one handler. Each action sets m_busy, which disables every button, and every
 * success, cancel and failure path ends in finish() or fail(), which clear it and emit
 * actionFinished. Service work goes through m_services.call and file reading and writing through
 * QtConcurrent, with results delivered to whenFinished callbacks bound to this widget. Picker and
 * confirmation callbacks carry a QPointer guard because the screen may be gone by the time they
 * run.
 */
#include "features/backup/ui/BackupScreen.h"

#include "app/Clock.h"
#include "app/CodeError.h"
#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "exchange/BackupLimits.h"
#include "exchange/BackupService.h"
#include "exchange/CatalogBackupService.h"
#include "exchange/FullBackupFormat.h"
#include "features/backup/ui/BackupMessages.h"
#include "features/backup/ui/CatalogSelectionDialog.h"
#include "features/products/services/ProductsRepository.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "shell/FilePicker.h"
#include "shell/kit/Button.h"
#include "shell/kit/Card.h"
#include "shell/kit/ContentWidthLimit.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/kit/VerticalScrollArea.h"
#include "shell/navigation/DialogHost.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcBackupScreen, "tillvane.backup.screen")

namespace {

// The picked file as a JSON object: too large or not a JSON object fails before any parsing.
QJsonObject readBackupFile(const QString& path)
{
    // The size is checked from the path before opening, so an oversized file is refused without
    // being read; the decoded length is then checked against the same limit.
    const qint64 limit = BackupLimits {}.maxTextLength;
    QFile file(path);
    if (file.size() > limit)
        throw CodeError(QStringLiteral("backup_too_large"));
    if (!file.open(QIODevice::ReadOnly))
        throw CodeError(QStringLiteral("backup_read_failed"), path);
    const QString text = QString::fromUtf8(file.readAll());
    if (text.size() > limit)
        throw CodeError(QStringLiteral("backup_too_large"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Valid JSON that is not an object, such as an array, is also refused as invalid.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw CodeError(QStringLiteral("backup_invalid"));
    return document.object();
}

} // namespace

BackupScreen::BackupScreen(ProtectedServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_description(
          new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_exportTitle(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_importTitle(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_importHint(
          new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_exported(new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::success, ThemedLabel::Placement::Start))
    , m_exportCatalog(new Button(QString(), Button::Variant::Secondary))
    , m_export(new Button(QString(), Button::Variant::Primary))
    , m_import(new Button(QString(), Button::Variant::Primary))
    , m_importJson(new Button(QString(), Button::Variant::Secondary))
{
    setObjectName(QStringLiteral("backupScreen"));
    m_exportCatalog->setObjectName(QStringLiteral("backupExportCatalog"));
    m_export->setObjectName(QStringLiteral("backupExport"));
    m_import->setObjectName(QStringLiteral("backupImport"));
    m_importJson->setObjectName(QStringLiteral("backupImportJson"));
    m_exported->setObjectName(QStringLiteral("backupExported"));
    for (ThemedLabel* label : { m_description, m_importHint, m_exported })
        label->setWordWrap(true);
    // Stays hidden until the first successful export gives it a file name.
    m_exported->hide();

    auto* exportCard = new Card;
    exportCard->addWidget(m_exportTitle);
    exportCard->addWidget(m_export);
    exportCard->addWidget(m_exportCatalog);
    exportCard->addWidget(m_exported);
    auto* importCard = new Card;
    importCard->addWidget(m_importTitle);
    importCard->addWidget(m_importHint);
    importCard->addWidget(m_import);
    importCard->addWidget(m_importJson);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(Theme::Spacing::md, Theme::Spacing::md, Theme::Spacing::md, Theme::Spacing::md);
    column->setSpacing(Theme::Spacing::md);
    column->addWidget(m_description);
    column->addWidget(exportCard);
    column->addWidget(importCard);
    column->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Caps the content width at the form column plus the page margin on both sides.
    new ContentWidthLimit(this, layout, Theme::ContentColumn::form.width + 2 * Theme::Spacing::md, 0);
    layout->addWidget(new VerticalScrollArea(page));

    connect(m_export, &QAbstractButton::clicked, this, &BackupScreen::exportFull);
    connect(m_exportCatalog, &QAbstractButton::clicked, this, &BackupScreen::exportCatalog);
    connect(m_import, &QAbstractButton::clicked, this, &BackupScreen::importFile);
    // Both import buttons run the same handler, and the kind field of the chosen file decides how
    // it is restored.
    connect(m_importJson, &QAbstractButton::clicked, this, &BackupScreen::importFile);
    retranslate();
}

void BackupScreen::exportFull()
{
    // Clicks are ignored while busy, so two backup actions never run at once.
    if (m_busy)
        return;
    setBusy(true);
    whenFinished(
        this, m_services.call([](ServiceSet& services) {
            // Reaching the products first checks that the owner may read the data at all.
            services.products->getAllProducts();
            // Returns the encoded text together with the warnings array, which lists the products
            // whose photo was left out.
            const QJsonObject document = services.backup->createFullBackup();
            return std::make_pair(
                FullBackupFormat::toText(document), document.value(QStringLiteral("warnings")).toArray());
        }),
        [this](const std::pair<QString, QJsonArray>& made) {
            // The suggested name carries the current millisecond clock, so repeated exports get
            // different names.
            saveText(made.first,
                QStringLiteral("Tillvane-full-") + QString::number(Clock::nowMs()) + QStringLiteral(".json"),
                t(QStringLiteral("backup.fullTitle")), made.second);
        },
        [this](const std::exception_ptr& failure) { fail(t(QStringLiteral("backup.fullTitle")), failure); });
}

void BackupScreen::exportCatalog()
{
    if (m_busy)
        return;
    setBusy(true);
    whenFinished(
        this, m_services.call([](ServiceSet& services) {
            const QJsonObject document = services.catalogBackup->createCatalogBackup();
            return std::make_pair(
                CatalogBackupService::catalogText(document), document.value(QStringLiteral("warnings")).toArray());
        }),
        [this](const std::pair<QString, QJsonArray>& made) {
            saveText(made.first, CatalogBackupService::catalogFileName(Clock::now().toLocalTime()),
                t(QStringLiteral("message221")), made.second);
        },
        [this](const std::exception_ptr& failure) {
            // An empty catalogue is reported as a notice and ends the action normally. Every other
            // failure reaches fail(), including exceptions other than CodeError, which catch (...)
            // lets through.
            try {
                std::rethrow_exception(failure);
            } catch (const CodeError& error) {
                if (error.code() == QLatin1String("backup_empty")) {
                    notify({ t(QStringLiteral("message020")), t(QStringLiteral("backup.empty")) }, {});
                    finish();
                    return;
                }
            } catch (...) {
            }
            fail(t(QStringLiteral("message020")), failure);
        });
}

void BackupScreen::saveText(
    const QString& text, const QString& suggestedName, const QString& title, const QJsonArray& warnings)
{
    FilePicker::saveFile(this, t(QStringLiteral("backup.export")), suggestedName, QStringLiteral("JSON (*.json)"),
        [this, text, title, warnings, guard = QPointer<BackupScreen>(this)](const QString& path) {
            // The picker answers later; if the screen has been destroyed in the meantime, nothing
            // is touched.
            if (!guard)
                return;
            // An empty path means the picker was cancelled.
            if (path.isEmpty()) {
                finish();
                return;
            }
            // Checked against the same limit the import reads with, so a document too large to
            // import again is refused before anything is written.
            if (text.size() > BackupLimits {}.maxTextLength) {
                fail(title, std::make_exception_ptr(CodeError(QStringLiteral("backup_too_large"))));
                return;
            }
            // A large shop's document takes seconds to encode and write: away from the window.
            QFuture<void> writing = QtConcurrent::run([text, path] {
                // Text and path are captured by value, so the worker holds its own copies while
                // the window stays responsive.
                if (!FilePicker::writeWhole(path, text.toUtf8()))
                    throw CodeError(QStringLiteral("backup_write_failed"), path);
            });
            whenFinished(
                this, writing,
                [this, path, title, warnings] {
                    m_lastExported = QFileInfo(path).fileName();
                    // Retranslating puts the new file name into the exported label before the
                    // label is shown.
                    retranslate();
                    m_exported->show();
                    notify({ title,
                               BackupMessages::withPhotosOmitted(
                                   t(QStringLiteral("backup.exported"), { { QStringLiteral("file"), m_lastExported } }),
                                   warnings) },
                        {});
                    finish();
                },
                [this, title](const std::exception_ptr& failure) { fail(title, failure); });
        });
}

void BackupScreen::importFile()
{
    if (m_busy)
        return;
    setBusy(true);
    FilePicker::openBackup(
        this, t(QStringLiteral("backup.import")), [this, guard = QPointer<BackupScreen>(this)](const QString& path) {
            if (!guard)
                return;
            if (path.isEmpty()) {
                finish();
                return;
            }
            // Reading and parsing run on a worker thread, and the CodeErrors thrown by
            // readBackupFile arrive at the failure callback.
            QFuture<QJsonObject> reading = QtConcurrent::run([path] { return readBackupFile(path); });
            whenFinished(
                this, reading,
                [this](const QJsonObject& object) {
                    // Only an object whose kind is exactly "full-backup" is treated as a full
                    // backup; anything else is inspected as a catalogue backup.
                    const bool full = object.value(QStringLiteral("kind")).toString() == QLatin1String("full-backup");
                    if (full) {
                        whenFinished(
                            this, m_services.call([object](ServiceSet& services) {
                                // Parsing and validation both run inside the service call, so if
                                // either fails the action goes to fail() before any confirmation
                                // is shown.
                                return BackupService::validateFullBackup(services.backup->parseFullBackup(object));
                            }),
                            [this](const QJsonObject& document) { restoreFull(document); },
                            [this](
                                const std::exception_ptr& failure) { fail(t(QStringLiteral("message020")), failure); });
                        return;
                    }
                    whenFinished(
                        this, m_services.call([object](ServiceSet& services) {
                            return services.catalogBackup->inspectCatalogBackup(object);
                        }),
                        [this](const QJsonObject& inspection) { openSelection(inspection); },
                        [this](const std::exception_ptr& failure) { fail(t(QStringLiteral("message020")), failure); });
                },
                [this](const std::exception_ptr& failure) { fail(t(QStringLiteral("message020")), failure); });
        });
}

void BackupScreen::restoreFull(const QJsonObject& document)
{
    ConfirmOptions options;
    options.title = t(QStringLiteral("backup.fullTitle"));
    options.message = BackupMessages::withPhotosOmitted(
        t(QStringLiteral("backup.fullRestoreHint")), document.value(QStringLiteral("warnings")).toArray());
    options.confirmText = t(QStringLiteral("backup.import"));
    // The screen stays busy while the confirmation is open; declining ends the action without
    // changing any data.
    confirmAction(options, [this, document, guard = QPointer<BackupScreen>(this)](bool confirmed) {
        if (!guard)
            return;
        if (!confirmed) {
            finish();
            return;
        }
        whenFinished(
            this,
            m_services.call([document](ServiceSet& services) { services.backup->restoreFullBackup(document, true); }),
            [this] {
                // On success the user is told to restart; the screen does not refresh itself.
                notify({ t(QStringLiteral("backup.fullTitle")), t(QStringLiteral("backup.restart")) }, {});
                finish();
            },
            [this](const std::exception_ptr& failure) { fail(t(QStringLiteral("message020")), failure); });
    });
}

void BackupScreen::openSelection(const QJsonObject& inspection)
{
    // Any earlier dialog is scheduled for deletion before its replacement is created.
    if (m_selection)
        m_selection->deleteLater();
    m_selection = new CatalogSelectionDialog(m_services, window(), inspection);
    // The action stays busy for the dialog's whole life and finishes only when the dialog closes.
    connect(m_selection, &CatalogSelectionDialog::closed, this, [this] {
        if (m_selection)
            m_selection->deleteLater();
        finish();
    });
    m_selection->open();
}

// Fills the selection dialog with fixed sample products, one omitted-photo warning and one
// duplicate issue, then shows it mid-run. "done" removes the dialog and clears busy without
// emitting actionFinished.
void BackupScreen::stageForScreenshot(const QString& what)
{
    if (what == QLatin1String("selection")) {
        const char* names[] = { "Couscous moyen 1 kg", "Huile de tournesol 5 L", "Lait UHT 1 L", "Thé vert 250 g",
            "Café moulu 250 g", "Sucre 1 kg" };
        QJsonArray products;
        for (const char* name : names)
            products.append(QJsonObject { { QStringLiteral("name"), QString::fromUtf8(name) } });
        const QJsonObject inspection {
            { QStringLiteral("document"),
                QJsonObject { { QStringLiteral("products"), products },
                    { QStringLiteral("warnings"), QJsonArray { QString::fromUtf8(names[3]) } } } },
            { QStringLiteral("issues"),
                QJsonArray { QJsonObject { { QStringLiteral("name"), QStringLiteral("Semoule fine 1 kg") },
                    { QStringLiteral("message"), QStringLiteral("backup_duplicate") } } } }
        };
        setBusy(true);
        openSelection(inspection);
        m_selection->showAsRunning(4, 3, int(products.size()));
    } else if (what == QLatin1String("done") && m_selection) {
        m_selection->deleteLater();
        m_selection = nullptr;
        setBusy(false);
    }
}

void BackupScreen::fail(const QString& title, const std::exception_ptr& failure)
{
    // Every failure is logged, even when no message is shown.
    qCWarning(lcBackupScreen) << "Backup action failed:" << describeFailure(failure);
    const QString text = BackupMessages::failureText(failure);
    // A cancelled action produces empty text and shows no notice.
    if (!text.isEmpty())
        notify({ title, text }, {});
    finish();
}

void BackupScreen::setBusy(bool busy)
{
    // All four buttons are toggled together, matching the single m_busy guard that each action
    // checks.
    m_busy = busy;
    for (Button* button : { m_exportCatalog, m_export, m_import, m_importJson })
        button->setEnabled(!busy);
}

void BackupScreen::finish()
{
    setBusy(false);
    // This is the shared end of every action path, so listeners learn when the screen is idle
    // again.
    emit actionFinished();
}

void BackupScreen::changeEvent(QEvent* event)
{
    // The base handler runs first; only a language change triggers retranslation.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void BackupScreen::retranslate()
{
    m_description->setText(t(QStringLiteral("backup.fullDesc")));
    m_exportTitle->setText(t(QStringLiteral("backup.fullTitle")));
    m_importTitle->setText(t(QStringLiteral("backup.import")));
    m_importHint->setText(t(QStringLiteral("backup.importHint")));
    m_export->setTitle(t(QStringLiteral("backup.export")));
    m_exportCatalog->setTitle(t(QStringLiteral("backup.catalogOnly")));
    m_import->setTitle(t(QStringLiteral("backup.import")));
    m_importJson->setTitle(t(QStringLiteral("backup.importJsonFile")));
    // Uses m_lastExported, which stays empty until the first export.
    m_exported->setText(t(QStringLiteral("backup.exported"), { { QStringLiteral("file"), m_lastExported } }));
}
