#pragma once

#include "host/HostLimits.h"

#include <QString>

#include <optional>

// The recovery files in one directory: "business-data.json" (the snapshot), its ".tmp" while a
// new one is written, "business-data.previous.json" (the one the last write replaced) and the
// change log that the running copy appends beside the snapshot.
class RecoverySnapshotFiles
{
public:
    // An empty directory means there is no place for a copy ("recovery_unavailable").
    explicit RecoverySnapshotFiles(QString directory, HostLimits limits = {});

    const QString& directory() const { return m_directory; }
    QString basePath() const;
    QString temporaryPath() const;
    QString previousPath() const;
    QString logPath() const;
    QString nextLogPath() const;

    // A whole snapshot replacing the copy, the change log included.
    void write(const QString& payload) const;
    // The snapshot with the logged changes applied, or nothing when there is no copy.
    std::optional<QString> read() const;

    // Creates the directory ("recovery_unavailable", "recovery_write_failed").
    void ensureDirectory() const;

private:
    QString m_directory;
    HostLimits m_limits;
};
