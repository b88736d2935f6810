/*
 * Turns one product image_path into a validated image data URI within a byte limit, choosing by
 * the path's form: an inline data URI is kept, a photo-store reference is looked up through
 * LocalStore, and a local file is size-checked before it is read. Any other form yields nothing.
 */
#include "exchange/BackupPhotoSource.h"

#include "exchange/ImageDataUri.h"
#include "features/products/services/ProductImage.h"
#include "store/LocalStore.h"
#include "store/PhotoStore.h"

BackupPhotoSource::BackupPhotoSource(LocalStore& store, qint64 maxPhotoBytes)
    : m_store(store)
    , m_maxPhotoBytes(maxPhotoBytes)
{
}

std::optional<QString> BackupPhotoSource::dataUriFor(const QString& imagePath)
{
    std::optional<QString> uri;
    if (imagePath.startsWith(QLatin1String("data:"))) {
        uri = imagePath;
    } else if (PhotoStore::isReference(imagePath)) {
        uri = m_store.photoDataUri(imagePath);
    } else if (isLocalImageReference(imagePath)) {
        const std::optional<qint64> size = imageSize(imagePath);
        // The size is checked before reading, so an oversized file is never loaded; an unknown
        // size is refused too.
        if (!size || *size > m_maxPhotoBytes)
            return std::nullopt;
        try {
            uri = persistentWebImage(imagePath);
        } catch (const std::exception&) {
            // A read failure counts as no photo instead of aborting the backup.
            return std::nullopt;
        }
    }
    if (!uri || !ImageDataUri::isValid(*uri))
        return std::nullopt;
    // A data URI of n payload characters holds about 3n/4 bytes.
    const qsizetype payload = uri->size() - uri->indexOf(u',') - 1;
    // Applies to every source, including inline URIs that skipped the file check; 13 payload
    // characters count as 13/4*3 = 9 bytes, integer division rounding down.
    if (payload / 4 * 3 > m_maxPhotoBytes)
        return std::nullopt;
    return uri;
}
