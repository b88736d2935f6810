/*
 * Lists the till's shortcut actions in one fixed order and maps each to its stored name and label
 * key. That list drives name lookup here and, elsewhere, the order of parsing and conflict
 * resolution, so an action added to the enum also needs an entry in the list and in the switch.
 */
#include "features/pos/services/PosShortcutAction.h"

const QList<PosShortcutAction>& posShortcutActions()
{
    // This order is the order of the settings list, and findPosShortcutAction and
    // posShortcutsFromText walk it too.
    static const QList<PosShortcutAction> actions { PosShortcutAction::CompleteSale, PosShortcutAction::DebtSale,
        PosShortcutAction::HoldBill, PosShortcutAction::FocusSearch, PosShortcutAction::CloseModal,
        PosShortcutAction::RemoveLast };
    return actions;
}

QString posShortcutActionName(PosShortcutAction action)
{
    switch (action) {
    case PosShortcutAction::CompleteSale:
        return QStringLiteral("completeSale");
    case PosShortcutAction::DebtSale:
        return QStringLiteral("debtSale");
    case PosShortcutAction::HoldBill:
        return QStringLiteral("holdBill");
    case PosShortcutAction::FocusSearch:
        return QStringLiteral("focusSearch");
    case PosShortcutAction::CloseModal:
        return QStringLiteral("closeModal");
    case PosShortcutAction::RemoveLast:
        return QStringLiteral("removeLast");
    }
    // Reached only by a value outside the enum, which gets an empty name.
    return {};
}

std::optional<PosShortcutAction> posShortcutActionFromName(const QString& name)
{
    // A linear, case-sensitive search over the listed actions; an unknown name gives nullopt.
    for (PosShortcutAction action : posShortcutActions()) {
        if (posShortcutActionName(action) == name)
            return action;
    }
    return std::nullopt;
}

QString posShortcutLabelKey(PosShortcutAction action)
{
    // For example, CloseModal gives "shortcuts.closeModal".
    return QStringLiteral("shortcuts.") + posShortcutActionName(action);
}
