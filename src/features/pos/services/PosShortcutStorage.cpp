/*
 * Loads, saves and resets the till's shortcut set in the key-value settings under one key, as the
 * JSON text the shortcut set reads and writes. A missing value and a failed read both give the
 * defaults.
 */
#include "features/pos/services/PosShortcutStorage.h"

#include "app/ErrorMessage.h"
#include "settings/KeyValueSettings.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPosShortcuts, "tillvane.pos")

QFuture<PosShortcutSet> loadPosShortcuts(KeyValueSettings& settings)
{
    return settings.read(posShortcutsStorageKey)
        .then([](const std::optional<QString>& text) {
            return text ? posShortcutsFromText(*text) : defaultPosShortcuts();
        })
        .onFailed([](const std::exception& error) {
            qCWarning(lcPosShortcuts) << "Error loading shortcuts:" << error.what();
            return defaultPosShortcuts();
        });
}

QFuture<void> savePosShortcuts(KeyValueSettings& settings, const PosShortcutSet& all)
{
    return settings.write(posShortcutsStorageKey, posShortcutsToText(all));
}

QFuture<PosShortcutSet> resetPosShortcuts(KeyValueSettings& settings)
{
    // The defaults are answered only after the write finishes; a failed write fails the returned
    // future and the continuation does not run.
    return savePosShortcuts(settings, defaultPosShortcuts()).then([] { return defaultPosShortcuts(); });
}
