#pragma once

#include "exchange/BackupLimits.h"

#include <QJsonObject>
#include <QString>

#include <functional>

class LocalStore;

// The full backup of the current store: every business collection and setting with the product
// photos in one document, made and restored under the data lock.
class BackupService
{
public:
    // Hands one photo to a folder export instead of the document's `images`.
    using ImageSink = std::function<void(const QString& productId, const QString& dataUri)>;

    explicit BackupService(LocalStore& store, BackupLimits limits = {});

    QJsonObject createFullBackup(const ImageSink& imageSink = {});
    // A text (checked against the size limit, then parsed) or an already parsed object.
    QJsonObject parseFullBackup(const QJsonValue& input);
    static QJsonObject validateFullBackup(const QJsonObject& document);
    static QJsonObject adaptFullBackup(const QJsonObject& document, const QString& platform);
    // Fails with "backup_not_empty" into a store with products, sales, customers or expenses
    // unless allowOverwrite. The caches are dropped; the screens reload on the next start.
    void restoreFullBackup(const QJsonObject& document, bool allowOverwrite = false);

    const BackupLimits& limits() const { return m_limits; }

private:
    QJsonArray productsWithPhotos(QJsonArray products, QJsonObject& document, const ImageSink& imageSink);
    bool holdsBusinessData();

    LocalStore& m_store;
    BackupLimits m_limits;
};
