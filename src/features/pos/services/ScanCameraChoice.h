#pragma once

#include <QString>
#include <QStringList>

// Which camera the scanner starts with and how the cameras are named on the cycle button.
// Works on the cameras' descriptions so it needs no camera.
class ScanCameraChoice
{
public:
    // The description, or "Camera 1", "Camera 2"… (by position) for a camera without one.
    static QStringList labels(const QStringList& descriptions);

    // The first camera whose description contains "iriun" (any case): the phone-as-webcam app
    // shop owners use gives a far sharper picture than a laptop camera. Else the default one,
    // else the first; -1 when there is none.
    static int preferredIndex(const QStringList& descriptions, int defaultIndex = -1);
};
