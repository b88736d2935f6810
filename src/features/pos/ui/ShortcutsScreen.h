#pragma once

#include "features/pos/services/PosShortcutSet.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class Button;
class KeyValueSettings;
class ShortcutCaptureOverlay;
class ShortcutRow;
class ThemedLabel;

// The till's keyboard shortcuts: one row per action with its combination, a way to take a new
// combination from the keyboard, and a reset to the defaults. Changes apply to the till at once
// and are saved.
class ShortcutsScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ShortcutsScreen(KeyValueSettings& settings, QWidget* parent = nullptr);
    // The overlay belongs to the window; it goes with the screen.
    ~ShortcutsScreen() override;

    ShortcutRow* row(PosShortcutAction action) const;
    ShortcutCaptureOverlay* captureOverlay() const;
    Button* resetButton() const { return m_reset; }

    void startCapture(PosShortcutAction action);
    void resetToDefaults();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showCombos();
    void retranslate();
    void takePress(const std::optional<ShortcutCombo>& combo);

    KeyValueSettings& m_settings;
    QList<ShortcutRow*> m_rows;
    Button* m_reset;
    ThemedLabel* m_hint;
    QPointer<ShortcutCaptureOverlay> m_overlay;
};
