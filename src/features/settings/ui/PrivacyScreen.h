#pragma once

#include <QWidget>

class Badge;
class Button;
class GlowSwitch;
class Input;
class Preferences;
class ThemedLabel;

// Masking of amounts and the optional PIN that guards turning it off: set a PIN, change or
// remove it with the current one, or clear everything when it is forgotten.
class PrivacyScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PrivacyScreen(Preferences& preferences, QWidget* parent = nullptr);

    GlowSwitch* maskSwitch() const { return m_mask; }
    Input* unlockInput() const { return m_unlock; }
    Input* currentPinInput() const { return m_current; }
    Input* newPinInput() const { return m_newPin; }
    Input* confirmPinInput() const { return m_confirm; }
    bool isChangingPin() const { return m_changing; }

protected:
    void changeEvent(QEvent* event) override;

private:
    bool hasPin() const;
    void maskSwitched(bool on);
    void savePin();
    void startChange();
    void cancelChange();
    void removePin();
    void clearAll();
    // Checks the current PIN field; shows the error when it is wrong.
    bool currentPinMatches();
    void clearFields();
    void refresh();
    void retranslate();

    Preferences& m_preferences;
    ThemedLabel* m_maskTitle;
    ThemedLabel* m_maskHint;
    Badge* m_maskState;
    GlowSwitch* m_mask;
    Input* m_unlock;
    ThemedLabel* m_pinTitle;
    ThemedLabel* m_pinHint;
    Input* m_current;
    QWidget* m_manageButtons;
    Button* m_change;
    Button* m_remove;
    Button* m_clearAll;
    Input* m_newPin;
    Input* m_confirm;
    QWidget* m_editButtons;
    Button* m_save;
    Button* m_cancel;
    ThemedLabel* m_recoveryHint;
    bool m_changing = false;
};
