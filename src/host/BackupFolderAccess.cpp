/*
 * Reads and writes the two kinds of file a backup folder session may hold: the manifest as UTF-8
 * text and photos as base64. Each call first resolves the token and relative path through
 * BackupFolderSessions, which refuses other names and paths that lead out of the folder. It then
 * checks that the image flag fits the name. Sizes are bounded by HostLimits, and written content
 * is validated before the file is touched: the manifest's header fields, or a data URI whose type
 * matches the file's extension. Failures are thrown as CodeError codes.
 */
#include "host/BackupFolderAccess.h"

#include "app/CodeError.h"
#include "host/BackupFolderSessions.h"
#include "host/DurableFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace {

const QString manifestName = QStringLiteral("manifest.json");

void requireImageFlagMatches(const QString& relativePath, bool image)
{
    // The flag must be true exactly when the path is not the manifest. The manifest read as an
    // image, or an images/ path read as text, is refused.
    if (image == (relativePath == manifestName))
        throw CodeError(QStringLiteral("backup_invalid"));
}

QByteArray manifestBytes(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    const QJsonObject manifest = document.object();
    // Only a version 2 backup-folder manifest with the expected app field is accepted. The
    // caller's text itself, not re-serialized JSON, is what gets written.
    if (!document.isObject() || manifest.value(QStringLiteral("app")) != QJsonValue(QStringLiteral("Tillvane"))
        || manifest.value(QStringLiteral("kind")) != QJsonValue(QStringLiteral("backup-folder"))
        || manifest.value(QStringLiteral("version")) != QJsonValue(2))
        throw CodeError(QStringLiteral("backup_invalid"));
    return text.toUtf8();
}

QByteArray imageBytes(const QString& relativePath, const QString& dataUri)
{
    const qsizetype comma = dataUri.indexOf(QLatin1Char(','));
    if (comma < 0)
        throw CodeError(QStringLiteral("backup_invalid"));
    const QString extension = QFileInfo(relativePath).suffix();
    // The header must match the path's suffix letter for letter: images/12.png needs
    // "data:image/png;base64", and a .jpeg file given as image/jpg is refused.
    if (QStringView(dataUri).left(comma)
        != QString(QStringLiteral("data:image/") + extension + QStringLiteral(";base64")))
        throw CodeError(QStringLiteral("backup_invalid"));
    const auto decoded = QByteArray::fromBase64Encoding(
        QStringView(dataUri).mid(comma + 1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Standard base64 only: padded to a multiple of four, no URL-safe letters.
    const qsizetype encodedLength = dataUri.size() - comma - 1;
    if (!decoded || encodedLength % 4 != 0 || dataUri.indexOf(QLatin1Char('-'), comma) >= 0
        || dataUri.indexOf(QLatin1Char('_'), comma) >= 0)
        throw CodeError(QStringLiteral("backup_invalid"));
    return decoded.decoded;
}

} // namespace

BackupFolderAccess::BackupFolderAccess(BackupFolderSessions& sessions, HostLimits limits)
    : m_sessions(sessions)
    , m_limits(limits)
{
}

QString BackupFolderAccess::read(const QString& token, const QString& relativePath, bool image) const
{
    const QString path = m_sessions.resolve(token, relativePath, BackupFolderSessions::Access::Read);
    // Resolution comes first, so an unknown token or a disallowed name is reported before a flag
    // mismatch.
    requireImageFlagMatches(relativePath, image);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CodeError(QStringLiteral("backup_image_missing"));
    const qint64 limit = image ? m_limits.folderImageFileBytes : m_limits.folderTextBytes;
    // The size is checked from the file's metadata before reading, then again on the bytes read.
    // Reading at most limit + 1 bytes catches a file that grew past the limit without reading all
    // of it.
    if (file.size() > limit)
        throw CodeError(QStringLiteral("backup_too_large"));
    const QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        throw CodeError(QStringLiteral("backup_read_failed"));
    if (bytes.size() > limit)
        throw CodeError(QStringLiteral("backup_too_large"));
    if (image)
        return QString::fromLatin1(bytes.toBase64());
    // A stateless UTF-8 decoder reports malformed bytes through hasError, which turns them into an
    // error rather than text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        throw CodeError(QStringLiteral("invalid utf-8 sequence"));
    return text;
}

void BackupFolderAccess::write(const QString& token, const QString& relativePath, const QString& text, bool image) const
{
    const QString path = m_sessions.resolve(token, relativePath, BackupFolderSessions::Access::Write);
    // For images, the limit applies to the data URI text before decoding, not to the decoded
    // bytes.
    const qint64 limit = image ? m_limits.folderImageUriBytes : m_limits.folderTextBytes;
    if (text.size() > limit || text.toUtf8().size() > limit)
        throw CodeError(QStringLiteral("backup_too_large"));
    requireImageFlagMatches(relativePath, image);
    // All content is validated before the file is opened with Truncate, so rejected input never
    // empties an existing file.
    const QByteArray bytes = image ? imageBytes(relativePath, text) : manifestBytes(text);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw CodeError(QStringLiteral("backup_write_failed"));
    // Success needs every byte written and the data synced to disk.
    if (file.write(bytes) != bytes.size() || !DurableFile::syncToDisk(file))
        throw CodeError(file.errorString());
}
