/*
 * Offers Arabic ("ar") and French ("fr") as a ChoiceButtons pair. A choice goes straight to
 * Preferences::setLanguage, and Preferences::changed runs refresh, which marks the stored language
 * as current.
 */
#include "features/settings/ui/LanguageDialog.h"

#include "settings/Preferences.h"
#include "shell/kit/ChoiceButtons.h"

#include <QVBoxLayout>

LanguageDialog::LanguageDialog(Preferences& preferences, QWidget* parent)
    : SettingsDialog(preferences, parent)
    , m_choice(new ChoiceButtons(this))
{
    m_choice->setObjectName(QStringLiteral("languageChoice"));
    m_choice->addChoice(QStringLiteral("ar"), QStringLiteral("message093"));
    m_choice->addChoice(QStringLiteral("fr"), QStringLiteral("language.french"));
    // The choice is not highlighted here; the highlight comes back through Preferences::changed
    // and refresh.
    connect(m_choice, &ChoiceButtons::chosen, this,
        [this](const QString& language) { this->preferences().setLanguage(language); });
    body()->addWidget(m_choice);
    connect(&preferences, &Preferences::changed, this, &LanguageDialog::refresh);
    setTitleKeys(QStringLiteral("message067"), QStringLiteral("message092"));
    refresh();
}

void LanguageDialog::refresh()
{
    m_choice->setCurrent(preferences().values().language);
}
