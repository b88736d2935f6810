/*
 * Builds the privacy screen from two cards and keeps them in step with Preferences: the masking
 * card, with a switch and an unlock field, and the PIN card, which either manages the stored PIN
 * or takes a new one. Each action reads the Input fields, checks them against the stored hash with
 * verifyPrivacyPin and writes through Preferences. The writes run their follow-up through
 * whenFinished with this screen as context. refresh derives every visibility from three facts:
 * whether a hash is stored, whether amounts are hidden, and m_changing. retranslate sets every
 * text and ends with refresh.
 */
#include "features/settings/ui/PrivacyScreen.h"

#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/settings/services/PrivacyPin.h"
#include "features/settings/ui/PreferencesErrorBanner.h"
#include "settings/Preferences.h"
#include "shell/kit/Badge.h"
#include "shell/kit/Button.h"
#include "shell/kit/Card.h"
#include "shell/kit/CentredScrollPage.h"
#include "shell/kit/GlowSwitch.h"
#include "shell/kit/Input.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Makes an unparented PIN field that echoes as a password; the layout it is later added to gives
// it a parent.
Input* pinInput(const char* name, QWidget* parent)
{
    auto* input = new Input(QString(), parent);
    input->setObjectName(QString::fromLatin1(name));
    input->lineEdit()->setEchoMode(QLineEdit::Password);
    return input;
}

} // namespace

