#pragma once

#include "features/settings/ui/SettingsDialog.h"

#include <QList>

class GlowSwitch;
class ThemedLabel;

// Low-stock alerts, till sounds and notifications: each switch is saved as it is flipped.
class AlertsDialog : public SettingsDialog
{
    Q_OBJECT
public:
    explicit AlertsDialog(Preferences& preferences, QWidget* parent = nullptr);

    // "lowStockAlerts", "posSounds" or "notificationsEnabled".
    GlowSwitch* switchFor(const QString& field) const;

protected:
    void retranslate() override;

private:
    struct Toggle
    {
        QString field;
        QString labelKey;
        ThemedLabel* label;
        GlowSwitch* control;
    };

    void refresh();

    QList<Toggle> m_toggles;
};
