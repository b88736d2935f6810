#pragma once

#include "features/pos/services/PosShortcutAction.h"
#include "features/pos/services/ShortcutCombo.h"

#include <QMap>
#include <QString>

#include <optional>

// The combination of every till action.
using PosShortcutSet = QMap<PosShortcutAction, ShortcutCombo>;

// Enter, Shift + Enter, Ctrl + Enter, F2, Escape and Delete.
const PosShortcutSet& defaultPosShortcuts();

enum class ComboValidity
{
    Valid,
    Invalid, // no key, or a modifier alone
    Reserved, // taken by the system or by common window commands
    Duplicate // another action has it already
};

ComboValidity validateCombo(const ShortcutCombo& combo, PosShortcutAction action, const PosShortcutSet& all);
// The message key that explains a refusal; empty for a valid combination.
QString comboValidityMessageKey(ComboValidity validity);

// The action whose combination has this comboId.
std::optional<PosShortcutAction> findPosShortcutAction(const PosShortcutSet& all, const QString& id);

// The stored JSON object maps each action's name to {ctrl, shift, alt, code}. Reading starts from
// the defaults and takes a stored combination only when it has a non-empty text code; text that
// is not a JSON object gives the defaults.
PosShortcutSet posShortcutsFromText(const QString& text);
QString posShortcutsToText(const PosShortcutSet& all);
