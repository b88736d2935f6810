/*
 * Resolves the data folder. A non-empty TILLVANE_DATA_DIR is used, made absolute; otherwise Qt's
 * AppLocalDataLocation, or ~/.tillvane when Qt reports no location. The database file sits
 * directly inside that folder.
 */
#include "app/DataDirectory.h"

#include <QDir>
#include <QStandardPaths>

QString defaultDataDirectory()
{
    const QString fromEnvironment = qEnvironmentVariable("TILLVANE_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir(fromEnvironment).absolutePath();
    QString location = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (location.isEmpty())
        location = QDir::home().filePath(QStringLiteral(".tillvane"));
    return location;
}

QString businessDatabasePath(const QString& dataDirectory)
{
    return QDir(dataDirectory).filePath(QStringLiteral("tillvane.db"));
}
