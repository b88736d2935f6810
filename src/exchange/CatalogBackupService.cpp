/*
 * Produces and formats catalogue backups from the local store. createCatalogBackup() reads the
 * active products and all categories and swaps each category id for its name. It embeds product
 * photos as data URIs within the total photo limit and lists under warnings the products whose
 * photo was left out. catalogText() writes a document with two-space indentation in a fixed field
 * order. Parsing and restoring go through the owned CatalogBackupParser and CatalogRestorer, both
 * built from the same limits.
 */
#include "exchange/CatalogBackupService.h"

#include "app/Clock.h"
#include "app/CodeError.h"
#include "app/JsonText.h"
#include "exchange/BackupPhotoSource.h"
#include "exchange/ImageDataUri.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"

#include <QHash>
#include <QJsonArray>

namespace {

// Field order of the document and of its product entries.
const QStringList& catalogFieldOrder()
{
    // One list orders keys at every nesting level: the document, each product and each category
    // object, which holds only name.
    static const QStringList order { QStringLiteral("warnings"), QStringLiteral("app"), QStringLiteral("kind"),
        QStringLiteral("version"), QStringLiteral("exportedAt"), QStringLiteral("categories"),
        QStringLiteral("products"), QStringLiteral("name"), QStringLiteral("barcode"), QStringLiteral("sku"),
        QStringLiteral("category"), QStringLiteral("cost_price"), QStringLiteral("selling_price"),
        QStringLiteral("discount_price"), QStringLiteral("stock_quantity"), QStringLiteral("stock_tracked"),
        QStringLiteral("min_stock_alert"), QStringLiteral("unit"), QStringLiteral("pricing_rules"),
        QStringLiteral("sale_unit"), QStringLiteral("sale_unit_factor"), QStringLiteral("image"),
        QStringLiteral("expiry_date"), QStringLiteral("reminder_days") };
    return order;
}

// Non-empty arrays and objects are spread across lines; scalars and empty containers go to
// jsonText. At depth 1, inner lines get four spaces and the closing bracket two.
void appendIndented(QString& text, const QJsonValue& value, int depth)
{
    const QString inner(2 * (depth + 1), u' ');
    const QString outer(2 * depth, u' ');
    if (value.isArray() && !value.toArray().isEmpty()) {
        text += QStringLiteral("[\n");
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            text += inner;
            appendIndented(text, array.at(i), depth + 1);
            text += i + 1 < array.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
        }
        text += outer + u']';
    } else if (value.isObject() && !value.toObject().isEmpty()) {
        const QJsonObject object = value.toObject();
        QStringList keys;
        for (const QString& key : catalogFieldOrder()) {
            if (object.contains(key))
                keys.append(key);
        }
        // Keys that are not in the fixed order follow the known ones, in the order object.keys()
        // gives them.
        for (const QString& key : object.keys()) {
            if (!keys.contains(key))
                keys.append(key);
        }
        text += QStringLiteral("{\n");
        for (qsizetype i = 0; i < keys.size(); ++i) {
            text += inner + jsonText(keys.at(i)) + QStringLiteral(": ");
            appendIndented(text, object.value(keys.at(i)), depth + 1);
            text += i + 1 < keys.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
        }
        text += outer + u'}';
    } else {
        text += jsonText(value);
    }
}

// A missing is_active counts as active; only false or 0 exclude a product.
bool isActiveCatalogProduct(const QJsonObject& product)
{
    const QJsonValue active = product.value(QStringLiteral("is_active"));
    return active != QJsonValue(false) && active != QJsonValue(0);
}

// This keeps every listed field present in the export, as null when the product lacks it.
QJsonValue orNull(const QJsonValue& value)
{
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

} // namespace

CatalogBackupService::CatalogBackupService(LocalStore& store, OperationsRepository& operations, BackupLimits limits)
    : m_store(store)
    , m_limits(limits)
    , m_parser(limits)
    , m_restorer(store, operations, limits)
{
}

