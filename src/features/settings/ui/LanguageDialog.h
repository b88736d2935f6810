#pragma once

#include "features/settings/ui/SettingsDialog.h"

class ChoiceButtons;

// Arabic or French, switched at once; the button only closes.
class LanguageDialog : public SettingsDialog
{
    Q_OBJECT
public:
    explicit LanguageDialog(Preferences& preferences, QWidget* parent = nullptr);

    ChoiceButtons* choice() const { return m_choice; }

private:
    void refresh();

    ChoiceButtons* m_choice;
};
