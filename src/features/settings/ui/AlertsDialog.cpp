/*
 * Settings dialog with one switch for each of three boolean preferences. Clicking a switch calls
 * the matching Preferences setter; Preferences::changed runs refresh, which sets every switch from
 * the stored values, so the switches also follow changes made elsewhere. Each Toggle keeps the
 * field name, label key, label and switch so retranslate, refresh and switchFor can reach them.
 */
#include "features/settings/ui/AlertsDialog.h"

#include "app/Translator.h"
#include "settings/Preferences.h"
#include "shell/kit/GlowSwitch.h"
#include "shell/kit/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

AlertsDialog::AlertsDialog(Preferences& preferences, QWidget* parent)
    : SettingsDialog(preferences, parent)
{
    const std::pair<const char*, const char*> toggles[] = {
        { "lowStockAlerts", "message097" },
        { "posSounds", "notif.posSounds" },
        { "notificationsEnabled", "message099" },
    };
    for (const auto& [field, labelKey] : toggles) {
        auto* label
            = new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start, this);
        auto* control = new GlowSwitch(this);
        const QString name = QString::fromLatin1(field);
        control->setObjectName(name + QStringLiteral("Switch"));
        // Any name other than the first two falls to notifications; this mapping must stay in step
        // with refresh.
        connect(control, &QAbstractButton::clicked, this, [this, name](bool on) {
            Preferences& settings = this->preferences();
            if (name == QLatin1String("lowStockAlerts"))
                settings.setLowStockAlerts(on);
            else if (name == QLatin1String("posSounds"))
                settings.setPosSounds(on);
            else
                settings.setNotificationsEnabled(on);
        });
        auto* row = new QHBoxLayout;
        row->addWidget(label, 1);
        row->addWidget(control);
        body()->addLayout(row);
        m_toggles.append({ name, QString::fromLatin1(labelKey), label, control });
    }
    // setChecked does not emit clicked, so refresh never writes the preferences back.
    connect(&preferences, &Preferences::changed, this, &AlertsDialog::refresh);
    setTitleKeys(QStringLiteral("message071"));
    // Sets the switches to the stored values before the dialog is first shown.
    refresh();
}

GlowSwitch* AlertsDialog::switchFor(const QString& field) const
{
    for (const Toggle& toggle : m_toggles)
        if (toggle.field == field)
            return toggle.control;
    // nullptr when no toggle has that field name.
    return nullptr;
}

void AlertsDialog::retranslate()
{
    SettingsDialog::retranslate();
    for (const Toggle& toggle : std::as_const(m_toggles)) {
        toggle.label->setText(t(toggle.labelKey));
        // The label's text is set first, so the switch receives the newly translated text.
        toggle.control->setLabel(toggle.label->text());
    }
}

void AlertsDialog::refresh()
{
    const PreferencesValues& values = preferences().values();
    for (const Toggle& toggle : std::as_const(m_toggles)) {
        const bool on = toggle.field == QLatin1String("lowStockAlerts") ? values.lowStockAlerts
            : toggle.field == QLatin1String("posSounds")                ? values.posSounds
                                                                        : values.notificationsEnabled;
        toggle.control->setChecked(on);
    }
}
