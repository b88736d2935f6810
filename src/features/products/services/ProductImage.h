#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// Product photos live inside the product records as data URIs, so they are kept small.
inline constexpr qint64 MAX_PRODUCT_IMAGE_BYTES = 3145728;
inline constexpr qint64 TARGET_PRODUCT_IMAGE_BYTES = 102400;
inline constexpr std::array<int, 3> COMPRESS_WIDTHS = { 1024, 800, 640 };
// JPEG qualities 0.7, 0.55, 0.4 and 0.3 on QImageWriter's 0-100 scale.
inline constexpr std::array<int, 4> COMPRESS_QUALITIES = { 70, 55, 40, 30 };

enum class ImageSizeClass
{
    Ok,
    Compress,
    TooLarge,
};

// Not finite, negative or above MAX_PRODUCT_IMAGE_BYTES: TooLarge; above the target: Compress.
ImageSizeClass classifyImageSize(double bytes);

// A data URI's size is floor(3 x length after the first comma / 4); any other text names a local
// image (see isLocalImageReference) whose file size counts. Nothing when it cannot be read.
std::optional<qint64> imageSize(const QString& uri);

struct PreparedImage
{
    enum class Failure
    {
        None,
        Unreadable,
        TooLarge,
    };
    Failure failure = Failure::None;
    // The image to store: the original when small enough, else a "data:image/jpeg;base64," URI.
    QString uri;

    bool ok() const { return failure == Failure::None; }
};

// Keeps a small image as it is, refuses one above 3 MiB, and otherwise runs the compression ladder:
// each width and, within it, each quality re-encodes the current image as JPEG until one result
// reaches the target; the last result is taken when none does.
PreparedImage prepareProductImage(const QString& uri);

// Our temporary references to a picked photo: "blob:" + a path or file URL, a "file:" URL, or an
// absolute local path. Anything else (a data URI, an empty text) is already persistent.
bool isLocalImageReference(const QString& uri);

// A temporary reference read once and turned into a data URI of the detected image type; any other
// text unchanged. Throws CodeError("image_read_failed") when the file cannot be read as an image.
QString persistentWebImage(const QString& uri);

// "data:<mimeType>;base64,<bytes>".
QString imageDataUri(const QByteArray& bytes, const QString& mimeType);
