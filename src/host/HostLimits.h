#pragma once

#include <QtGlobal>

// Sizes the file commands accept. Tests shrink them instead of writing hundreds of megabytes.
struct HostLimits
{
    qint64 backupPayloadBytes = 268435456;
    qint64 snapshotPayloadBytes = 268435456;
    qint64 folderTextBytes = 67108864;
    qint64 folderImageUriBytes = 12582912;
    qint64 folderImageFileBytes = 8388608;
    int folderSessions = 8;
};
