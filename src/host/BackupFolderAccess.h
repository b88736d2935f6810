#pragma once

#include "host/HostLimits.h"

#include <QString>

class BackupFolderSessions;

// Reading and writing the manifest and the photos of an open backup folder.
class BackupFolderAccess
{
public:
    BackupFolderAccess(BackupFolderSessions& sessions, HostLimits limits = {});

    // The file's text, or its bytes in base64 when `image`.
    QString read(const QString& token, const QString& relativePath, bool image) const;
    // The manifest's text, or a photo given as a data URI of the path's own type.
    void write(const QString& token, const QString& relativePath, const QString& text, bool image) const;

private:
    BackupFolderSessions& m_sessions;
    HostLimits m_limits;
};