// Every widget starts without a parent and gets one when added to a layout under content; texts
// stay empty until retranslate fills them at the end of the constructor.
PrivacyScreen::PrivacyScreen(Preferences& preferences, QWidget* parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_maskTitle(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_maskHint(
          new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_maskState(new Badge)
    , m_mask(new GlowSwitch)
    , m_unlock(pinInput("unlockInput", nullptr))
    , m_pinTitle(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_pinHint(
          new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_current(pinInput("currentPinInput", nullptr))
    , m_manageButtons(new QWidget)
    , m_change(new Button(QString(), Button::Variant::Secondary))
    , m_remove(new Button(QString(), Button::Variant::Secondary))
    , m_clearAll(new Button(QString(), Button::Variant::Danger))
    , m_newPin(pinInput("newPinInput", nullptr))
    , m_confirm(pinInput("confirmPinInput", nullptr))
    , m_editButtons(new QWidget)
    , m_save(new Button(QString(), Button::Variant::Primary))
    , m_cancel(new Button(QString(), Button::Variant::Secondary))
    , m_recoveryHint(
          new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted, ThemedLabel::Placement::Start))
{
    // Fixed object names let the widgets be found with findChild.
    setObjectName(QStringLiteral("privacyScreen"));
    m_mask->setObjectName(QStringLiteral("maskSwitch"));
    m_maskState->setObjectName(QStringLiteral("maskState"));
    m_change->setObjectName(QStringLiteral("changePinButton"));
    m_remove->setObjectName(QStringLiteral("removePinButton"));
    m_clearAll->setObjectName(QStringLiteral("clearAllButton"));
    m_save->setObjectName(QStringLiteral("savePinButton"));
    m_cancel->setObjectName(QStringLiteral("cancelPinButton"));
    m_recoveryHint->setObjectName(QStringLiteral("recoveryHint"));

    // Masking: title, hint and state beside the switch; the PIN to unmask below.
    auto* maskCard = new Card;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(Theme::Spacing::xs);
    texts->addWidget(m_maskTitle);
    texts->addWidget(m_maskHint);
    texts->addWidget(m_maskState, 0, Qt::AlignLeading);
    auto* maskRow = new QHBoxLayout;
    maskRow->setSpacing(Theme::Spacing::md);
    maskRow->addLayout(texts, 1);
    maskRow->addWidget(m_mask, 0, Qt::AlignVCenter);
    maskCard->contentLayout()->addLayout(maskRow);
    // The unlock field sits under the switch row; refresh shows it only while amounts are hidden
    // and a PIN exists.
    maskCard->addWidget(m_unlock);

    // The PIN: manage the one there is, or enter a new one.
    auto* manage = new QHBoxLayout(m_manageButtons);
    manage->setContentsMargins(0, 0, 0, 0);
    manage->setSpacing(Theme::Spacing::sm);
    // Expanding width and fixed height let the three manage buttons share the row equally.
    for (Button* button : { m_change, m_remove, m_clearAll }) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        manage->addWidget(button);
    }
    auto* edit = new QHBoxLayout(m_editButtons);
    edit->setContentsMargins(0, 0, 0, 0);
    edit->setSpacing(Theme::Spacing::sm);
    edit->addWidget(m_save, 1);
    edit->addWidget(m_cancel, 1);
    auto* pinCard = new Card;
    pinCard->contentLayout()->setSpacing(Theme::Spacing::sm);
    pinCard->addWidget(m_pinTitle);
    pinCard->addWidget(m_pinHint);
    pinCard->contentLayout()->addSpacing(Theme::Spacing::xs);
    pinCard->addWidget(m_current);
    pinCard->addWidget(m_newPin);
    pinCard->addWidget(m_confirm);
    // Both button rows live in the card, but refresh shows exactly one of them: manage when a PIN
    // exists and no change is under way, edit otherwise.
    pinCard->addWidget(m_editButtons);
    pinCard->addWidget(m_manageButtons);

    auto* content = new QWidget;
    content->setMaximumWidth(Theme::ContentWidth::screen);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(Theme::Spacing::lg, Theme::Spacing::lg, Theme::Spacing::lg, Theme::Spacing::lg);
    column->setSpacing(Theme::Spacing::md);
    column->addWidget(new PreferencesErrorBanner(preferences));
    column->addWidget(maskCard);
    column->addWidget(pinCard);
    column->addWidget(m_recoveryHint);
    column->addStretch(1);

    placeCentredScrolling(this, content);

    // clicked carries the switch's new checked state, so the click itself says whether to mask or
    // to unmask.
    connect(m_mask, &QAbstractButton::clicked, this, &PrivacyScreen::maskSwitched);
    // Return in the unlock field does the same as turning the switch off: it tries to unmask with
    // the typed PIN.
    connect(m_unlock->lineEdit(), &QLineEdit::returnPressed, this, [this] { maskSwitched(false); });
    connect(m_change, &QAbstractButton::clicked, this, &PrivacyScreen::startChange);
    connect(m_remove, &QAbstractButton::clicked, this, &PrivacyScreen::removePin);
    connect(m_clearAll, &QAbstractButton::clicked, this, &PrivacyScreen::clearAll);
    connect(m_save, &QAbstractButton::clicked, this, &PrivacyScreen::savePin);
    connect(m_cancel, &QAbstractButton::clicked, this, &PrivacyScreen::cancelChange);
    // Return in either new-PIN field saves; Return in the current-PIN field starts a change, not a
    // removal.
    connect(m_newPin->lineEdit(), &QLineEdit::returnPressed, this, &PrivacyScreen::savePin);
    connect(m_confirm->lineEdit(), &QLineEdit::returnPressed, this, &PrivacyScreen::savePin);
    connect(m_current->lineEdit(), &QLineEdit::returnPressed, this, &PrivacyScreen::startChange);
    // Any preferences change, whether made here or elsewhere, redraws the visibility and the
    // switch.
    connect(&m_preferences, &Preferences::changed, this, &PrivacyScreen::refresh);
    retranslate();
    refresh();
}

// Only the presence of the hash counts; an empty optional means no PIN is set.
bool PrivacyScreen::hasPin() const
{
    return m_preferences.values().privacyPinHash.has_value();
}

// Hiding never needs a PIN. Showing needs the PIN only when a hash is stored; without one it
// always succeeds.
void PrivacyScreen::maskSwitched(bool on)
{
    if (on) {
        m_preferences.setPrivacyHidden(true);
        return;
    }
    // On a wrong PIN the switch, already flipped off by the click, is set back on so it keeps
    // matching the hidden state.
    if (hasPin() && !verifyPrivacyPin(m_unlock->text(), *m_preferences.values().privacyPinHash)) {
        m_unlock->setError(t(QStringLiteral("privacy.wrongPin")));
        m_mask->setChecked(true);
        return;
    }
    // The accepted PIN is wiped so it is not left in the field for the next time amounts are
    // hidden.
    m_unlock->clearError();
    m_unlock->setText(QString());
    m_preferences.setPrivacyHidden(false);
}

// Serves both the first PIN and a change. For a change the current PIN was already checked in
// startChange, the only place that sets m_changing.
void PrivacyScreen::savePin()
{
    const QString pin = m_newPin->text();
    // Old errors go first so only the current failure shows.
    m_newPin->clearError();
    m_confirm->clearError();
    if (!isValidNewPin(pin)) {
        m_newPin->setError(t(QStringLiteral("privacy.pinDesc")));
        return;
    }
    // Matching and hashing both use the trimmed text: "1234 " confirmed with "1234" passes and
    // stores the hash of "1234".
    if (pin.trimmed() != m_confirm->text().trimmed()) {
        m_confirm->setError(t(QStringLiteral("account.passwordMismatch")));
        return;
    }
    // Once the write finishes, change mode ends, every field is emptied and the cards are redrawn
    // before the notice.
    whenFinished(this, m_preferences.setPrivacyPinHash(hashPrivacyPin(pin.trimmed())), [this] {
        m_changing = false;
        clearFields();
        refresh();
        notify({ t(QStringLiteral("message221")), t(QStringLiteral("privacy.saved")) }, [] {});
    });
}

void PrivacyScreen::startChange()
{
    // On a wrong PIN currentPinMatches has already shown the error; nothing else changes.
    if (!currentPinMatches())
        return;
    m_changing = true;
    clearFields();
    refresh();
    // Focus moves to the new PIN field, which refresh has just made visible.
    m_newPin->lineEdit()->setFocus();
}

// Leaves change mode without writing and empties the fields, so a half-typed PIN does not stay.
void PrivacyScreen::cancelChange()
{
    m_changing = false;
    clearFields();
    refresh();
}

// Needs the current PIN, like a change. Only the hash is cleared; masking keeps its state, and
// once hasPin is false, turning masking off needs no PIN.
void PrivacyScreen::removePin()
{
    if (!currentPinMatches())
        return;
    whenFinished(this, m_preferences.setPrivacyPinHash(std::nullopt), [this] {
        clearFields();
        notify({ t(QStringLiteral("message076")), t(QStringLiteral("privacy.saved")) }, [] {});
    });
}

// The way out for a forgotten PIN: there is no PIN check, only a confirmation, and it both drops
// the hash and shows amounts again.
void PrivacyScreen::clearAll()
{
    ConfirmOptions options;
    options.title = t(QStringLiteral("privacy.clearAllTitle"));
    options.message = t(QStringLiteral("privacy.clearAllBody"));
    options.confirmText = t(QStringLiteral("privacy.clearAll"));
    // The answer arrives later, so the screen is held through a QPointer, and nothing happens if
    // it is gone or the user declines.
    confirmAction(options, [self = QPointer<PrivacyScreen>(this)](bool confirmed) {
        if (!confirmed || !self)
            return;
        // One save: a PIN cleared while masking stayed on would hide the figures for good.
        whenFinished(self.data(),
            self->m_preferences.save({ { QStringLiteral("privacyPinHash"), QJsonValue(QJsonValue::Null) },
                { QStringLiteral("privacyHidden"), false } }),
            [self] {
                self->m_changing = false;
                self->clearFields();
                self->refresh();
                notify({ t(QStringLiteral("message076")), t(QStringLiteral("privacy.cleared")) }, [] {});
            });
    });
}

// Without a stored hash it returns false and shows no error; otherwise it verifies the field's
// text against the hash.
bool PrivacyScreen::currentPinMatches()
{
    if (!hasPin())
        return false;
    if (!verifyPrivacyPin(m_current->text(), *m_preferences.values().privacyPinHash)) {
        m_current->setError(t(QStringLiteral("privacy.wrongPin")));
        return false;
    }
    m_current->clearError();
    return true;
}

// All four fields are emptied, the unlock field included, along with their errors.
void PrivacyScreen::clearFields()
{
    for (Input* input : { m_unlock, m_current, m_newPin, m_confirm }) {
        input->setText(QString());
        input->clearError();
    }
}

void PrivacyScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// For example, with a PIN set, amounts hidden and no change under way, it shows the unlock field,
// the current PIN and the manage buttons. Without a PIN it shows only the new-PIN fields and Save.
void PrivacyScreen::refresh()
{
    const bool pin = hasPin();
    const bool hidden = m_preferences.values().privacyHidden;
    // A PIN that disappears, from here or elsewhere, ends change mode; otherwise Cancel and the
    // edit form would stay over a PIN that no longer exists.
    if (!pin)
        m_changing = false;
    // The switch follows the stored state, including a change made somewhere else.
    m_mask->setChecked(hidden);
    m_maskState->setText(t(hidden ? QStringLiteral("privacy.hide") : QStringLiteral("privacy.show")));
    m_maskState->setVariant(hidden ? Badge::Variant::Warning : Badge::Variant::Neutral);
    m_unlock->setVisible(hidden && pin);
    m_current->setVisible(pin && !m_changing);
    m_manageButtons->setVisible(pin && !m_changing);
    const bool editing = !pin || m_changing;
    m_newPin->setVisible(editing);
    m_confirm->setVisible(editing);
    m_editButtons->setVisible(editing);
    m_cancel->setVisible(m_changing);
}

// The switch's label copies the title's text, so the title must be set first.
void PrivacyScreen::retranslate()
{
    m_maskTitle->setText(t(QStringLiteral("privacy.hideTitle")));
    m_maskHint->setText(t(QStringLiteral("privacy.hideDesc")));
    m_mask->setLabel(m_maskTitle->text());
    m_unlock->setLabel(t(QStringLiteral("privacy.enterPin")));
    m_pinTitle->setText(t(QStringLiteral("privacy.pinTitle")));
    m_pinHint->setText(t(QStringLiteral("privacy.pinDesc")));
    m_current->setLabel(t(QStringLiteral("privacy.enterPin")));
    m_change->setTitle(t(QStringLiteral("privacy.changePin")));
    m_remove->setTitle(t(QStringLiteral("privacy.removePin")));
    m_clearAll->setTitle(t(QStringLiteral("privacy.clearAll")));
    m_newPin->setLabel(t(QStringLiteral("privacy.pinPlaceholder")));
    m_confirm->setLabel(t(QStringLiteral("privacy.pinConfirm")));
    m_save->setTitle(t(QStringLiteral("privacy.save")));
    m_cancel->setTitle(t(QStringLiteral("privacy.cancel")));
    m_recoveryHint->setText(t(QStringLiteral("privacy.recoveryHint")));
    // refresh chooses the badge text, so it must run again in the new language.
    refresh();
}
