/*
 * Exposes full and catalogue backups as backup.* operations. Each lambda unpacks positional
 * arguments and forwards them to the set's backup or catalogBackup service, or to static
 * BackupService checks that need no set. The optional options object in the second argument is
 * read one field at a time, and a field of the wrong type is refused.
 */
#include "wiring/operations/BackupServiceOperations.h"

#include "exchange/BackupService.h"
#include "exchange/CatalogBackupService.h"
#include "services/ServiceSet.h"
#include "wiring/ServiceOperations.h"

namespace {

// An options object's field, refused unless it has the expected type.
QJsonValue backupOption(const OperationArguments& args, int index, const QString& field, QJsonValue::Type type)
{
    // With no second argument every option is undefined. A second argument that is present but is
    // not an object, null included, fails in object().
    if (args.value(index).isUndefined())
        return QJsonValue::Undefined;
    const QJsonValue value = args.object(index).value(field);
    // A missing field comes back as undefined, and the caller applies its own default.
    if (!value.isUndefined() && value.type() != type)
        throw UsageError(field + QStringLiteral(" has the wrong type"));
    return value;
}

} // namespace

void registerBackupServiceOperations(ServiceOperationRegistry& registry)
{
    using Args = OperationArguments;
    registry.add(QStringLiteral("backup.createFullBackup"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.backup->createFullBackup(); });
    registry.add(QStringLiteral("backup.parseFullBackup"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.backup->parseFullBackup(a.string(0)); });
    registry.add(QStringLiteral("backup.validateFullBackup"),
        [](ServiceSet&, const Args& a) -> QJsonValue { return BackupService::validateFullBackup(a.object(0)); });
    registry.add(QStringLiteral("backup.adaptFullBackup"), [](ServiceSet&, const Args& a) -> QJsonValue {
        return BackupService::adaptFullBackup(a.object(0), a.string(1));
    });
    registry.add(QStringLiteral("backup.restoreFullBackup"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        const QJsonValue overwrite = backupOption(a, 1, QStringLiteral("allowOverwrite"), QJsonValue::Bool);
        // toBool(false) turns an absent allowOverwrite into false, so overwriting is off unless
        // the option is exactly true.
        s.backup->restoreFullBackup(a.object(0), overwrite.toBool(false));
        // The restore yields no value here, so the operation answers null.
        return QJsonValue::Null;
    });
    registry.add(QStringLiteral("backup.createCatalogBackup"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.catalogBackup->createCatalogBackup(); });
    registry.add(QStringLiteral("backup.parseCatalogBackup"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.catalogBackup->parseCatalogBackup(a.string(0)); });
    registry.add(QStringLiteral("backup.inspectCatalogBackup"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.catalogBackup->inspectCatalogBackup(a.string(0)); });
    registry.add(QStringLiteral("backup.restoreCatalogIncrementally"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        const QJsonValue mode = backupOption(a, 1, QStringLiteral("mode"), QJsonValue::String);
        CatalogRestorer::Options options;
        // Without a mode the Options default stays in place.
        if (mode.isString())
            options.mode = mode.toString();
        // The middle argument is left default-constructed.
        return s.catalogBackup->restorer().restoreCatalogIncrementally(a.object(0), {}, options);
    });
}
