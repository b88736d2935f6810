#pragma once

#include "exchange/BackupLimits.h"

#include <QJsonObject>
#include <QString>

#include <functional>

class LocalStore;
class OperationsRepository;
class StoreTransaction;

// Writes catalogue products into the store with their sync operations: one document in one
// batch, or product by product so a long import can be watched, stopped and partly succeed.
class CatalogRestorer
{
public:
    using Step = std::function<void()>; // throws to refuse
    struct Options
    {
        QString mode = QStringLiteral("append"); // or "replace"
        std::function<bool()> cancelled;
        std::function<void(const QJsonObject&)> onProgress;
        Step assertAuthorized;
    };

    CatalogRestorer(LocalStore& store, OperationsRepository& operations, BackupLimits limits = {});

    // "replace" retires every active product first; "append" updates the one product with the
    // same SKU or barcode, and fails with a CatalogImportError "conflict" when two match.
    void restoreCatalog(
        const QJsonObject& document, const Step& authorise, const QString& mode, const Step& assertAuthorized);
    // {completed, processed, total, failed: [{name, code}], cancelled}.
    QJsonObject restoreCatalogIncrementally(const QJsonObject& document, const Step& authorise, const Options& options);

private:
    void write(StoreTransaction& transaction, const QJsonObject& document, const QString& mode, qint64 now);

    LocalStore& m_store;
    OperationsRepository& m_operations;
    BackupLimits m_limits;
};
