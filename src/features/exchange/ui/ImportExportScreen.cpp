/*
 * Shows the export and import panels below a two-way mode choice, inside a scrolling,
 * width-limited page. showMode makes one panel visible and refuses to switch while either panel is
 * working. Two invokable hooks let a screenshot tour wait until both panels are idle and stage a
 * named state. For the import states, the import panel is fed a built-in sample table.
 */
#include "features/exchange/ui/ImportExportScreen.h"

#include "features/exchange/ui/ExportPanel.h"
#include "features/exchange/ui/ImportPanel.h"
#include "features/exchange/ui/ImportTourSample.h"
#include "shell/kit/ChoiceButtons.h"
#include "shell/kit/ContentWidthLimit.h"
#include "shell/kit/VerticalScrollArea.h"
#include "shell/theme/Theme.h"

#include <QVBoxLayout>

namespace {
const QString exportMode = QStringLiteral("export");
const QString importMode = QStringLiteral("import");
} // namespace

ImportExportScreen::ImportExportScreen(ProtectedServices& services, QWidget* parent)
    : QWidget(parent)
    , m_modes(new ChoiceButtons)
    , m_export(new ExportPanel(services))
    , m_import(new ImportPanel(services))
{
    setObjectName(QStringLiteral("importExportScreen"));
    m_modes->addChoice(exportMode, QStringLiteral("io.mode.export"));
    m_modes->addChoice(importMode, QStringLiteral("io.mode.import"));

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(Theme::Spacing::md, Theme::Spacing::md, Theme::Spacing::md, Theme::Spacing::md);
    column->setSpacing(Theme::Spacing::md);
    column->addWidget(m_modes);
    // Only the current mode is shown, so the page is as tall as that mode alone.
    column->addWidget(m_export);
    column->addWidget(m_import);
    column->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The width limit is the form column plus md on each side, matching the page margins set
    // above.
    new ContentWidthLimit(this, layout, Theme::ContentColumn::form.width + 2 * Theme::Spacing::md, 0);
    layout->addWidget(new VerticalScrollArea(page));

    connect(m_modes, &ChoiceButtons::chosen, this, &ImportExportScreen::showMode);
    // The screen opens in export mode.
    showMode(exportMode);
}

void ImportExportScreen::showMode(const QString& mode)
{
    // A running export or import keeps its mode until it ends.
    if (m_export->isRunning() || m_import->isBusy())
        return;
    m_modes->setCurrent(mode);
    m_export->setVisible(mode == exportMode);
    m_import->setVisible(mode == importMode);
}

bool ImportExportScreen::isReadyForScreenshot() const
{
    return !m_export->isRunning() && !m_import->isBusy();
}

void ImportExportScreen::stageForScreenshot(const QString& what)
{
    // "done" resets import to its first step and returns to export mode, leaving the screen as it
    // first opens.
    if (what == QLatin1String("done")) {
        m_import->goTo(ImportPanel::Step::Choose);
        showMode(exportMode);
        return;
    }
    if (what == QLatin1String("export")) {
        showMode(exportMode);
        return;
    }
    // Every other name switches to import mode.
    showMode(importMode);
    if (what == QLatin1String("choose")) {
        m_import->goTo(ImportPanel::Step::Choose);
        return;
    }
    // "preview", "mapping", "report" and any unknown name load the sample; showTable lands on the
    // Preview step.
    m_import->showTable(ImportTourSample::fileName(), ImportTourSample::table());
    // "report" runs a real validation through the services, so the report appears later.
    // isReadyForScreenshot turns true again once that validation ends.
    if (what == QLatin1String("mapping"))
        m_import->goTo(ImportPanel::Step::Mapping);
    else if (what == QLatin1String("report"))
        m_import->validate();
}
