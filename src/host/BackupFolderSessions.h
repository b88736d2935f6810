#pragma once

#include "host/HostLimits.h"

#include <QHash>
#include <QString>

#include <mutex>

// Open backup folders, each reached only through its token and only at the few names a backup
// folder holds. Paths are checked against the folder's canonical path, so a symlink leading out
// of it is refused.
class BackupFolderSessions
{
public:
    explicit BackupFolderSessions(int maxSessions = HostLimits {}.folderSessions);

    struct Opened
    {
        QString name;
        QString token;
    };
    // `chosen` is the folder the user picked; for writing, a new dated folder is made inside it.
    Opened open(const QString& chosen, bool write);
    void close(const QString& token);

    enum class Access
    {
        Read,
        Write
    };
    // The absolute path of `relativePath` inside the session's folder, or a CodeError.
    QString resolve(const QString& token, const QString& relativePath, Access access);

    // "manifest.json" or "images/" + 1-10 digits + "." + png|jpeg|webp|gif.
    static bool isAllowedRelativePath(const QString& relativePath);

private:
    struct Session
    {
        QString folder;
        bool writable = false;
    };
    std::mutex m_mutex;
    QHash<QString, Session> m_sessions;
    int m_maxSessions;
};
