#include "exchange/ImportFields.h"

#include "app/CodeError.h"

#include <algorithm>

namespace {

using ImportFields::Field;
using ImportFields::FieldType;

QStringList words(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* word : list)
        result.append(QString::fromLatin1(word));
    return result;
}

Field field(const char* key, bool required, FieldType type, std::initializer_list<const char*> aliases)
{
    return Field { QString::fromLatin1(key), required, type, words(aliases) };
}

// Aliases shared by the lists that point at an existing product.
const std::initializer_list<const char*> kBarcodeAliases { "barcode", "code", "codebarre", "ean" };
const std::initializer_list<const char*> kSkuAliases { "sku", "reference", "ref" };
const std::initializer_list<const char*> kProductNameAliases { "name", "product", "productname", "designation" };
const std::initializer_list<const char*> kCostAliases { "costprice", "cost", "prixachat", "achat" };
const std::initializer_list<const char*> kSellingAliases { "sellingprice", "price", "prixvente", "vente" };
const std::initializer_list<const char*> kDiscountAliases { "discountprice", "discount", "prixpromo", "promo" };

const QHash<QString, QList<Field>>& fieldTable()
{
    static const QHash<QString, QList<Field>> table {
        { QStringLiteral("products"),
            {
                field("name", true, FieldType::Text, kProductNameAliases),
                field("barcode", false, FieldType::Text, kBarcodeAliases),
                field("sku", false, FieldType::Text, kSkuAliases),
                field("cost_price", true, FieldType::Number, kCostAliases),
                field("selling_price", true, FieldType::Number, kSellingAliases),
                field("discount_price", false, FieldType::Number, kDiscountAliases),
                field("stock_quantity", true, FieldType::Integer,
                    { "stockquantity", "stock", "quantity", "quantite", "qty" }),
                field("min_stock_alert", false, FieldType::Integer,
                    { "minstockalert", "minstock", "alert", "seuilalerte" }),
                field("unit", false, FieldType::Text, { "unit", "unite", "uom" }),
                field("category_id", false, FieldType::Text, { "categoryid", "category", "categorie" }),
            } },
        { QStringLiteral("prices"),
            {
                field("barcode", false, FieldType::Text, kBarcodeAliases),
                field("sku", false, FieldType::Text, kSkuAliases),
                field("name", false, FieldType::Text, kProductNameAliases),
                field("cost_price", true, FieldType::Number, kCostAliases),
                field("selling_price", true, FieldType::Number, kSellingAliases),
                field("discount_price", false, FieldType::Number, kDiscountAliases),
            } },
        { QStringLiteral("customers"),
            {
                field("name", true, FieldType::Text, { "name", "customer", "client", "nom" }),
                field("phone", false, FieldType::Text, { "phone", "telephone", "tel", "mobile", "contact" }),
            } },
        { QStringLiteral("expenses"),
            {
                field("title", true, FieldType::Text, { "title", "libelle", "label", "description" }),
                field("category", true, FieldType::Choice, { "category", "categorie", "type" }),
                field("amount", true, FieldType::Number, { "amount", "montant", "total", "prix" }),
                field("note", false, FieldType::Text, { "note", "notes", "remark", "remarque" }),
            } },
        { QStringLiteral("stock"),
            {
                field("barcode", false, FieldType::Text, kBarcodeAliases),
                field("sku", false, FieldType::Text, kSkuAliases),
                field("name", false, FieldType::Text, kProductNameAliases),
                field("adjustment", true, FieldType::Integer,
                    { "adjustment", "delta", "difference", "ecart", "variation" }),
                field("note", false, FieldType::Text, { "note", "notes", "reason", "motif" }),
            } },
    };
    return table;
}

} // namespace

namespace ImportFields {

const QStringList& datasets()
{
    static const QStringList names = words({ "products", "prices", "customers", "expenses", "stock" });
    return names;
}

const QStringList& blockedDatasets()
{
    static const QStringList names
        = words({ "sales", "sale_items", "returns", "payments", "inventory_logs", "sale_sessions", "sessions", "outbox",
            "inbox", "device_ids", "devices", "secrets", "entitlements", "reports", "inventory" });
    return names;
}

bool isImportable(const QString& dataset)
{
    return datasets().contains(dataset);
}

QString assertImportable(const QString& dataset)
{
    if (isImportable(dataset))
        return dataset;
    if (blockedDatasets().contains(dataset))
        throw CodeError(QStringLiteral("blocked:") + dataset);
    throw CodeError(QStringLiteral("unknown:") + dataset);
}

const QList<Field>& fields(const QString& dataset)
{
    static const QList<Field> none;
    const auto found = fieldTable().constFind(dataset);
    return found == fieldTable().constEnd() ? none : found.value();
}

const QStringList& identifierFields(const QString& dataset)
{
    static const QStringList identifiers = words({ "barcode", "sku", "name" });
    static const QStringList none;
    return dataset == QLatin1String("prices") || dataset == QLatin1String("stock") ? identifiers : none;
}

HeaderMatching::FieldAliases aliases(const QString& dataset)
{
    HeaderMatching::FieldAliases result;
    for (const Field& each : fields(dataset))
        result.append({ each.key, each.aliases });
    return result;
}

QStringList missingRequiredFields(const QString& dataset, const ColumnMapping& mapping)
{
    QStringList missing;
    for (const Field& each : fields(dataset)) {
        if (each.required && !mapping.contains(each.key))
            missing.append(each.key);
    }
    const QStringList& identifiers = identifierFields(dataset);
    if (!identifiers.isEmpty() && std::none_of(identifiers.begin(), identifiers.end(), [&](const QString& key) {
            return mapping.contains(key);
        }))
        missing.append(QStringLiteral("identifier"));
    return missing;
}

} // namespace ImportFields
