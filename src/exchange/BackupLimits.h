#pragma once

#include <QtGlobal>

// The sizes a backup keeps to; tests inject small ones.
struct BackupLimits
{
    // Characters of a backup text accepted for parsing.
    qint64 maxTextLength = 268435456;
    // Characters of all photo data URIs put into one backup (MAX_EMBEDDED_IMAGE_BYTES).
    qint64 maxEmbeddedImageLength = 167772160;
    // Bytes of one photo read for a backup.
    qint64 maxPhotoBytes = 8388608;
};
