#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Writes that reach the disk before they count.
namespace DurableFile {

// Pushes the file's bytes past the operating system's cache.
bool syncToDisk(QFile& file);
// Renames `from` onto `to`, replacing it in one step.
bool renameReplacing(const QString& from, const QString& to);
// Writes `bytes` to `temporaryPath`, flushes them to the disk, then renames the file onto
// `target`. A failed write deletes the temporary file; a failed rename leaves it beside the target.
// Answers the failure's description, empty on success.
QString replaceWith(const QString& target, const QString& temporaryPath, const QByteArray& bytes);

} // namespace DurableFile