QJsonObject CatalogBackupService::createCatalogBackup()
{
    QJsonArray products;
    for (const QJsonValue& value : m_store.webLoad(WebKeys::products)) {
        if (isActiveCatalogProduct(value.toObject()))
            products.append(value);
    }
    // A store holding no active product is refused before any category or photo is read.
    if (products.isEmpty())
        throw CodeError(QStringLiteral("backup_empty"));
    QJsonArray categories;
    QHash<QString, QString> categoryNames;
    // If loading the categories throws, categories stay empty and the products are still exported
    // without category names.
    try {
        for (const QJsonValue& value : m_store.webLoad(WebKeys::categories)) {
            const QJsonObject category = value.toObject();
            const QString name = category.value(QStringLiteral("name")).toString();
            categoryNames.insert(category.value(QStringLiteral("id")).toString(), name);
            categories.append(QJsonObject { { QStringLiteral("name"), name } });
        }
    } catch (const std::exception&) {
        // Without categories the products still go, each without one.
        categories = {};
        categoryNames.clear();
    }

    // Each photo is read through this source, with maxPhotoBytes passed as the bound for a single
    // photo.
    BackupPhotoSource photos(m_store, m_limits.maxPhotoBytes);
    QJsonArray entries;
    QJsonArray warnings;
    qint64 total = 0;
    for (const QJsonValue& value : std::as_const(products)) {
        const QJsonObject product = value.toObject();
        QJsonObject entry;
        for (const char* field : { "name", "barcode", "sku" }) {
            const QJsonValue text = product.value(QLatin1String(field));
            if (text.isString() && !text.toString().isEmpty())
                entry.insert(QLatin1String(field), text);
        }
        // An unknown or missing category_id gives empty text, and then no category field is
        // written.
        const QString category = categoryNames.value(product.value(QStringLiteral("category_id")).toString());
        if (!category.isEmpty())
            entry.insert(QStringLiteral("category"), category);
        for (const char* field :
            { "cost_price", "selling_price", "discount_price", "stock_quantity", "stock_tracked", "min_stock_alert",
                "unit", "pricing_rules", "sale_unit", "sale_unit_factor", "expiry_date", "reminder_days" })
            entry.insert(QLatin1String(field), orNull(product.value(QLatin1String(field))));
        const QString path = product.value(QStringLiteral("image_path")).toString();
        if (!path.isEmpty()) {
            const std::optional<QString> photo = photos.dataUriFor(path);
            // A photo is embedded only if it was read, decodes and still fits the running total.
            // With a limit of 10 and photos of 6 and then 5 characters, the second is left out.
            if (photo && ImageDataUri::decode(*photo) && total + photo->size() <= m_limits.maxEmbeddedImageLength) {
                total += photo->size();
                entry.insert(QStringLiteral("image"), *photo);
            } else {
                // The product is still exported without an image, and its raw name value is listed
                // under warnings.
                warnings.append(product.value(QStringLiteral("name")));
            }
        }
        entries.append(entry);
    }
    // The identity fields are the ones CatalogBackupParser::header requires.
    return QJsonObject { { QStringLiteral("warnings"), warnings },
        { QStringLiteral("app"), QStringLiteral("Tillvane") },
        { QStringLiteral("kind"), QStringLiteral("catalog-backup") }, { QStringLiteral("version"), 1 },
        { QStringLiteral("exportedAt"), Clock::nowMs() }, { QStringLiteral("categories"), categories },
        { QStringLiteral("products"), entries } };
}

QString CatalogBackupService::catalogText(const QJsonObject& document)
{
    QString text;
    appendIndented(text, document, 0);
    return text;
}

QString CatalogBackupService::catalogFileName(const QDateTime& localTime)
{
    // Minutes are the finest unit, so two backups made in the same minute get the same name.
    return QStringLiteral("tillvane-catalog-") + localTime.toString(QStringLiteral("yyyyMMdd-HHmm"))
        + QStringLiteral(".json");
}
