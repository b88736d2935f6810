/*
 * Checks and decodes image data URIs. payloadStart parses the "data:" type ";base64," header
 * against the four image types, and isValid then checks the payload's length and characters.
 * decode runs both checks before handing the payload to Qt's strict base64 decoder. subtypeOf
 * gives the part after "image/" for those same four types only.
 */
#include "exchange/ImageDataUri.h"

#include <QStringList>

namespace {

const QStringList& imageMimeTypes()
{
    static const QStringList types { QStringLiteral("image/png"), QStringLiteral("image/jpeg"),
        QStringLiteral("image/webp"), QStringLiteral("image/gif") };
    return types;
}

// Only the standard alphabet is accepted, so the URL-safe '-' and '_' are refused; '=' is not a
// letter here and isValid handles it separately.
bool isBase64Letter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'+' || u == u'/';
}

// The payload's start, or -1 when the header is not one of the four image types.
qsizetype payloadStart(const QString& text, QString* mimeType)
{
    static const QLatin1String prefix("data:");
    static const QLatin1String marker(";base64,");
    if (!text.startsWith(prefix))
        return -1;
    // The search starts after "data:", so the type is everything up to the first ";base64,". A
    // type with extra parameters, such as "image/png;x=1", never matches the list.
    const qsizetype markerAt = text.indexOf(marker, prefix.size());
    if (markerAt < 0)
        return -1;
    const QString type = text.mid(prefix.size(), markerAt - prefix.size());
    if (!imageMimeTypes().contains(type))
        return -1;
    if (mimeType)
        *mimeType = type;
    return markerAt + marker.size();
}

} // namespace

namespace ImageDataUri {

bool isValid(const QString& text)
{
    const qsizetype start = payloadStart(text, nullptr);
    if (start < 0)
        return false;
    const qsizetype length = text.size() - start;
    // The length counts payload characters only, so the cap is on characters, not decoded bytes.
    // It must be a multiple of 4 because unpadded base64 is refused: "iVBO" passes, "iVB" fails.
    if (length <= 0 || length > maxPayloadLength || length % 4 != 0)
        return false;
    qsizetype padding = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'=') {
            ++padding;
            continue;
        }
        // Padding only at the very end.
        if (padding > 0 || !isBase64Letter(c))
            return false;
    }
    // More than two '=' cannot end a base64 group of four, so "A===" is refused.
    return padding <= 2;
}

std::optional<Decoded> decode(const QString& text)
{
    if (!isValid(text))
        return std::nullopt;
    Decoded decoded;
    // Called again only to capture the MIME type; isValid has already ensured that the start it
    // returns is not negative.
    const qsizetype start = payloadStart(text, &decoded.mimeType);
    const auto result = QByteArray::fromBase64Encoding(
        QStringView(text).mid(start).toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.isEmpty())
        return std::nullopt;
    decoded.bytes = result.decoded;
    return decoded;
}

QString subtypeOf(const QString& mimeType)
{
    if (!imageMimeTypes().contains(mimeType))
        return {};
    return mimeType.mid(QStringLiteral("image/").size());
}

} // namespace ImageDataUri
