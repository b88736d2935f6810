/*
 * Keeps the recovery copy in one directory as a base snapshot, its previous version and up to two
 * change logs. write checks a full snapshot, lands it through a synced temporary file and a
 * replacing rename, keeps the replaced base as the previous copy and deletes the logs. read picks
 * the base, looks for a log whose header names that base's SHA-256 hash and replays its frames
 * through RecoveryReplay. It returns either the base text as read or the replayed snapshot as
 * compact JSON.
 */
#include "host/RecoverySnapshotFiles.h"

#include "app/CodeError.h"
#include "host/DurableFile.h"
#include "host/RecoveryLog.h"
#include "host/RecoveryReplay.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace {

bool isJson(const QByteArray& text)
{
    QJsonParseError error {};
    QJsonDocument::fromJson(text, &error);
    return error.error == QJsonParseError::NoError;
}

// The log whose first frame names this base, with its frames; empty when none does.
QList<RecoveryLog::Frame> framesFor(const QByteArray& baseHash, const QStringList& logPaths)
{
    // The current log is tried before the next one, and the first whose header base equals the
    // given hash wins, so a log left from a replaced base is skipped rather than applied.
    for (const QString& path : logPaths) {
        RecoveryLog::Contents contents = RecoveryLog::read(path);
        if (contents.frames.isEmpty())
            continue;
        const QJsonObject header = QJsonDocument::fromJson(contents.frames.first().payload).object();
        if (header.value(QStringLiteral("base")).toString().toLatin1() == baseHash)
            return contents.frames;
    }
    return {};
}

} // namespace

RecoverySnapshotFiles::RecoverySnapshotFiles(QString directory, HostLimits limits)
    : m_directory(std::move(directory))
    , m_limits(limits)
{
}

QString RecoverySnapshotFiles::basePath() const
{
    return QDir(m_directory).filePath(QStringLiteral("business-data.json"));
}

QString RecoverySnapshotFiles::temporaryPath() const
{
    return QDir(m_directory).filePath(QStringLiteral("business-data.tmp"));
}

QString RecoverySnapshotFiles::previousPath() const
{
    return QDir(m_directory).filePath(QStringLiteral("business-data.previous.json"));
}

QString RecoverySnapshotFiles::logPath() const
{
    return QDir(m_directory).filePath(QStringLiteral("business-data.log"));
}

QString RecoverySnapshotFiles::nextLogPath() const
{
    return QDir(m_directory).filePath(QStringLiteral("business-data.log.tmp"));
}

void RecoverySnapshotFiles::ensureDirectory() const
{
    if (m_directory.isEmpty())
        throw CodeError(QStringLiteral("recovery_unavailable"));
    if (!QDir().mkpath(m_directory))
        throw CodeError(QStringLiteral("recovery_write_failed"), m_directory);
}

void RecoverySnapshotFiles::write(const QString& payload) const
{
    const QByteArray bytes = payload.toUtf8();
    // The limit counts UTF-8 bytes, not characters, and a payload exactly at the limit is
    // accepted.
    if (bytes.size() > m_limits.snapshotPayloadBytes)
        throw CodeError(QStringLiteral("backup_too_large"));
    if (!isJson(bytes))
        throw CodeError(QStringLiteral("invalid_snapshot"));
    ensureDirectory();
    QFile temporary(temporaryPath());
    // The new base is written and synced to a temporary file first, so a failure here leaves the
    // current base untouched.
    if (!temporary.open(QIODevice::WriteOnly | QIODevice::Truncate) || temporary.write(bytes) != bytes.size()
        || !DurableFile::syncToDisk(temporary))
        throw CodeError(QStringLiteral("recovery_write_failed"), temporary.errorString());
    temporary.close();
    if (QFile::exists(basePath())) {
        // QFile::copy does not overwrite an existing file, so the old previous copy is removed
        // first; copying rather than renaming keeps a base in place until the rename below
        // replaces it.
        QFile::remove(previousPath());
        if (!QFile::copy(basePath(), previousPath()))
            throw CodeError(QStringLiteral("recovery_write_failed"), previousPath());
    }
    if (!DurableFile::renameReplacing(temporaryPath(), basePath()))
        throw CodeError(QStringLiteral("recovery_write_failed"), basePath());
    // The logged changes belonged to the snapshot just replaced.
    QFile::remove(logPath());
    // Should a removal fail, a stale log still cannot apply: its header names the old base's hash,
    // which framesFor no longer matches.
    QFile::remove(nextLogPath());
}

std::optional<QString> RecoverySnapshotFiles::read() const
{
    ensureDirectory();
    // Between the two renames of a new base, the base that the log follows is the previous one.
    QString base = basePath();
    if (!QFile::exists(base) && QFile::exists(logPath()) && QFile::exists(previousPath()))
        base = previousPath();
    QFile file(base);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw CodeError(QStringLiteral("recovery_read_failed"), file.errorString());
    const QByteArray bytes = file.readAll();
    // The decoder reports invalid UTF-8 through hasError, so a damaged file becomes a read failure
    // instead of text with replacement characters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError() || file.error() != QFileDevice::NoError)
        throw CodeError(QStringLiteral("recovery_read_failed"));
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw CodeError(QStringLiteral("invalid_snapshot"));
    const QList<RecoveryLog::Frame> frames
        = framesFor(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(), { logPath(), nextLogPath() });
    // A single frame is only the header, with no change to apply, and a base that is not a JSON
    // object cannot be replayed; either way the base text is returned as read.
    if (frames.size() <= 1 || !document.isObject())
        return text;
    RecoveryReplay replay(document.object());
    // A header that does not fit the base also leaves the base text as read.
    if (!replay.applyHeader(QJsonDocument::fromJson(frames.first().payload).object()))
        return text;
    quint64 last = frames.first().sequence;
    for (qsizetype i = 1; i < frames.size(); ++i) {
        // Sequences only rise; a frame out of order is not part of this log's run.
        if (frames.at(i).sequence <= last)
            break;
        last = frames.at(i).sequence;
        replay.applyChange(QJsonDocument::fromJson(frames.at(i).payload).object());
    }
    // Once a header fits, the result is serialized again from the replay, even when no frame after
    // the header was applied.
    return QString::fromUtf8(QJsonDocument(replay.snapshot()).toJson(QJsonDocument::Compact));
}
