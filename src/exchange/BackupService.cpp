/*
 * Creates, reads and restores full backups over a LocalStore. createFullBackup copies each backup
 * key from storage inside one transaction and moves product photos out of the products list into
 * an images map or an ImageSink. The result is then checked by FullBackupFormat; parseFullBackup
 * accepts an object or JSON text under a length limit. restoreFullBackup converts the backup to
 * the web form and puts photos back into products. It then writes a journal of all entries, writes
 * the listed keys and clears the journal.
 */
#include "exchange/BackupService.h"

#include "app/Clock.h"
#include "app/CodeError.h"
#include "app/JsonText.h"
#include "exchange/BackupKeys.h"
#include "exchange/BackupPhotoSource.h"
#include "exchange/FullBackupFormat.h"
#include "exchange/ImageDataUri.h"
#include "exchange/JsonStringText.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

bool isInactive(const QJsonObject& product)
{
    const QJsonValue active = product.value(QStringLiteral("is_active"));
    // Only false or 0 count as inactive; a missing field or the text "0" leaves the product
    // active.
    return active == QJsonValue(false) || active == QJsonValue(0);
}

QString shownName(const QJsonObject& product)
{
    const QString name = product.value(QStringLiteral("name")).toString();
    // Warnings name a product by its id when it has no name.
    return name.isEmpty() ? product.value(QStringLiteral("id")).toString() : name;
}

} // namespace

BackupService::BackupService(LocalStore& store, BackupLimits limits)
    : m_store(store)
    , m_limits(limits)
{
}

QJsonObject BackupService::createFullBackup(const ImageSink& imageSink)
{
    // All storage reads and the photo lookups happen inside one store transaction.
    return m_store.transaction([&](StoreTransaction&) {
        QJsonObject document { { QStringLiteral("app"), QStringLiteral("Tillvane") },
            { QStringLiteral("kind"), QStringLiteral("full-backup") }, { QStringLiteral("version"), 1 },
            { QStringLiteral("platform"), QStringLiteral("web") }, { QStringLiteral("exportedAt"), Clock::nowMs() },
            { QStringLiteral("tables"), QJsonObject() }, { QStringLiteral("images"), QJsonObject() },
            { QStringLiteral("warnings"), QJsonArray() } };
        QJsonObject storage;
        for (const QString& key : BackupKeys::keys()) {
            // A key with no stored value is left out of the document rather than written as null.
            if (const std::optional<QString> text = m_store.storage().getItem(key))
                storage.insert(key, *text);
        }
        bool ok = false;
        // Unparsable or non-array product text becomes an empty list, and the products key is then
        // written as "[]" even when it was never stored.
        const QJsonValue stored = parseJsonText(storage.value(WebKeys::products).toString(), &ok);
        const QJsonArray products = productsWithPhotos(ok ? stored.toArray() : QJsonArray(), document, imageSink);
        storage.insert(WebKeys::products, jsonText(products));
        document.insert(QStringLiteral("storage"), storage);
        // The caller receives the document as returned by validate.
        return FullBackupFormat::validate(document);
    });
}

QJsonArray BackupService::productsWithPhotos(QJsonArray products, QJsonObject& document, const ImageSink& imageSink)
{
    BackupPhotoSource photos(m_store, m_limits.maxPhotoBytes);
    QJsonObject images;
    QJsonArray warnings;
    qint64 total = 0;
    for (qsizetype i = 0; i < products.size(); ++i) {
        QJsonObject product = products.at(i).toObject();
        const QString path = product.value(QStringLiteral("image_path")).toString();
        if (path.isEmpty())
            continue;
        const std::optional<QString> photo = photos.dataUriFor(path);
        // The limit is checked per photo against the running total: with a limit of 100 and photos
        // of 60, 50 and 30 characters, 60 goes in, 50 is skipped (110) and 30 goes in (90).
        const bool fits = photo && total + photo->size() <= m_limits.maxEmbeddedImageLength;
        // When there is no photo, fits is false and the short-circuit keeps *photo from being
        // read.
        if (!fits || !ImageDataUri::decode(*photo)) {
            // A found photo that was too large or undecodable always warns; a missing photo warns
            // only for an active product.
            if (photo || !isInactive(product))
                warnings.append(shownName(product));
        } else {
            total += photo->size();
            const QString id = product.value(QStringLiteral("id")).toString();
            // With a sink, each photo goes to it and the document's images map stays empty; a
            // repeated product id overwrites the earlier photo in the map.
            if (imageSink)
                imageSink(id, *photo);
            else
                images.insert(id, *photo);
        }
        // A photo in `images` goes back into image_path on restore: keeping it here as well
        // would store every photo twice in the document.
        product.insert(QStringLiteral("image_path"), QJsonValue::Null);
        // The path is cleared for every product that had one, including those whose photo was
        // skipped.
        products.replace(i, product);
    }
    document.insert(QStringLiteral("images"), images);
    document.insert(QStringLiteral("warnings"), warnings);
    return products;
}

