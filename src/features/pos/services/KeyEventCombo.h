#pragma once

#include "features/pos/services/PhysicalKeyCodes.h"
#include "features/pos/services/ShortcutCombo.h"

#include <optional>

class QKeyEvent;

// The combination a key press makes, named by the physical key where the platform tells which
// key it was (so an Arabic layout still gives "KeyS"), else by the key it produced. Nothing while
// Meta is held, for a key we cannot name, or for a modifier pressed alone.
std::optional<ShortcutCombo> comboFromEvent(const QKeyEvent& event);
std::optional<ShortcutCombo> comboFromEvent(const QKeyEvent& event, ScanCodeSet scanCodes);
