/*
 * Defines the default till shortcuts, checks a new combination against reserved keys and the other
 * actions, and reads and writes the set as JSON text. Reading always starts from the defaults and
 * overrides only well-formed entries, so bad or partial settings still give a full set. Writing
 * stores every entry with boolean flags, and those round-trip through readFlag.
 */
#include "features/pos/services/PosShortcutSet.h"

#include "app/JsonText.h"

#include <QJsonObject>
#include <QStringList>

namespace {

const QLatin1String ctrlField("ctrl");
const QLatin1String shiftField("shift");
const QLatin1String altField("alt");
const QLatin1String codeField("code");

// A helper that never sets Alt; every default uses at most Ctrl or Shift.
ShortcutCombo combo(const char* code, bool ctrl = false, bool shift = false)
{
    return { ctrl, shift, false, QString::fromLatin1(code) };
}

// Stored flags may come from older or hand-edited settings: anything truthy counts as held.
bool readFlag(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // A number counts as held when it is non-zero and not NaN, since NaN is the only value
        // unequal to itself.
        return number != 0 && number == number;
    }
    case QJsonValue::String:
        // Any non-empty string is held, "false" included; null and undefined are not held.
        return !value.toString().isEmpty();
    case QJsonValue::Array:
    case QJsonValue::Object:
        return true;
    default:
        return false;
    }
}

bool isReserved(const ShortcutCombo& combo)
{
    static const QStringList systemKeys { QStringLiteral("F1"), QStringLiteral("F5"), QStringLiteral("F11"),
        QStringLiteral("F12"), QStringLiteral("Tab") };
    // Close, reload, new tab, new window, print, save, quit, history, downloads, bookmark.
    static const QStringList windowCommandLetters { QStringLiteral("KeyW"), QStringLiteral("KeyR"),
        QStringLiteral("KeyT"), QStringLiteral("KeyN"), QStringLiteral("KeyP"), QStringLiteral("KeyS"),
        QStringLiteral("KeyQ"), QStringLiteral("KeyH"), QStringLiteral("KeyJ"), QStringLiteral("KeyD") };
    // These keys are reserved with any modifiers, so Shift+F5 is refused as well.
    if (systemKeys.contains(combo.code))
        return true;
    // The letters are reserved only with Ctrl alone: Ctrl+S is refused, while Ctrl+Shift+S and
    // Ctrl+Alt+S are allowed.
    return combo.ctrl && !combo.shift && !combo.alt && windowCommandLetters.contains(combo.code);
}

} // namespace

const PosShortcutSet& defaultPosShortcuts()
{
    static const PosShortcutSet defaults {
        { PosShortcutAction::CompleteSale, combo("Enter") },
        { PosShortcutAction::DebtSale, combo("Enter", false, true) },
        { PosShortcutAction::HoldBill, combo("Enter", true) },
        { PosShortcutAction::FocusSearch, combo("F2") },
        { PosShortcutAction::CloseModal, combo("Escape") },
        { PosShortcutAction::RemoveLast, combo("Delete") },
    };
    return defaults;
}

ComboValidity validateCombo(const ShortcutCombo& combo, PosShortcutAction action, const PosShortcutSet& all)
{
    // The checks run in order: an empty code or lone modifier is Invalid before the reserved test,
    // and a reserved key is reported before any duplicate.
    if (combo.code.isEmpty() || isLoneModifierCode(combo.code))
        return ComboValidity::Invalid;
    if (isReserved(combo))
        return ComboValidity::Reserved;
    const QString id = comboId(combo);
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        // The action's own entry is skipped, so saving the combination it already has is Valid;
        // another action with the same comboId makes it Duplicate.
        if (it.key() != action && comboId(it.value()) == id)
            return ComboValidity::Duplicate;
    }
    return ComboValidity::Valid;
}

QString comboValidityMessageKey(ComboValidity validity)
{
    switch (validity) {
    case ComboValidity::Invalid:
        return QStringLiteral("shortcuts.invalid");
    case ComboValidity::Reserved:
        return QStringLiteral("shortcuts.reserved");
    case ComboValidity::Duplicate:
        return QStringLiteral("shortcuts.duplicate");
    // Valid has no message, so the caller gets an empty key.
    case ComboValidity::Valid:
        break;
    }
    return {};
}

std::optional<PosShortcutAction> findPosShortcutAction(const PosShortcutSet& all, const QString& id)
{
    // In list order, so a set read with a clash still answers the same action every time.
    for (PosShortcutAction action : posShortcutActions()) {
        const auto found = all.constFind(action);
        if (found != all.cend() && comboId(*found) == id)
            return action;
    }
    return std::nullopt;
}

PosShortcutSet posShortcutsFromText(const QString& text)
{
    // Every action starts at its default, so a missing, malformed or partial setting still gives a
    // full set.
    PosShortcutSet shortcuts = defaultPosShortcuts();
    bool ok = false;
    const QJsonValue parsed = parseJsonText(text, &ok);
    if (!ok || !parsed.isObject())
        return shortcuts;
    const QJsonObject stored = parsed.toObject();
    for (PosShortcutAction action : posShortcutActions()) {
        const QJsonValue entry = stored.value(posShortcutActionName(action));
        // An entry that is not an object, or has a missing, non-string or empty code, keeps the
        // default. Stored keys that name no action are ignored.
        if (!entry.isObject())
            continue;
        const QJsonObject object = entry.toObject();
        const QJsonValue code = object.value(codeField);
        if (!code.isString() || code.toString().isEmpty())
            continue;
        // The stored combination is taken as is, without validateCombo, so a clash can be read
        // back; findPosShortcutAction's list order settles it.
        shortcuts.insert(action,
            { readFlag(object.value(ctrlField)), readFlag(object.value(shiftField)), readFlag(object.value(altField)),
                code.toString() });
    }
    return shortcuts;
}

QString posShortcutsToText(const PosShortcutSet& all)
{
    QJsonObject stored;
    // Every entry in the set is written, flags as real booleans.
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        stored.insert(posShortcutActionName(it.key()),
            QJsonObject {
                { ctrlField, it->ctrl }, { shiftField, it->shift }, { altField, it->alt }, { codeField, it->code } });
    }
    return jsonText(stored);
}
