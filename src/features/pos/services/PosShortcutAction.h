#pragma once

#include <QList>
#include <QString>

#include <optional>

// What a till shortcut does.
enum class PosShortcutAction
{
    CompleteSale,
    DebtSale,
    HoldBill,
    FocusSearch,
    CloseModal,
    RemoveLast
};

// Every action, in the order the settings list shows them.
const QList<PosShortcutAction>& posShortcutActions();

// The name the stored settings use ("completeSale") and the key of its label.
QString posShortcutActionName(PosShortcutAction action);
std::optional<PosShortcutAction> posShortcutActionFromName(const QString& name);
QString posShortcutLabelKey(PosShortcutAction action);
