#pragma once

#include "host/BackupFileSaver.h"
#include "host/BackupFolderAccess.h"
#include "host/BackupFolderSessions.h"
#include "host/HostLimits.h"
#include "host/RecoverySnapshotFiles.h"

#include <QFuture>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

class HostFileDialogs;

// The host's commands by name, with named JSON arguments. An unknown name, or an argument that
// is missing or of the wrong type, is refused ("unknown_command", "invalid_argument: NAME")
// before any command code runs. Failures are CodeErrors carrying the command's text code.
class HostBridge
{
public:
    HostBridge(HostFileDialogs& dialogs, const QString& recoveryDirectory, HostLimits limits = {});

    QFuture<QJsonValue> invoke(const QString& command, const QJsonObject& args);

    // Checks a call against the command table; throws the bridge's own error.
    static void checkCall(const QString& command, const QJsonObject& args);

private:
    QFuture<QJsonValue> saveBackupFile(const QString& payload, const QString& suggestedName);
    QFuture<QJsonValue> openBackupFolder(bool write);
    QJsonValue runInline(const QString& command, const QJsonObject& args);

    HostFileDialogs& m_dialogs;
    HostLimits m_limits;
    BackupFileSaver m_saver;
    BackupFolderSessions m_sessions;
    BackupFolderAccess m_folders;
    RecoverySnapshotFiles m_recovery;
};
