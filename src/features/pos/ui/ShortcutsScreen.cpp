/*
 * Lists every till action as a ShortcutRow inside a card, with a reset button and a hint under it.
 * A row's Change button starts the capture overlay. The overlay's reported press is checked in
 * `takePress` against the live shortcut set; a refused press leaves the overlay showing the
 * reason. An accepted press is applied to the live set at once and then saved in the background. A
 * reset loads the saved defaults and applies them. Every change to the live set, from here or
 * elsewhere, redraws all rows through `showCombos`.
 */
#include "features/pos/ui/ShortcutsScreen.h"

#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/pos/services/LivePosShortcuts.h"
#include "features/pos/services/PosShortcutStorage.h"
#include "features/pos/ui/ShortcutCaptureOverlay.h"
#include "features/pos/ui/ShortcutRow.h"
#include "shell/kit/Button.h"
#include "shell/kit/Card.h"
#include "shell/kit/CentredScrollPage.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/ToastHost.h"

#include <QEvent>
#include <QVBoxLayout>

ShortcutsScreen::ShortcutsScreen(KeyValueSettings& settings, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_reset(new Button({}, Button::Variant::Secondary))
    , m_hint(new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_overlay(new ShortcutCaptureOverlay(this))
{
    setObjectName(QStringLiteral("shortcutsScreen"));
    auto* content = new QWidget;
    content->setMaximumWidth(Theme::ContentWidth::screen);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(Theme::Spacing::lg, Theme::Spacing::md, Theme::Spacing::lg, Theme::Spacing::md);
    column->setSpacing(Theme::Spacing::md);

    auto* card = new Card;
    // Rows follow the order of posShortcutActions, and m_rows keeps the same order.
    for (PosShortcutAction action : posShortcutActions()) {
        auto* row = new ShortcutRow(action);
        connect(row, &ShortcutRow::changeRequested, this, &ShortcutsScreen::startCapture);
        card->addWidget(row);
        m_rows.append(row);
    }
    column->addWidget(card);
    m_reset->setObjectName(QStringLiteral("shortcutsReset"));
    // AlignLeading puts the reset button at the start edge, which is the right side in a
    // right-to-left layout.
    column->addWidget(m_reset, 0, Qt::AlignLeading);
    column->addWidget(m_hint);
    column->addStretch(1);

    placeCentredScrolling(this, content);

    connect(m_reset, &QAbstractButton::clicked, this, &ShortcutsScreen::resetToDefaults);
    connect(m_overlay, &ShortcutCaptureOverlay::pressed, this, &ShortcutsScreen::takePress);
    // Because rows refresh on this signal, takePress and resetToDefaults never update rows
    // themselves.
    connect(&LivePosShortcuts::instance(), &LivePosShortcuts::changed, this, &ShortcutsScreen::showCombos);
    retranslate();
    showCombos();
}

ShortcutsScreen::~ShortcutsScreen()
{
    // If the window has already destroyed the overlay, the QPointer is null and deleting it does
    // nothing.
    delete m_overlay;
}

ShortcutCaptureOverlay* ShortcutsScreen::captureOverlay() const
{
    return m_overlay;
}

// Returns nullptr for an action without a row.
ShortcutRow* ShortcutsScreen::row(PosShortcutAction action) const
{
    for (ShortcutRow* row : m_rows) {
        if (row->action() == action)
            return row;
    }
    return nullptr;
}

void ShortcutsScreen::startCapture(PosShortcutAction action)
{
    m_overlay->start(action);
}

void ShortcutsScreen::takePress(const std::optional<ShortcutCombo>& combo)
{
    // A press that made no combination is refused, and the overlay keeps listening.
    if (!combo) {
        m_overlay->showError(QStringLiteral("shortcuts.invalid"));
        return;
    }
    const PosShortcutAction action = m_overlay->action();
    // Validation runs against a copy of the current live set, and the new combination goes into
    // that copy only after it passes.
    PosShortcutSet shortcuts = livePosShortcuts();
    const ComboValidity validity = validateCombo(*combo, action, shortcuts);
    if (validity != ComboValidity::Valid) {
        m_overlay->showError(comboValidityMessageKey(validity));
        return;
    }
    // The live set changes before the save finishes. A failed save shows a toast, but the new
    // combination stays live.
    m_overlay->stop();
    shortcuts.insert(action, *combo);
    setLivePosShortcuts(shortcuts);
    whenFinished(
        this, savePosShortcuts(m_settings, shortcuts),
        [] { toast(t(QStringLiteral("message221")) + u'\n' + t(QStringLiteral("shortcuts.saved"))); },
        [](const std::exception_ptr& failure) { toast(errorMessage(failure, t(QStringLiteral("message022")))); });
}

void ShortcutsScreen::resetToDefaults()
{
    // Any capture in progress is cancelled. The live set only changes once the defaults come back,
    // and a failure leaves it as it was.
    m_overlay->stop();
    whenFinished(
        this, resetPosShortcuts(m_settings),
        [](const PosShortcutSet& defaults) {
            setLivePosShortcuts(defaults);
            toast(t(QStringLiteral("shortcuts.resetDone")));
        },
        [](const std::exception_ptr& failure) { toast(errorMessage(failure, t(QStringLiteral("message022")))); });
}

void ShortcutsScreen::showCombos()
{
    // Every row is rewritten, not only the one that changed.
    const PosShortcutSet& shortcuts = livePosShortcuts();
    for (ShortcutRow* row : m_rows)
        row->setCombo(shortcuts.value(row->action()));
}

void ShortcutsScreen::retranslate()
{
    for (ShortcutRow* row : m_rows)
        row->retranslate();
    m_reset->setTitle(t(QStringLiteral("shortcuts.reset")));
    m_hint->setText(t(QStringLiteral("shortcuts.hint")));
}

void ShortcutsScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}
