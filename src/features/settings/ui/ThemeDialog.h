#pragma once

#include "features/settings/ui/SettingsDialog.h"

class ChoiceButtons;
class GlowSwitch;
class ThemedLabel;

// Light, dark or following the system, applied at once; the switch is a shortcut between
// light and dark.
class ThemeDialog : public SettingsDialog
{
    Q_OBJECT
public:
    explicit ThemeDialog(Preferences& preferences, QWidget* parent = nullptr);

    ChoiceButtons* modeChoice() const { return m_mode; }
    GlowSwitch* darkSwitch() const { return m_dark; }

protected:
    void retranslate() override;

private:
    void refresh();

    ChoiceButtons* m_mode;
    ThemedLabel* m_darkLabel;
    GlowSwitch* m_dark;
};
