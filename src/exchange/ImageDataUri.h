#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Photos carried inside backups: "data:" + one of four image types + ";base64," + a standard
// base64 payload of at most 8 MiB characters.
namespace ImageDataUri {

inline constexpr qsizetype maxPayloadLength = 8388608;

struct Decoded
{
    QString mimeType;
    QByteArray bytes;
};

bool isValid(const QString& text);
// Nothing when the text is no valid image data URI or does not decode.
std::optional<Decoded> decode(const QString& text);
// "png" for "image/png"; empty for any type a backup does not carry.
QString subtypeOf(const QString& mimeType);

} // namespace ImageDataUri
