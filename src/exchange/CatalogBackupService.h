#pragma once

#include "exchange/BackupLimits.h"
#include "exchange/CatalogBackupParser.h"
#include "exchange/CatalogRestorer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

class LocalStore;
class OperationsRepository;

// The catalogue backup: products and category names with their photos, written and read as a
// document of its own, restored product by product.
class CatalogBackupService
{
public:
    CatalogBackupService(LocalStore& store, OperationsRepository& operations, BackupLimits limits = {});

    // The active products (newest first) and all categories; CodeError "backup_empty" without
    // a product.
    QJsonObject createCatalogBackup();
    // Indented by two spaces, fields in their fixed order.
    static QString catalogText(const QJsonObject& document);
    // "tillvane-catalog-YYYYMMDD-HHMM.json" of a local time.
    static QString catalogFileName(const QDateTime& localTime);

    QJsonObject parseCatalogBackup(const QJsonValue& input) const { return m_parser.parse(input); }
    QJsonObject inspectCatalogBackup(const QJsonValue& input) const { return m_parser.inspect(input); }
    CatalogRestorer& restorer() { return m_restorer; }

private:
    LocalStore& m_store;
    BackupLimits m_limits;
    CatalogBackupParser m_parser;
    CatalogRestorer m_restorer;
};
