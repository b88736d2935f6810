/*
 * Picks an exchange file's format from its name and builds download names stamped with the current
 * day, read from Clock and formatted in UTC as year-month-day.
 */
#include "exchange/ExchangeFiles.h"

#include "app/Clock.h"

#include <QDateTime>

namespace ExchangeFiles {

QString formatFromFilename(const QString& name)
{
    return name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? QStringLiteral("csv") : QStringLiteral("xlsx");
}

QString exportFilename(const QString& dataset, const QString& format)
{
    const QString day = QDateTime::fromMSecsSinceEpoch(Clock::nowMs(), Qt::UTC).toString(QStringLiteral("yyyy-MM-dd"));
    return QStringLiteral("tillvane-") + dataset + QLatin1Char('-') + day + QLatin1Char('.') + format;
}

} // namespace ExchangeFiles
