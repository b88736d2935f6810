/*
 * Validates a backup payload, then writes it to the chosen path through a temporary file beside it
 * and a replacing rename. check runs before any dialog and rejects oversized or foreign JSON.
 * write hands the bytes to DurableFile, so a failure before the rename leaves an existing file at
 * the chosen path untouched.
 */
#include "host/BackupFileSaver.h"

#include "app/CodeError.h"
#include "host/DurableFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

BackupFileSaver::BackupFileSaver(HostLimits limits)
    : m_limits(limits)
{
}

void BackupFileSaver::check(const QString& payload) const
{
    // UTF-8 takes at least one byte per UTF-16 unit: only near the limit is the exact size needed.
    if (payload.size() > m_limits.backupPayloadBytes || payload.toUtf8().size() > m_limits.backupPayloadBytes)
        throw CodeError(QStringLiteral("backup_too_large"));
    const QJsonDocument document = QJsonDocument::fromJson(payload.toUtf8());
    const QJsonObject object = document.object();
    const QJsonValue kind = object.value(QStringLiteral("kind"));
    // A payload that is not an object gives an empty object, and the document test rejects it. The
    // app field must match exactly, and kind must be one of the two backup kinds.
    if (!document.isObject() || object.value(QStringLiteral("app")) != QJsonValue(QStringLiteral("Tillvane"))
        || (kind != QJsonValue(QStringLiteral("full-backup")) && kind != QJsonValue(QStringLiteral("catalog-backup"))))
        throw CodeError(QStringLiteral("backup_invalid"));
}

QString BackupFileSaver::temporaryPathFor(const QString& chosenPath)
{
    const QFileInfo chosen(chosenPath);
    QString base = chosen.fileName();
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    // With dot > 0, a name that only starts with a dot keeps its whole name: ".backup" stays
    // ".backup", while "a.b.json" becomes "a.b".
    if (dot > 0)
        base.truncate(dot);
    return chosen.dir().filePath(
        base + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".tmp"));
}

void BackupFileSaver::write(const QString& chosenPath, const QString& payload) const
{
    const QString failure = DurableFile::replaceWith(chosenPath, temporaryPathFor(chosenPath), payload.toUtf8());
    // The operating system's description of the failure travels as the error's detail.
    if (!failure.isEmpty())
        throw CodeError(QStringLiteral("backup_write_failed"), failure);
}
