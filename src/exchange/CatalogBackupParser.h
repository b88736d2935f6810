#pragma once

#include "exchange/BackupLimits.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Reads catalogue backups: the strict parse refuses the whole text at the first fault; the
// inspection keeps the acceptable products and lists the others as issues.
class CatalogBackupParser
{
public:
    static constexpr int maxProducts = 5000;
    static constexpr int maxCategories = 500;
    static constexpr int maxWarnings = 5000;

    explicit CatalogBackupParser(BackupLimits limits = {});

    // The normalised document, or CodeError "backup_invalid" / "backup_too_large".
    QJsonObject parse(const QJsonValue& input) const;
    // {document, issues: [{name, message}]}.
    QJsonObject inspect(const QJsonValue& input) const;

    // One product entry normalised, or CodeError "backup_invalid".
    static QJsonObject normalisedProduct(const QJsonValue& entry);

private:
    // The parsed text (or object) with its header checked; products left as given.
    QJsonObject header(const QJsonValue& input) const;

    BackupLimits m_limits;
};
