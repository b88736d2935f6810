#pragma once

#include "features/demo/services/DemoCatalogue.h"

#include <QImage>
#include <QString>

// A product pictogram drawn at run time (a coloured bottle, box, bag… with the name's initial),
// so the demo catalogue has photos without shipping any picture files.
class DemoProductPhoto
{
public:
    // Small: photos live inside the product records, which every sale writes again.
    static constexpr int size = 96;

    static QImage draw(const QString& name, DemoShape shape, const QColor& color);
    // The picture as the photo picker would hand it over: a JPEG data URI.
    static QString dataUri(const QImage& image);
};
