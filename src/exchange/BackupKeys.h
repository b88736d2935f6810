#pragma once

#include <QString>
#include <QStringList>

// What a full backup may hold: the tables of a document made by the phone edition, and the
// storage keys, in the order a backup is written and restored.
namespace BackupKeys {

const QStringList& tables();
const QStringList& keys();
// The storage key a phone-edition table converts to; empty for a table without one.
QString keyForTable(const QString& table);

} // namespace BackupKeys
