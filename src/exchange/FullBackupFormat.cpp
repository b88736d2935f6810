/*
 * Checks and converts whole-program backup documents, which come in two layouts. Native keeps each
 * table as a list of row objects under tables, while web keeps it as JSON text under a storage
 * key. validate checks the header, sections, warnings, table names and rows, storage keys and
 * texts, images and product ids, and throws backup_invalid naming the first failing part. adapt
 * converts a document to the other layout and validates the result again. toText writes a document
 * with its fields in a fixed order, and products reads the product list from whichever layout the
 * platform field names.
 */
#include "exchange/FullBackupFormat.h"

#include "app/CodeError.h"
#include "app/JsonText.h"
#include "exchange/BackupKeys.h"
#include "exchange/ImageDataUri.h"
#include "exchange/JsonStringText.h"
#include "store/WebKeys.h"

namespace {

const QString kWeb = QStringLiteral("web");
const QString kNative = QStringLiteral("native");

[[noreturn]] void invalidBackup(const QString& detail)
{
    throw CodeError(QStringLiteral("backup_invalid"), detail);
}

// Undefined stands for both a non-string value and text that does not parse, so callers need to
// test only one thing.
QJsonValue parsedStorageText(const QJsonValue& value)
{
    bool ok = false;
    const QJsonValue parsed = value.isString() ? parseJsonText(value.toString(), &ok) : QJsonValue();
    return ok ? parsed : QJsonValue(QJsonValue::Undefined);
}

QJsonArray productListOf(const QJsonObject& document)
{
    // A missing product list gives an empty list, and one present in the wrong form throws.
    if (document.value(QStringLiteral("platform")).toString() == kNative) {
        const QJsonValue rows = document.value(QStringLiteral("tables")).toObject().value(QStringLiteral("products"));
        if (rows.isUndefined())
            return {};
        if (!rows.isArray())
            invalidBackup(QStringLiteral("products table"));
        return rows.toArray();
    }
    const QJsonValue text = document.value(QStringLiteral("storage")).toObject().value(WebKeys::products);
    if (text.isUndefined())
        return {};
    const QJsonValue parsed = parsedStorageText(text);
    if (!parsed.isArray())
        invalidBackup(QStringLiteral("products text"));
    return parsed.toArray();
}

// Paths starting with file:, content: or /data/ name files on the device; toWeb clears them.
bool isDeviceLocalPath(const QJsonValue& path)
{
    const QString text = path.toString();
    return path.isString()
        && (text.startsWith(QLatin1String("file:")) || text.startsWith(QLatin1String("content:"))
            || text.startsWith(QLatin1String("/data/")));
}

QJsonObject toWeb(const QJsonObject& document)
{
    const QJsonObject tables = document.value(QStringLiteral("tables")).toObject();
    const QJsonObject images = document.value(QStringLiteral("images")).toObject();
    QJsonObject storage = document.value(QStringLiteral("storage")).toObject();
    // Only tables held as lists are converted; each becomes JSON text under its storage key,
    // replacing any text already there.
    for (const QString& table : BackupKeys::tables()) {
        const QJsonValue rows = tables.value(table);
        if (!rows.isArray())
            continue;
        QJsonArray converted = rows.toArray();
        if (table == QLatin1String("products")) {
            for (qsizetype i = 0; i < converted.size(); ++i) {
                QJsonObject product = converted.at(i).toObject();
                const QJsonValue id = product.value(QStringLiteral("id"));
                // An image from the images map, keyed by product id, takes precedence; failing
                // that, a device path becomes null, and other paths stay as they are.
                if (id.isString() && images.contains(id.toString()))
                    product.insert(QStringLiteral("image_path"), images.value(id.toString()));
                else if (isDeviceLocalPath(product.value(QStringLiteral("image_path"))))
                    product.insert(QStringLiteral("image_path"), QJsonValue::Null);
                converted.replace(i, product);
            }
        }
        storage.insert(BackupKeys::keyForTable(table), jsonText(converted));
    }
    // Every other field, tables and images included, is carried over; only storage and platform
    // change.
    QJsonObject result = document;
    result.insert(QStringLiteral("storage"), storage);
    result.insert(QStringLiteral("platform"), kWeb);
    return result;
}

QJsonObject toNative(const QJsonObject& document)
{
    QJsonObject tables = document.value(QStringLiteral("tables")).toObject();
    const QJsonObject storage = document.value(QStringLiteral("storage")).toObject();
    for (const QString& table : BackupKeys::tables()) {
        const QString key = BackupKeys::keyForTable(table);
        // A table already present in tables wins over its storage text, and a key absent from
        // storage adds nothing.
        if (tables.contains(table) || !storage.contains(key))
            continue;
        const QJsonValue rows = parsedStorageText(storage.value(key));
        if (!rows.isArray())
            invalidBackup(key + QStringLiteral(" not a list"));
        tables.insert(table, rows);
    }
    QJsonObject result = document;
    result.insert(QStringLiteral("tables"), tables);
    result.insert(QStringLiteral("platform"), kNative);
    return result;
}

} // namespace

