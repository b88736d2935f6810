#pragma once

#include "host/HostLimits.h"

#include <QString>

// The checks and the safe write behind save_backup_file; the dialog is the caller's.
class BackupFileSaver
{
public:
    explicit BackupFileSaver(HostLimits limits = {});

    // Fails with "backup_too_large" or "backup_invalid" before any dialog is shown.
    void check(const QString& payload) const;
    // shop.json -> shop.<pid>.tmp beside it, flushed, then renamed ("backup_write_failed").
    void write(const QString& chosenPath, const QString& payload) const;
    static QString temporaryPathFor(const QString& chosenPath);

private:
    HostLimits m_limits;
};
