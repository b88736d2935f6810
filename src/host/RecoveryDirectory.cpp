/*
 * Works out the recovery directory from environment variables and standard locations. An empty
 * result means no place was found, and callers then keep no copy.
 */
#include "host/RecoveryDirectory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

namespace RecoveryDirectory {

QString root()
{
    // An override is made absolute against the current directory.
    const QString overridden = qEnvironmentVariable("TILLVANE_RECOVERY_DIR");
    if (!overridden.isEmpty())
        return QDir(overridden).absolutePath();
    QString base = qEnvironmentVariable("LOCALAPPDATA");
    // The generic data location is used only when LOCALAPPDATA is unset or empty.
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    return QDir(base).filePath(QStringLiteral("Tillvane-Recovery"));
}

QString forDataDirectory(const QString& dataDirectory)
{
    const QString rootPath = root();
    if (rootPath.isEmpty())
        return {};
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // The path is made absolute and cleaned, so spellings such as a trailing slash or "a/../b"
    // land on the same folder.
    const QString absolute = QDir::cleanPath(QDir(dataDirectory).absolutePath());
    // The installation's own directory counts as its own only while the data directory variable is
    // unset.
    if (qEnvironmentVariableIsEmpty("TILLVANE_DATA_DIR") && !own.isEmpty()
        && absolute == QDir::cleanPath(QDir(own).absolutePath()))
        return rootPath;
    // The folder name is the first 16 hex digits of the SHA-256 of the cleaned path, which is 64
    // bits.
    const QByteArray hash = QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QDir(rootPath).filePath(QString::fromLatin1(hash));
}

} // namespace RecoveryDirectory
