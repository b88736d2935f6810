#pragma once

#include "features/settings/ui/SettingsDialog.h"

class Input;
class StoreProfile;

// The shop's name: saved (tidied of extra spaces) with the dialog's button or Enter.
class StoreNameDialog : public SettingsDialog
{
    Q_OBJECT
public:
    StoreNameDialog(Preferences& preferences, StoreProfile& storeProfile, QWidget* parent = nullptr);

    Input* nameInput() const { return m_name; }

protected:
    void accept() override;
    void retranslate() override;

private:
    StoreProfile& m_storeProfile;
    Input* m_name;
    bool m_saving = false;
};
