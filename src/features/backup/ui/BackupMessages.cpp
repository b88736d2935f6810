/*
 * Turns backup failures into texts for the user. codeOf recovers an error code and a raw
 * description from the exception. failureText maps known codes to fixed texts and falls back to a
 * generic text that carries the raw detail.
 */
#include "features/backup/ui/BackupMessages.h"

#include "app/CodeError.h"
#include "app/ErrorMessage.h"
#include "app/Translator.h"

#include <QStringList>

namespace BackupMessages {

namespace {

// raw is filled as a second output. A CodeError with code "backup_read_failed" and a path as its
// detail makes it "backup_read_failed: <path>". Other standard exceptions give their what() text
// and an empty code, and anything else leaves both empty.
QString codeOf(const std::exception_ptr& failure, QString& raw)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CodeError& error) {
        raw = error.detail().isEmpty() ? error.code() : error.code() + QStringLiteral(": ") + error.detail();
        return error.code();
    } catch (const std::exception& error) {
        raw = QString::fromUtf8(error.what());
    } catch (...) {
    }
    return {};
}

} // namespace

QString failureText(const std::exception_ptr& failure)
{
    QString raw;
    const QString code = codeOf(failure, raw);
    // A cancelled action yields empty text, which the screen takes as nothing to show.
    if (code == QLatin1String("backup_cancelled"))
        return {};
    if (code == QLatin1String("backup_not_empty"))
        return t(QStringLiteral("backup.fullRestoreHint"));
    if (code == QLatin1String("backup_image_missing"))
        return t(QStringLiteral("backup.imageMissing"));
    if (code == QLatin1String("backup_too_large"))
        return t(QStringLiteral("backup.tooLarge"));
    if (code == QLatin1String("backup_invalid"))
        return t(QStringLiteral("backup.invalid"));
    const QString failed = t(QStringLiteral("backup.failed"));
    // An unknown code falls through to the generic text, with the raw description on a second line
    // when there is one.
    return errorMessage(failure, raw.isEmpty() ? failed : failed + u'\n' + raw);
}

QString photosOmittedLine(const QJsonArray& warnings)
{
    QStringList names;
    for (const QJsonValue& name : warnings)
        names.append(name.toString());
    if (names.isEmpty())
        return {};
    // Names are joined with the separator literal shown; a non-string entry becomes an empty name.
    return t(QStringLiteral("backup.photosOmitted"), { { QStringLiteral("names"), names.join(QStringLiteral("، ")) } });
}

QString withPhotosOmitted(const QString& text, const QJsonArray& warnings)
{
    const QString line = photosOmittedLine(warnings);
    return line.isEmpty() ? text : text + u'\n' + line;
}

QString issueText(const QString& code)
{
    if (code == QLatin1String("backup_image_missing"))
        return t(QStringLiteral("backup.imageMissing"));
    if (code == QLatin1String("backup_duplicate"))
        return t(QStringLiteral("message346"));
    // Any code not matched above reads as an invalid backup.
    return t(QStringLiteral("backup.invalid"));
}

} // namespace BackupMessages
