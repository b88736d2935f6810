/*
 * Names the cameras and picks the starting one from their description strings alone.
 */
#include "features/pos/services/ScanCameraChoice.h"

QStringList ScanCameraChoice::labels(const QStringList& descriptions)
{
    QStringList labels;
    for (qsizetype i = 0; i < descriptions.size(); ++i) {
        const QString description = descriptions.at(i).trimmed();
        // Numbering is one-based by position, so a blank third description becomes "Camera 3" even
        // when the others have names.
        labels.append(description.isEmpty() ? QStringLiteral("Camera %1").arg(i + 1) : description);
    }
    return labels;
}

int ScanCameraChoice::preferredIndex(const QStringList& descriptions, int defaultIndex)
{
    for (qsizetype i = 0; i < descriptions.size(); ++i) {
        if (descriptions.at(i).contains(QLatin1String("iriun"), Qt::CaseInsensitive))
            return int(i);
    }
    // A default out of range, such as 5 with three cameras, falls through to the first camera.
    if (defaultIndex >= 0 && defaultIndex < descriptions.size())
        return defaultIndex;
    return descriptions.isEmpty() ? -1 : 0;
}
