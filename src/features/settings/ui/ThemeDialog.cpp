/*
 * Chooses the colour theme (light, dark or system) and writes each choice straight into
 * Preferences. Neither control updates itself from its own click. Instead, refresh reads the
 * stored mode back whenever Preferences changes, so the choice buttons and the switch always show
 * the saved value. The switch only moves between light and dark.
 */
#include "features/settings/ui/ThemeDialog.h"

#include "app/Translator.h"
#include "settings/Preferences.h"
#include "shell/ColorScheme.h"
#include "shell/kit/ChoiceButtons.h"
#include "shell/kit/GlowSwitch.h"
#include "shell/kit/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ThemeDialog::ThemeDialog(Preferences& preferences, QWidget* parent)
    : SettingsDialog(preferences, parent)
    , m_mode(new ChoiceButtons(this))
    , m_darkLabel(
          new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start, this))
    , m_dark(new GlowSwitch(this))
{
    m_mode->setObjectName(QStringLiteral("themeChoice"));
    m_mode->addChoice(QStringLiteral("light"), QStringLiteral("theme.light"));
    m_mode->addChoice(QStringLiteral("dark"), QStringLiteral("message091"));
    m_mode->addChoice(QStringLiteral("system"), QStringLiteral("theme.system"));
    connect(
        m_mode, &ChoiceButtons::chosen, this, [this](const QString& mode) { this->preferences().setThemeMode(mode); });
    body()->addWidget(m_mode);

    m_dark->setObjectName(QStringLiteral("darkSwitch"));
    connect(m_dark, &QAbstractButton::clicked, this,
        [this](bool on) { this->preferences().setThemeMode(on ? QStringLiteral("dark") : QStringLiteral("light")); });
    auto* row = new QHBoxLayout;
    row->addWidget(m_darkLabel, 1);
    row->addWidget(m_dark);
    body()->addLayout(row);

    // Connected before the first refresh, so both controls follow any later change, including one
    // made outside this dialog.
    connect(&preferences, &Preferences::changed, this, &ThemeDialog::refresh);
    setTitleKeys(QStringLiteral("settings.themeTitle"), QStringLiteral("settings.themeHint"));
    refresh();
}

void ThemeDialog::retranslate()
{
    SettingsDialog::retranslate();
    m_darkLabel->setText(t(QStringLiteral("message091")));
    // The switch's label copies the visible label's text, so it must be set after that text is
    // updated.
    m_dark->setLabel(m_darkLabel->text());
}

void ThemeDialog::refresh()
{
    const QString& mode = preferences().values().themeMode;
    m_mode->setCurrent(mode);
    // The switch follows ColorScheme::isDark(mode) rather than a test for "dark". With "system",
    // it shows whatever isDark answers, while the choice buttons show system.
    m_dark->setChecked(ColorScheme::isDark(mode));
}
