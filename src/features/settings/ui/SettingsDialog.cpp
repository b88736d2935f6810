/*
 * Builds the frame shared by the settings dialogs and manages its life inside a Modal. Subclasses
 * put their fields into body() and name the title and hint by translation keys through
 * setTitleKeys. retranslate turns those keys into text whenever they, the language or the layout
 * direction change. open wraps the dialog in a new Modal and fixes the tab order; close, reached
 * from the modal, from accept or from Enter, hides the modal, schedules it for deletion and emits
 * closed.
 */
#include "features/settings/ui/SettingsDialog.h"

#include "app/Translator.h"
#include "features/settings/ui/PreferencesErrorBanner.h"
#include "shell/kit/Button.h"
#include "shell/kit/Modal.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

// The labels, banner and button have this as parent at once; m_body has no parent until it is
// added to the layout below.
SettingsDialog::SettingsDialog(Preferences& preferences, QWidget* parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_title(new ThemedLabel(Theme::TextStyle::H2, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start, this))
    , m_hint(
          new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start, this))
    , m_error(new PreferencesErrorBanner(preferences, this))
    , m_body(new QVBoxLayout)
    , m_accept(new Button(QString(), Button::Variant::Primary, this))
{
    m_title->setObjectName(QStringLiteral("settingsDialogTitle"));
    m_hint->setObjectName(QStringLiteral("settingsDialogHint"));
    m_accept->setObjectName(QStringLiteral("settingsDialogAccept"));
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(Theme::Spacing::md);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::md);
    // The close button sits in the title's line, at its end.
    layout->addWidget(m_title);
    layout->addWidget(m_hint);
    layout->addWidget(m_error);
    layout->addLayout(m_body);
    layout->addSpacing(Theme::Spacing::xs);
    layout->addWidget(m_accept);
    // This margin assumes left-to-right; retranslate sets it again for the actual direction.
    m_title->setContentsMargins(0, 0, Theme::Spacing::lg, 0);

    connect(m_accept, &QAbstractButton::clicked, this, &SettingsDialog::accept);
    // The hint stays hidden until setTitleKeys gives a hint key.
    m_hint->hide();
}

void SettingsDialog::open(QWidget* host)
{
    // A fresh Modal is made on every open; close deletes it later.
    m_modal = new Modal(host);
    m_modal->setObjectName(QStringLiteral("settingsModal"));
    m_modal->setContent(this);
    connect(m_modal, &Modal::closeRequested, this, &SettingsDialog::close);
    // The button was made before the fields of the dialog; Tab reaches it last.
    QWidget* last = nullptr;
    // Walks the focus chain from the dialog until it loops back or leaves the dialog's
    // descendants, keeping the last Tab-reachable widget other than the button. The button then
    // moves right after it; with no such widget the order is left alone.
    for (QWidget* widget = nextInFocusChain(); widget != this && isAncestorOf(widget);
         widget = widget->nextInFocusChain()) {
        if (widget != m_accept && (widget->focusPolicy() & Qt::TabFocus))
            last = widget;
    }
    if (last)
        QWidget::setTabOrder(last, m_accept);
    // Texts are set before the modal shows, so subclasses' keys are already applied.
    retranslate();
    m_modal->open();
}

void SettingsDialog::close()
{
    // The pointer is cleared before hiding, so any second call, during the hide or after it,
    // returns here.
    if (!m_modal)
        return;
    Modal* modal = m_modal;
    m_modal = nullptr;
    modal->hide();
    // Later: the click that closes may still be on its way through this dialog.
    modal->deleteLater();
    emit closed();
}

Modal* SettingsDialog::modal() const
{
    return m_modal;
}

QString SettingsDialog::title() const
{
    return m_title->text();
}

void SettingsDialog::setTitleKeys(const QString& titleKey, const QString& hintKey)
{
    m_titleKey = titleKey;
    m_hintKey = hintKey;
    retranslate();
}

void SettingsDialog::accept()
{
    close();
}

void SettingsDialog::retranslate()
{
    m_title->setText(t(m_titleKey));
    // An empty hint key gives an empty, hidden hint, with no lookup.
    m_hint->setText(m_hintKey.isEmpty() ? QString() : t(m_hintKey));
    m_hint->setVisible(!m_hintKey.isEmpty());
    m_accept->setTitle(t(QStringLiteral("message045")));
    // The close button's place is left free in right-to-left too.
    m_title->setContentsMargins(
        isRightToLeft() ? Theme::Spacing::lg : 0, 0, isRightToLeft() ? 0 : Theme::Spacing::lg, 0);
}

void SettingsDialog::keyPressEvent(QKeyEvent* event)
{
    // Both Return and the keypad Enter accept; the event is marked handled so it does not travel
    // on to the parent.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsDialog::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A direction change also needs retranslate, because the title's margins depend on the
    // direction.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange)
        retranslate();
}
