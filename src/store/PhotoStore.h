#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

class SqliteDatabase;

// Product photos, stored once per content: a record's image_path holds "photo:sha256:<hex>"
// instead of the data URI, and the exact data URI text comes back from the reference.
class PhotoStore
{
public:
    explicit PhotoStore(SqliteDatabase& database);

    static bool isReference(const QString& imagePath);
    static QString referenceFor(const QString& dataUri);

    // Stores the data URI (once) and answers its reference. Call inside the record's transaction,
    // before the row that points at it.
    QString put(const QString& dataUri);
    std::optional<QString> dataUri(const QString& reference);

    // A product's image_path data URI moved here, replaced by its reference; true when changed.
    bool externalize(QJsonObject& product);
    // The reference in image_path replaced by the stored data URI (left as is when unknown).
    QJsonObject expanded(const QJsonObject& product);

private:
    SqliteDatabase& m_database;
};
