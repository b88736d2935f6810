/*
 * Edits the shop's name in a settings dialog. The input starts with the current name, and accept
 * saves it through StoreProfile asynchronously. A notice reports the result: on success the dialog
 * closes, and on failure it stays open with its button usable again.
 */
#include "features/settings/ui/StoreNameDialog.h"

#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "settings/StoreProfile.h"
#include "shell/kit/Button.h"
#include "shell/kit/Input.h"
#include "shell/navigation/DialogHost.h"

#include <QLineEdit>
#include <QVBoxLayout>

StoreNameDialog::StoreNameDialog(Preferences& preferences, StoreProfile& storeProfile, QWidget* parent)
    : SettingsDialog(preferences, parent)
    , m_storeProfile(storeProfile)
    , m_name(new Input(QString(), this))
{
    m_name->setObjectName(QStringLiteral("storeNameInput"));
    m_name->setText(storeProfile.storeName());
    body()->addWidget(m_name);
    setTitleKeys(QStringLiteral("message065"));
}

void StoreNameDialog::accept()
{
    // Repeated accepts from the button or Enter are ignored while a save is pending, so only one
    // save runs at a time.
    if (m_saving)
        return;
    m_saving = true;
    acceptButton()->setLoading(true);
    whenFinished(
        this, m_storeProfile.saveStoreName(m_name->text()),
        [this] {
            close();
            notify({ t(QStringLiteral("message076")), t(QStringLiteral("message351")) }, [] {});
        },
        [this](const std::exception_ptr& error) {
            // Clearing the flag and the loading state lets the user correct the name and try
            // again.
            m_saving = false;
            acceptButton()->setLoading(false);
            notify({ t(QStringLiteral("message020")), errorMessage(error, t(QStringLiteral("message022"))) }, [] {});
        });
}

void StoreNameDialog::retranslate()
{
    SettingsDialog::retranslate();
    // Label and placeholder are set here, not in the constructor, so a language change updates
    // them too.
    m_name->setLabel(t(QStringLiteral("message086")));
    m_name->setPlaceholderText(t(QStringLiteral("message087")));
}
