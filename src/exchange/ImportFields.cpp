/*
 * Defines the five importable datasets and their fields in one static table keyed by dataset name.
 * Each entry gives a field's key, whether a file must supply it, its value type and the header
 * aliases it is recognised by. The lookups built on the table return empty lists for an unknown
 * name. missingRequiredFields checks a column mapping against the table and adds the rule that
 * prices and stock need at least one of barcode, sku or name.
 */
#include "exchange/ImportFields.h"

#include "app/CodeError.h"

#include <algorithm>

namespace {

using ImportFields::Field;
using ImportFields::FieldType;

// Converts Latin-1 C strings to QStrings, keeping their order.
QStringList importWords(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* word : list)
        result.append(QString::fromLatin1(word));
    return result;
}

Field importField(const char* key, bool required, FieldType type, std::initializer_list<const char*> aliases)
{
    return Field { QString::fromLatin1(key), required, type, importWords(aliases) };
}

// Aliases shared by the lists that point at an existing product.
const std::initializer_list<const char*> kBarcodeAliases { "barcode", "code", "codebarre", "ean" };
const std::initializer_list<const char*> kSkuAliases { "sku", "reference", "ref" };
const std::initializer_list<const char*> kProductNameAliases { "name", "product", "productname", "designation" };
const std::initializer_list<const char*> kCostAliases { "costprice", "cost", "prixachat", "achat" };
const std::initializer_list<const char*> kSellingAliases { "sellingprice", "price", "prixvente", "vente" };
const std::initializer_list<const char*> kDiscountAliases { "discountprice", "discount", "prixpromo", "promo" };

// A function-local static, so it is built once on first use, its construction is thread-safe, and
// it lives until exit.
const QHash<QString, QList<Field>>& importFieldTable()
{
    // List order is the field order used by importedFieldsOf and aliases, and alias order decides
    // which column wins in autoMap. Aliases are already in normalised form, so "prixachat" matches
    // a header "Prix Achat". In prices and stock, each identifier field is optional on its own
    // because only one of them is demanded.
    static const QHash<QString, QList<Field>> table {
        { QStringLiteral("products"),
            {
                importField("name", true, FieldType::Text, kProductNameAliases),
                importField("barcode", false, FieldType::Text, kBarcodeAliases),
                importField("sku", false, FieldType::Text, kSkuAliases),
                importField("cost_price", true, FieldType::Number, kCostAliases),
                importField("selling_price", true, FieldType::Number, kSellingAliases),
                importField("discount_price", false, FieldType::Number, kDiscountAliases),
                importField("stock_quantity", true, FieldType::Integer,
                    { "stockquantity", "stock", "quantity", "quantite", "qty" }),
                importField("min_stock_alert", false, FieldType::Integer,
                    { "minstockalert", "minstock", "alert", "seuilalerte" }),
                importField("unit", false, FieldType::Text, { "unit", "unite", "uom" }),
                importField("category_id", false, FieldType::Text, { "categoryid", "category", "categorie" }),
            } },
        { QStringLiteral("prices"),
            {
                importField("barcode", false, FieldType::Text, kBarcodeAliases),
                importField("sku", false, FieldType::Text, kSkuAliases),
                importField("name", false, FieldType::Text, kProductNameAliases),
                importField("cost_price", true, FieldType::Number, kCostAliases),
                importField("selling_price", true, FieldType::Number, kSellingAliases),
                importField("discount_price", false, FieldType::Number, kDiscountAliases),
            } },
        { QStringLiteral("customers"),
            {
                importField("name", true, FieldType::Text, { "name", "customer", "client", "nom" }),
                importField("phone", false, FieldType::Text, { "phone", "telephone", "tel", "mobile", "contact" }),
            } },
        { QStringLiteral("expenses"),
            {
                importField("title", true, FieldType::Text, { "title", "libelle", "label", "description" }),
                importField("category", true, FieldType::Choice, { "category", "categorie", "type" }),
                importField("amount", true, FieldType::Number, { "amount", "montant", "total", "prix" }),
                importField("note", false, FieldType::Text, { "note", "notes", "remark", "remarque" }),
            } },
        { QStringLiteral("stock"),
            {
                importField("barcode", false, FieldType::Text, kBarcodeAliases),
                importField("sku", false, FieldType::Text, kSkuAliases),
                importField("name", false, FieldType::Text, kProductNameAliases),
                importField("adjustment", true, FieldType::Integer,
                    { "adjustment", "delta", "difference", "ecart", "variation" }),
                importField("note", false, FieldType::Text, { "note", "notes", "reason", "motif" }),
            } },
    };
    return table;
}

} // namespace

namespace ImportFields {

const QStringList& datasets()
{
    // The same five names are the keys of the field table, so isImportable and fields agree on
    // what can be imported.
    static const QStringList names = importWords({ "products", "prices", "customers", "expenses", "stock" });
    return names;
}

const QStringList& blockedDatasets()
{
    static const QStringList names
        = importWords({ "sales", "sale_items", "returns", "payments", "inventory_logs", "sale_sessions", "sessions",
            "outbox", "inbox", "device_ids", "devices", "secrets", "entitlements", "reports", "inventory" });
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
    // A static empty list lets the function return a reference for an unknown dataset without
    // pointing at a temporary.
    static const QList<Field> none;
    const auto found = importFieldTable().constFind(dataset);
    return found == importFieldTable().constEnd() ? none : found.value();
}

const QStringList& identifierFields(const QString& dataset)
{
    static const QStringList identifiers = importWords({ "barcode", "sku", "name" });
    static const QStringList none;
    // Only prices and stock point at existing products, so every other dataset gets the empty list
    // and skips the identifier check.
    return dataset == QLatin1String("prices") || dataset == QLatin1String("stock") ? identifiers : none;
}

HeaderMatching::FieldAliases aliases(const QString& dataset)
{
    HeaderMatching::FieldAliases result;
    // Pairs each key with its aliases in table order; for an unknown dataset the result is empty
    // and autoMap maps nothing.
    for (const Field& each : fields(dataset))
        result.append({ each.key, each.aliases });
    return result;
}

QStringList missingRequiredFields(const QString& dataset, const ColumnMapping& mapping)
{
    QStringList missing;
    // Example: prices with only a Price column mapped gives ["cost_price", "identifier"].
    // selling_price is mapped through its "price" alias, and none of barcode, sku or name has a
    // column.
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
