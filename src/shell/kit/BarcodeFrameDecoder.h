#pragma once

#include <QImage>
#include <QString>

// Reads the first barcode in a camera frame or a still image: QR Code, EAN-13, EAN-8, Code 128,
// Code 39, UPC-A, UPC-E, ITF and Data Matrix. Holds no state, so frames may be decoded on any
// thread.
class BarcodeFrameDecoder
{
public:
    // The code's text, or an empty text when the image holds none.
    static QString decode(const QImage& image);
};
