#pragma once

#include "features/pos/services/PosShortcutSet.h"

#include <QFuture>

class KeyValueSettings;

inline const QString posShortcutsStorageKey = QStringLiteral("@tillvane:pos_shortcuts:v1");

// The cashier's combinations in the key-value settings. Loading never fails: storage that cannot
// be read gives the defaults.
QFuture<PosShortcutSet> loadPosShortcuts(KeyValueSettings& settings);
QFuture<void> savePosShortcuts(KeyValueSettings& settings, const PosShortcutSet& all);
// Writes the defaults and answers them.
QFuture<PosShortcutSet> resetPosShortcuts(KeyValueSettings& settings);