QJsonObject BackupService::parseFullBackup(const QJsonValue& input)
{
    // An object input skips the text length check.
    if (input.isObject())
        return validateFullBackup(input.toObject());
    if (!input.isString())
        throw CodeError(QStringLiteral("backup_invalid"), QStringLiteral("not a text"));
    const QString text = input.toString();
    // The length is counted in UTF-16 characters.
    if (text.size() > m_limits.maxTextLength)
        throw CodeError(QStringLiteral("backup_too_large"));
    QJsonParseError error {};
    const QJsonDocument parsed = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Valid JSON that is not an object, such as an array, is refused as backup_invalid too.
    if (error.error != QJsonParseError::NoError || !parsed.isObject())
        throw CodeError(QStringLiteral("backup_invalid"), error.errorString());
    return validateFullBackup(parsed.object());
}

QJsonObject BackupService::validateFullBackup(const QJsonObject& document)
{
    return FullBackupFormat::validate(document);
}

QJsonObject BackupService::adaptFullBackup(const QJsonObject& document, const QString& platform)
{
    // Validated before adapting, so adapt only ever sees a document that passed validate.
    return FullBackupFormat::adapt(FullBackupFormat::validate(document), platform);
}

bool BackupService::holdsBusinessData()
{
    return m_store.transaction([&](StoreTransaction& transaction) {
        // Any record in products, customers or expenses counts as business data.
        for (const QString& key : { WebKeys::products, WebKeys::customers, WebKeys::expenses }) {
            if (!transaction.load(key).isEmpty())
                return true;
        }
        // Sales are probed through their first page, then through a full load only when the key
        // exists.
        return !transaction.page(WebKeys::sales, 0, 1).isEmpty()
            || (transaction.exists(WebKeys::sales) && !transaction.load(WebKeys::sales).isEmpty());
    });
}

void BackupService::restoreFullBackup(const QJsonObject& document, bool allowOverwrite)
{
    // Every backup is converted to the web form first, so a phone-edition document restores
    // through the same path.
    const QJsonObject web = adaptFullBackup(document, QStringLiteral("web"));
    const QJsonObject images = web.value(QStringLiteral("images")).toObject();
    QJsonArray products = FullBackupFormat::products(web);
    for (qsizetype i = 0; i < products.size(); ++i) {
        QJsonObject product = products.at(i).toObject();
        const QString id = product.value(QStringLiteral("id")).toString();
        // Only products with an id in images get a photo back; the others keep the image_path the
        // document gave them.
        if (images.contains(id)) {
            product.insert(QStringLiteral("image_path"), images.value(id));
            products.replace(i, product);
        }
    }
    // The products key is always written: a backup without it leaves no products behind.
    QJsonObject entries = web.value(QStringLiteral("storage")).toObject();
    entries.insert(WebKeys::products, jsonText(products));
    // The journal is a JSON object of key to stored text, e.g. {"k":"[...]"}, built in full before
    // anything is written.
    QString journal = QStringLiteral("{");
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it != entries.begin())
            journal += u',';
        appendJsonString(journal, it.key());
        journal += u':';
        appendJsonString(journal, it.value().toString());
    }
    journal += u'}';

    SplitStorage& storage = m_store.storage();
    // The emptiness check and the journal write share one transaction; backup_not_empty is thrown
    // before the journal is set, so a refused restore writes nothing.
    m_store.transaction([&](StoreTransaction&) {
        if (!allowOverwrite && holdsBusinessData())
            throw CodeError(QStringLiteral("backup_not_empty"));
        storage.setItem(WebKeys::fullRestoreJournal, journal);
    });
    // Should this stop half-way, the store replays the journal before anything else is read.
    m_store.transaction([&](StoreTransaction&) {
        // Keys listed but absent from the backup keep their current values; entries not in the
        // list exist only in the journal.
        for (const QString& key : BackupKeys::keys()) {
            const auto entry = entries.constFind(key);
            if (entry != entries.constEnd())
                storage.setItem(key, entry.value().toString());
        }
        storage.removeItem(WebKeys::fullRestoreJournal);
    });
    // Called once both transactions have finished, after the journal is removed.
    m_store.invalidateWebCache();
}
