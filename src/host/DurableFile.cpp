/*
 * Makes file writes durable: syncToDisk flushes Qt's buffer and then asks the operating system to
 * commit the file. replaceWith writes a temporary file, syncs it and renames it over the target.
 * Any failure before the rename leaves the target as it was.
 */
#include "host/DurableFile.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace DurableFile {

bool syncToDisk(QFile& file)
{
    // Qt's own buffer must be emptied first, or the platform call would miss bytes still held by
    // the QFile.
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

QString replaceWith(const QString& target, const QString& temporaryPath, const QByteArray& bytes)
{
    QFile temporary(temporaryPath);
    if (!temporary.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return temporary.errorString();
    // A short write counts as a failure even when Qt reports no error text, hence the fallback
    // message.
    if (temporary.write(bytes) != bytes.size() || !syncToDisk(temporary)) {
        const QString failure = temporary.errorString();
        temporary.close();
        temporary.remove();
        return failure.isEmpty() ? QStringLiteral("write failed") : failure;
    }
    // Closed before renaming, so no handle stays open on the file being moved.
    temporary.close();
    return renameReplacing(temporaryPath, target) ? QString() : QStringLiteral("rename failed");
}

bool renameReplacing(const QString& from, const QString& to)
{
    // QFile::rename refuses an existing target; these replace it in one step.
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
               reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()), MOVEFILE_REPLACE_EXISTING)
        != 0;
#else
    // encodeName converts the path to the local 8-bit file name encoding that std::rename expects.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

} // namespace DurableFile
