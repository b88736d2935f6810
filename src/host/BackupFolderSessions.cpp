/*
 * Tracks open backup folders by token under a mutex, up to a fixed number at once. open
 * canonicalizes the picked folder; for writing, it creates a new subfolder with an images
 * directory. It returns the folder's name and a token. resolve maps a token and one permitted
 * relative name to an absolute path. It refuses unknown tokens, writes to read-only sessions, and
 * any result that lands outside the session's folder. close forgets the token.
 */
#include "host/BackupFolderSessions.h"

#include "app/Clock.h"
#include "app/CodeError.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>

namespace {

// Shared by every instance and thread; it keeps stamps made in the same millisecond distinct.
std::atomic<quint64> folderOpenCounter { 0 };

QString canonical(const QString& path)
{
    // Gives an empty string for a path that does not exist, which callers treat as failure.
    return QFileInfo(path).canonicalFilePath();
}

bool liesInside(const QString& path, const QString& folder)
{
    // Compares whole path components, so /a/bc is not inside /a/b, as a plain prefix test would
    // claim. The folder itself counts as inside.
    const QStringList inner = QDir::cleanPath(path).split(QLatin1Char('/'));
    const QStringList outer = QDir::cleanPath(folder).split(QLatin1Char('/'));
    if (inner.size() < outer.size())
        return false;
    for (qsizetype i = 0; i < outer.size(); ++i) {
        if (inner.at(i) != outer.at(i))
            return false;
    }
    return true;
}

} // namespace

BackupFolderSessions::BackupFolderSessions(int maxSessions)
    : m_maxSessions(maxSessions)
{
}

bool BackupFolderSessions::isAllowedRelativePath(const QString& relativePath)
{
    static const QRegularExpression allowed(
        QStringLiteral("\\A(?:manifest\\.json|images/[0-9]{1,10}\\.(?:png|jpeg|webp|gif))\\z"));
    return allowed.match(relativePath).hasMatch();
}

BackupFolderSessions::Opened BackupFolderSessions::open(const QString& chosen, bool write)
{
    const QString chosenFolder = canonical(chosen);
    if (chosenFolder.isEmpty() || !QFileInfo(chosenFolder).isDir())
        throw CodeError(QStringLiteral("backup_picker_failed"));
    const quint64 counter = folderOpenCounter.fetch_add(1);
    const qint64 now = Clock::nowMs();
    if (now < 0)
        throw CodeError(QStringLiteral("backup_picker_failed"));
    // The same stamp is the session's token and, for writing, the new folder's suffix.
    const QString stamp = QString::number(now) + QLatin1Char('-') + QString::number(counter);
    QString folder = chosenFolder;
    if (write) {
        const QString created = QDir(chosenFolder).filePath(QStringLiteral("Tillvane-") + stamp);
        if (!QDir().mkpath(created) || !QDir(created).mkpath(QStringLiteral("images")))
            throw CodeError(QStringLiteral("backup_write_failed"));
        // The created folder is stored in canonical form, because resolve compares canonical paths
        // against it.
        folder = canonical(created);
        if (folder.isEmpty())
            throw CodeError(QStringLiteral("backup_write_failed"));
    }
    const QString name = QFileInfo(folder).fileName();
    if (name.isEmpty())
        throw CodeError(QStringLiteral("backup_invalid"));
    std::lock_guard lock(m_mutex);
    // The count is checked and the session inserted under one lock, so concurrent opens cannot
    // pass the maximum.
    if (m_sessions.size() >= m_maxSessions)
        throw CodeError(QStringLiteral("backup_busy"));
    m_sessions.insert(stamp, { folder, write });
    return { name, stamp };
}

void BackupFolderSessions::close(const QString& token)
{
    std::lock_guard lock(m_mutex);
    // Removing an unknown token does nothing.
    m_sessions.remove(token);
}

QString BackupFolderSessions::resolve(const QString& token, const QString& relativePath, Access access)
{
    // The name is checked before taking the lock and before any filesystem access.
    if (!isAllowedRelativePath(relativePath))
        throw CodeError(QStringLiteral("backup_invalid"));
    std::lock_guard lock(m_mutex);
    const auto session = m_sessions.constFind(token);
    if (session == m_sessions.constEnd())
        throw CodeError(QStringLiteral("backup_session_expired"));
    if (access == Access::Write && !session->writable)
        throw CodeError(QStringLiteral("backup_read_only"));
    const QString full = QDir(session->folder).filePath(relativePath);
    QString resolved;
    if (access == Access::Write) {
        // A written file may not exist yet, so its parent directory is canonicalized and the file
        // name appended. A missing parent gives backup_image_missing.
        const QString parent = canonical(QFileInfo(full).absolutePath());
        if (parent.isEmpty())
            throw CodeError(QStringLiteral("backup_image_missing"));
        // An existing symlink at the name itself would be followed by the write.
        const QFileInfo target(full);
        // An existing file or link is resolved fully, so a link pointing elsewhere is judged by
        // its real target below. A dangling link canonicalizes to empty and is refused.
        resolved = target.isSymLink() || target.exists() ? canonical(full) : QDir(parent).filePath(target.fileName());
        if (resolved.isEmpty())
            throw CodeError(QStringLiteral("backup_invalid"));
    } else {
        // A read needs the file to exist, and a link is followed to its real target before the
        // containment test.
        resolved = canonical(full);
        if (resolved.isEmpty())
            throw CodeError(QStringLiteral("backup_image_missing"));
    }
    if (!liesInside(resolved, session->folder))
        throw CodeError(QStringLiteral("backup_invalid"));
    return resolved;
}