namespace FullBackupFormat {

QJsonObject validate(const QJsonObject& document)
{
    const QJsonValue platform = document.value(QStringLiteral("platform"));
    // The header must match exactly: app, kind, version 1, and a platform of web or native.
    if (document.value(QStringLiteral("app")) != QJsonValue(QStringLiteral("Tillvane"))
        || document.value(QStringLiteral("kind")) != QJsonValue(QStringLiteral("full-backup"))
        || document.value(QStringLiteral("version")) != QJsonValue(1)
        || (platform != QJsonValue(kWeb) && platform != QJsonValue(kNative)))
        invalidBackup(QStringLiteral("header"));
    // All three sections must be objects, though any of them may be empty.
    for (const char* field : { "tables", "storage", "images" }) {
        if (!document.value(QLatin1String(field)).isObject())
            invalidBackup(QString::fromLatin1(field));
    }
    // Warnings are optional, but when present they must be a list of strings.
    const QJsonValue warnings = document.value(QStringLiteral("warnings"));
    if (!warnings.isUndefined()) {
        if (!warnings.isArray())
            invalidBackup(QStringLiteral("warnings"));
        for (const QJsonValue& warning : warnings.toArray()) {
            if (!warning.isString())
                invalidBackup(QStringLiteral("warnings"));
        }
    }
    const QJsonObject tables = document.value(QStringLiteral("tables")).toObject();
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        // Table names must be among BackupKeys::tables(), and each table must be a list of
        // objects.
        if (!BackupKeys::tables().contains(it.key()) || !it.value().isArray())
            invalidBackup(QStringLiteral("table ") + it.key());
        for (const QJsonValue& row : it.value().toArray()) {
            if (!row.isObject())
                invalidBackup(QStringLiteral("row of ") + it.key());
        }
    }
    const QJsonObject storage = document.value(QStringLiteral("storage")).toObject();
    for (auto it = storage.begin(); it != storage.end(); ++it) {
        // Each storage key must be known, and its value must be a string holding parseable JSON.
        if (!BackupKeys::keys().contains(it.key()) || parsedStorageText(it.value()).isUndefined())
            invalidBackup(QStringLiteral("key ") + it.key());
    }
    const QJsonObject images = document.value(QStringLiteral("images")).toObject();
    for (auto it = images.begin(); it != images.end(); ++it) {
        if (!it.value().isString() || !ImageDataUri::isValid(it.value().toString()))
            invalidBackup(QStringLiteral("image ") + it.key());
    }
    // Only the list in the layout the platform names is checked, so native backups are checked in
    // tables and web backups in storage text.
    for (const QJsonValue& product : productListOf(document)) {
        if (!product.isObject() || !product.toObject().value(QStringLiteral("id")).isString())
            invalidBackup(QStringLiteral("product without id"));
    }
    // The document is returned unchanged when it passes.
    return document;
}

QJsonObject adapt(const QJsonObject& document, const QString& platform)
{
    // An unknown target platform throws before the document is looked at.
    if (platform != kWeb && platform != kNative)
        invalidBackup(QStringLiteral("platform ") + platform);
    // A document already in the target layout is returned without being validated.
    if (document.value(QStringLiteral("platform")).toString() == platform)
        return document;
    // The converted document is validated again, so a conversion result that breaks a rule still
    // throws.
    return validate(platform == kWeb ? toWeb(document) : toNative(document));
}

QString toText(const QJsonObject& document)
{
    // Written by hand so the fields keep this order; storage entries follow the order of
    // BackupKeys::keys(), and keys missing from the document are skipped.
    const auto field
        = [](const char* name) -> QString { return QLatin1Char('"') + QLatin1String(name) + QStringLiteral("\":"); };
    QString text = QStringLiteral("{") + field("app") + jsonText(document.value(QStringLiteral("app")));
    text += QLatin1Char(',') + field("kind") + jsonText(document.value(QStringLiteral("kind")));
    text += QLatin1Char(',') + field("version") + jsonText(document.value(QStringLiteral("version")));
    text += QLatin1Char(',') + field("platform") + jsonText(document.value(QStringLiteral("platform")));
    text += QLatin1Char(',') + field("exportedAt") + jsonText(document.value(QStringLiteral("exportedAt")));
    text += QLatin1Char(',') + field("tables") + jsonText(document.value(QStringLiteral("tables")));
    text += QLatin1Char(',') + field("storage") + QLatin1Char('{');
    const QJsonObject storage = document.value(QStringLiteral("storage")).toObject();
    bool first = true;
    for (const QString& key : BackupKeys::keys()) {
        const auto entry = storage.constFind(key);
        if (entry == storage.constEnd())
            continue;
        if (!first)
            text += QLatin1Char(',');
        first = false;
        appendJsonString(text, key);
        text += QLatin1Char(':');
        // Storage values are written as JSON strings, so their JSON text is escaped once more
        // rather than nested.
        appendJsonString(text, entry.value().toString());
    }
    text += QStringLiteral("},") + field("images") + jsonText(document.value(QStringLiteral("images")));
    const QJsonValue warnings = document.value(QStringLiteral("warnings"));
    // A missing or non-list warnings field is written as an empty list.
    text += QLatin1Char(',') + field("warnings") + jsonText(warnings.isArray() ? warnings : QJsonArray());
    return text + QLatin1Char('}');
}

QJsonArray products(const QJsonObject& document)
{
    return productListOf(document);
}

} // namespace FullBackupFormat
