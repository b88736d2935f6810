// Result::text() gives UTF-8 only with this set; without it the library's older wide-text API is used.
#define ZX_USE_UTF8

#include "shell/kit/BarcodeFrameDecoder.h"

#include <ZXing/ReadBarcode.h>

QString BarcodeFrameDecoder::decode(const QImage& image)
{
    if (image.isNull())
        return {};
    // One byte per pixel: the cheapest layout to hand over, and what the binarizer works on.
    const QImage gray
        = image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(
        gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));

    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8
        | ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::UPCA
        | ZXing::BarcodeFormat::UPCE | ZXing::BarcodeFormat::ITF | ZXing::BarcodeFormat::DataMatrix);
    hints.setTryHarder(true);
    hints.setTryRotate(true);

    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return {};
    return QString::fromStdString(result.text());
}
