#pragma once

#include <QColor>
#include <QString>

// A photo of one colour as a data URI, as a picked photo is kept (PNG keeps the colour exact),
// so a test can find it again in what a screen painted.
QString solidPhoto(const QColor& colour);
