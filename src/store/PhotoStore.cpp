/*
 * Keeps product photo data URIs in the photos table once per content and swaps them for short
 * references in product JSON. A reference is the prefix plus the hex SHA-256 of the URI's UTF-8
 * text, and the table key is that hex alone. put and externalize write; dataUri and expanded read
 * back, so equal URIs share one row.
 */
#include "store/PhotoStore.h"

#include "store/SqliteDatabase.h"

#include <QCryptographicHash>

namespace {
const QString kImagePath = QStringLiteral("image_path");
const QLatin1String kPrefix("photo:sha256:");
} // namespace

PhotoStore::PhotoStore(SqliteDatabase& database)
    : m_database(database)
{
}

bool PhotoStore::isReference(const QString& imagePath)
{
    return imagePath.startsWith(kPrefix);
}

QString PhotoStore::referenceFor(const QString& dataUri)
{
    // toHex gives 64 hex digits, so every reference is the prefix plus 64 characters.
    return kPrefix
        + QString::fromLatin1(QCryptographicHash::hash(dataUri.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString PhotoStore::put(const QString& dataUri)
{
    const QString reference = referenceFor(dataUri);
    // Equal content gives an equal hash, so a repeated put keeps the existing row and still
    // returns the reference.
    SqliteDatabase::Query(m_database, "INSERT OR IGNORE INTO photos(hash, uri) VALUES(?1, ?2)")
        .bind(1, reference.mid(kPrefix.size()))
        .bind(2, dataUri)
        .run();
    return reference;
}

std::optional<QString> PhotoStore::dataUri(const QString& reference)
{
    if (!isReference(reference))
        return std::nullopt;
    SqliteDatabase::Query query(m_database, "SELECT uri FROM photos WHERE hash = ?1");
    query.bind(1, reference.mid(kPrefix.size()));
    if (query.next())
        return query.text(0);
    return std::nullopt;
}

bool PhotoStore::externalize(QJsonObject& product)
{
    const QJsonValue image = product.value(kImagePath);
    // Only inline "data:" strings move; a reference, a plain path or a non-string is left as is
    // and reported unchanged.
    if (!image.isString() || !image.toString().startsWith(QLatin1String("data:")))
        return false;
    product.insert(kImagePath, put(image.toString()));
    return true;
}

QJsonObject PhotoStore::expanded(const QJsonObject& product)
{
    const QJsonValue image = product.value(kImagePath);
    if (!image.isString() || !isReference(image.toString()))
        return product;
    const std::optional<QString> uri = dataUri(image.toString());
    if (!uri)
        return product;
    QJsonObject out = product;
    out.insert(kImagePath, *uri);
    return out;
}
