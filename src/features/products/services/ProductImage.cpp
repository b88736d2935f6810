/*
 * Sizes, shrinks and keeps product photos given as references. A reference is either a data URI or
 * a temporary local reference: a "blob:"-prefixed path or file URL, a file URL, or an absolute
 * path. imageSize and readImageBytes handle both kinds. prepareProductImage classifies the size,
 * passes small images through, refuses oversized ones and otherwise re-encodes along the width and
 * quality ladder. persistentWebImage copies a local file's bytes unchanged into a data URI of the
 * detected type.
 */
#include "features/products/services/ProductImage.h"

#include "app/CodeError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QUrl>

#include <cmath>

namespace {

bool isDataUri(const QString& uri)
{
    return uri.startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

// The local file a temporary reference points at, or an empty text.
QString localPathOf(const QString& uri)
{
    QString text = uri.trimmed();
    if (text.startsWith(QLatin1String("blob:"), Qt::CaseInsensitive))
        text = text.mid(5);
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(text).toLocalFile();
    if (!text.isEmpty() && QDir::isAbsolutePath(text))
        return text;
    return {};
}

std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<QByteArray> readImageBytes(const QString& uri)
{
    if (!isDataUri(uri))
        return readFile(localPathOf(uri));
    // Only the header before the first comma decides the decoding. A header ending in ";base64"
    // means base64, where any bad character fails the read; anything else means percent-encoding.
    const qsizetype comma = uri.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    const QByteArray body = QStringView(uri).mid(comma + 1).toLatin1();
    if (QStringView(uri).left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)) {
        const auto decoded = QByteArray::fromBase64Encoding(body, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        return *decoded;
    }
    return QByteArray::fromPercentEncoding(body);
}

qint64 dataUriSize(qsizetype payloadLength)
{
    // Estimates decoded bytes from the base64 length without decoding, using integer division: 8
    // characters give 6 and 10 give 7.
    return static_cast<qint64>(3) * payloadLength / 4;
}

// JPEG has no transparency: lay the picture on white rather than let the encoder turn it black.
QImage opaque(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

QByteArray encodeJpeg(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    // An empty result marks a failed encode, and prepareProductImage then abandons that width.
    if (!writer.write(opaque(image)))
        return {};
    return bytes;
}

QString mimeTypeOf(const QByteArray& format)
{
    const QByteArray name = format.toLower();
    if (name == "jpg" || name == "jpeg")
        return QStringLiteral("image/jpeg");
    if (name == "svg" || name == "svgz")
        return QStringLiteral("image/svg+xml");
    if (name == "ico" || name == "cur")
        return QStringLiteral("image/x-icon");
    return QStringLiteral("image/") + QString::fromLatin1(name);
}

} // namespace

ImageSizeClass classifyImageSize(double bytes)
{
    // NaN, infinities and negative sizes fall into TooLarge, so a bad measurement is refused.
    if (!std::isfinite(bytes) || bytes < 0 || bytes > MAX_PRODUCT_IMAGE_BYTES)
        return ImageSizeClass::TooLarge;
    if (bytes > TARGET_PRODUCT_IMAGE_BYTES)
        return ImageSizeClass::Compress;
    return ImageSizeClass::Ok;
}

std::optional<qint64> imageSize(const QString& uri)
{
    if (isDataUri(uri)) {
        const qsizetype comma = uri.indexOf(u',');
        if (comma < 0)
            return std::nullopt;
        // A data URI is measured from its text alone, and a percent-encoded one goes through the
        // same base64 formula.
        return dataUriSize(uri.size() - comma - 1);
    }
    const QFileInfo info(localPathOf(uri));
    if (info.filePath().isEmpty() || !info.isFile() || !info.isReadable())
        return std::nullopt;
    return info.size();
}

QString imageDataUri(const QByteArray& bytes, const QString& mimeType)
{
    return QStringLiteral("data:") + mimeType + QStringLiteral(";base64,") + QString::fromLatin1(bytes.toBase64());
}

PreparedImage prepareProductImage(const QString& uri)
{
    const std::optional<qint64> size = imageSize(uri);
    if (!size)
        return { PreparedImage::Failure::Unreadable, {} };
    switch (classifyImageSize(static_cast<double>(*size))) {
    case ImageSizeClass::TooLarge:
        return { PreparedImage::Failure::TooLarge, {} };
    case ImageSizeClass::Ok:
        // A small image is returned exactly as given, even when it is a temporary local reference.
        return { PreparedImage::Failure::None, uri };
    case ImageSizeClass::Compress:
        break;
    }

    const std::optional<QByteArray> bytes = readImageBytes(uri);
    QImage current;
    // Only the Compress case reads and decodes the image.
    if (!bytes || !current.loadFromData(*bytes))
        return { PreparedImage::Failure::Unreadable, {} };

    QByteArray last;
    // There are at most 12 attempts: 3 widths, each tried with 4 qualities in turn.
    for (const int width : COMPRESS_WIDTHS) {
        for (const int quality : COMPRESS_QUALITIES) {
            // Never enlarge a narrow picture: that only adds bytes.
            const QImage resized
                = current.width() > width ? current.scaledToWidth(width, Qt::SmoothTransformation) : current;
            // A failed scale or encode skips the remaining qualities of this width and moves on to
            // the next width.
            if (resized.isNull())
                break;
            const QByteArray jpeg = encodeJpeg(resized, quality);
            QImage decoded;
            if (jpeg.isEmpty() || !decoded.loadFromData(jpeg, "JPEG"))
                break;
            last = jpeg;
            // Later steps start from the decoded JPEG, not the original, so each attempt
            // recompresses the previous result.
            current = decoded;
            // Measured as the stored data URI is measured, so the result classifies as "ok".
            if (dataUriSize(4 * ((jpeg.size() + 2) / 3)) <= TARGET_PRODUCT_IMAGE_BYTES)
                return { PreparedImage::Failure::None, imageDataUri(jpeg, QStringLiteral("image/jpeg")) };
        }
    }
    // When no attempt reaches the target, the last successful encode is kept even though it is
    // above the target. With no successful encode at all, the image counts as unreadable.
    if (last.isEmpty())
        return { PreparedImage::Failure::Unreadable, {} };
    return { PreparedImage::Failure::None, imageDataUri(last, QStringLiteral("image/jpeg")) };
}

bool isLocalImageReference(const QString& uri)
{
    return !isDataUri(uri) && !localPathOf(uri).isEmpty();
}

QString persistentWebImage(const QString& uri)
{
    if (!isLocalImageReference(uri))
        return uri;
    const std::optional<QByteArray> bytes = readFile(localPathOf(uri));
    if (!bytes)
        throw CodeError(QStringLiteral("image_read_failed"), uri);
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format is detected from the bytes, not from the file name. The bytes are stored
    // unchanged, with no resizing and no size check.
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format.isEmpty())
        throw CodeError(QStringLiteral("image_read_failed"), uri);
    return imageDataUri(*bytes, mimeTypeOf(format));
}
