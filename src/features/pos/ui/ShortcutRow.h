#pragma once

#include "features/pos/services/PosShortcutAction.h"
#include "features/pos/services/ShortcutCombo.h"

#include <QWidget>

class Button;
class ThemedLabel;

// One till action in the shortcuts list: its label, where on the till it acts, its combination
// and a button to change it.
class ShortcutRow : public QWidget
{
    Q_OBJECT

public:
    explicit ShortcutRow(PosShortcutAction action, QWidget* parent = nullptr);

    PosShortcutAction action() const { return m_action; }
    void setCombo(const ShortcutCombo& combo);
    QString comboText() const;
    QString scopeText() const;
    Button* changeButton() const { return m_change; }
    void retranslate();

signals:
    void changeRequested(PosShortcutAction action);

private:
    PosShortcutAction m_action;
    ThemedLabel* m_label;
    ThemedLabel* m_scope;
    ThemedLabel* m_combo;
    Button* m_change;
};
