/*
 * Checks and normalises catalogue backups, given either as text or as an already parsed object.
 * header() checks the fixed identity fields and the list sizes, then rebuilds the top level with
 * only the warnings, identity, export time, cleaned category names and the raw products. parse()
 * and inspect() pass each product through normalisedProduct(), and CatalogCodes tracks the
 * barcodes and SKUs already taken while a running total tracks photo length. Faults are thrown as
 * CodeError, and backup_invalid carries the failing field as detail. parse() stops at the first
 * fault; inspect() catches faults in single products and lists them as issues.
 */
#include "exchange/CatalogBackupParser.h"

#include "app/AppError.h"
#include "app/Clock.h"
#include "app/CodeError.h"
#include "exchange/ImageDataUri.h"
#include "exchange/JsText.h"
#include "features/products/services/PricingRules.h"
#include "services/BoundaryLimits.h"
#include "services/NumberBoundary.h"
#include "services/TextBoundary.h"

#include <QJsonDocument>
#include <QSet>

#include <cmath>

namespace {

// Prices above this bound are refused. A selling price must also be above zero, while a cost may
// be zero.
constexpr double kMaxCatalogPrice = 1'000'000'000;
constexpr qsizetype kMaxCatalogNameLength = 120;
// Category names longer than this are dropped from the category list, but they are refused when
// they sit on a product.
constexpr qsizetype kMaxCatalogCategoryLength = 80;

// Every validation fault leaves through here, and the detail names the field or rule that failed.
[[noreturn]] void invalidCatalog(const QString& detail)
{
    throw CodeError(QStringLiteral("backup_invalid"), detail);
}

// A number or numeric text; nothing for null, booleans, blank text and non-finite values.
std::optional<double> catalogNumber(const QJsonValue& value)
{
    // Starting at NaN makes booleans, null, arrays, objects and blank text fall through to the
    // finiteness check below and come back empty.
    double number = NAN;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString() && !JsText::isBlank(value.toString())) {
        bool ok = false;
        // Surrounding spaces are dropped before conversion, so " 12.5 " gives 12.5, while "abc"
        // fails and gives nothing.
        number = JsText::trimmed(value.toString()).toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Any non-finite result is refused, so no infinite or NaN value reaches a record.
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

// Works like catalogNumber, but a missing, blank or non-numeric value is a fault named after the
// field.
double requiredNumber(const QJsonValue& value, const char* field)
{
    const std::optional<double> number = catalogNumber(value);
    if (!number)
        invalidCatalog(QString::fromLatin1(field));
    return *number;
}

// A trimmed code (barcode, SKU, unit) or empty; numbers are taken as their text.
QString catalogCode(const QJsonValue& value, const char* field)
{
    QString text;
    if (value.isString())
        text = JsText::trimmed(value.toString());
    else if (value.isDouble())
        text = JsText::numberText(value.toDouble());
    else if (!value.isNull() && !value.isUndefined())
        invalidCatalog(QString::fromLatin1(field));
    // The length bound applies after trimming.
    if (!TextBoundary::holds(text, BoundaryLimits::maxCodeLength))
        invalidCatalog(QString::fromLatin1(field));
    return text;
}

// Empty codes are left out of the entry entirely rather than stored as empty text.
void insertCode(QJsonObject& entry, const QString& field, const QString& text)
{
    if (!text.isEmpty())
        entry.insert(field, text);
}

// A date or day count is kept as given, as long as it is a plain value a record may hold.
QJsonValue plainValue(const QJsonValue& value, const char* field)
{
    // Absence and null both come back as null, so the caller always writes the field.
    if (value.isUndefined() || value.isNull())
        return QJsonValue::Null;
    // Numbers must be finite and text must fit the code length. Booleans, arrays and objects fall
    // through to the fault.
    if ((value.isDouble() && std::isfinite(value.toDouble()))
        || (value.isString() && TextBoundary::holds(value.toString(), BoundaryLimits::maxCodeLength)))
        return value;
    invalidCatalog(QString::fromLatin1(field));
}

// A non-string name reads as empty. An empty, overlong or unclean name yields empty text, so the
// caller skips that category instead of failing.
QString categoryName(const QJsonValue& value)
{
    const QString name = JsText::trimmed(value.toString());
    if (name.isEmpty() || name.size() > kMaxCatalogCategoryLength || !TextBoundary::isClean(name))
        return {};
    return name;
}

QJsonArray normalisedCategories(const QJsonArray& categories)
{
    // The count is checked before filtering, so names that are later dropped still count toward
    // the limit.
    if (categories.size() > CatalogBackupParser::maxCategories)
        invalidCatalog(QStringLiteral("too many categories"));
    QJsonArray result;
    for (const QJsonValue& category : categories) {
        // Only the name survives; any other fields a category holds in the backup are discarded.
        const QString name = categoryName(category.toObject().value(QStringLiteral("name")));
        if (!name.isEmpty())
            result.append(QJsonObject { { QStringLiteral("name"), name } });
    }
    return result;
}

// Returns the length in characters of the entry's data URI, or zero without a photo; the
// embedded-photo limit is summed over this.
qsizetype photoLength(const QJsonObject& entry)
{
    return entry.value(QStringLiteral("image")).toString().size();
}

// Codes already taken by accepted products: a repeat is refused.
class CatalogCodes
{
public:
    // A barcode is checked only against barcodes and a SKU only against SKUs. Either one repeating
    // is enough, and empty codes never match.
    bool repeats(const QJsonObject& entry) const
    {
        const QString barcode = entry.value(QStringLiteral("barcode")).toString();
        const QString sku = entry.value(QStringLiteral("sku")).toString();
        return (!barcode.isEmpty() && m_barcodes.contains(barcode)) || (!sku.isEmpty() && m_skus.contains(sku));
    }
    void add(const QJsonObject& entry)
    {
        // Codes are inserted unconditionally and the empty string is removed afterwards, which
        // keeps absent codes out of both sets.
        m_barcodes.insert(entry.value(QStringLiteral("barcode")).toString());
        m_skus.insert(entry.value(QStringLiteral("sku")).toString());
        m_barcodes.remove(QString());
        m_skus.remove(QString());
    }

private:
    QSet<QString> m_barcodes;
    QSet<QString> m_skus;
};

} // namespace

CatalogBackupParser::CatalogBackupParser(BackupLimits limits)
    : m_limits(limits)
{
}

// Builds a fresh entry from known fields only, so unknown source fields are dropped. Barcode, SKU,
// category, unit and image are omitted when empty; the other optional fields are written as null.
QJsonObject CatalogBackupParser::normalisedProduct(const QJsonValue& value)
{
    if (!value.isObject())
        invalidCatalog(QStringLiteral("product not an object"));
    const QJsonObject product = value.toObject();
    const QString name = JsText::trimmed(product.value(QStringLiteral("name")).toString());
    // The trimmed name must be non-empty, at most 120 characters and pass TextBoundary::isClean.
    if (name.isEmpty() || name.size() > kMaxCatalogNameLength || !TextBoundary::isClean(name))
        invalidCatalog(QStringLiteral("name"));
    const double selling = requiredNumber(product.value(QStringLiteral("selling_price")), "selling_price");
    const double cost = requiredNumber(product.value(QStringLiteral("cost_price")), "cost_price");
    // The selling price must lie in (0, 1e9] and the cost in [0, 1e9]. A selling price of 0 is
    // refused; a cost of 0 is accepted.
    if (!(selling > 0) || selling > kMaxCatalogPrice || cost < 0 || cost > kMaxCatalogPrice)
        invalidCatalog(QStringLiteral("prices"));

    QJsonObject entry;
    entry.insert(QStringLiteral("name"), name);
    insertCode(entry, QStringLiteral("barcode"), catalogCode(product.value(QStringLiteral("barcode")), "barcode"));
    insertCode(entry, QStringLiteral("sku"), catalogCode(product.value(QStringLiteral("sku")), "sku"));
    const QJsonValue category = product.value(QStringLiteral("category"));
    // Only text, null or absence is allowed here. A number is a fault rather than being converted
    // as codes are.
    if (!category.isUndefined() && !category.isNull() && !category.isString())
        invalidCatalog(QStringLiteral("category"));
    const QString categoryText = JsText::trimmed(category.toString());
    if (!categoryText.isEmpty()) {
        // A product's category is only length-checked here, not passed through isClean, and an
        // overlong one is a fault rather than dropped.
        if (!TextBoundary::holds(categoryText, kMaxCatalogCategoryLength))
            invalidCatalog(QStringLiteral("category"));
        entry.insert(QStringLiteral("category"), categoryText);
    }
    entry.insert(QStringLiteral("cost_price"), cost);
    entry.insert(QStringLiteral("selling_price"), selling);

    const QJsonValue discount = product.value(QStringLiteral("discount_price"));
    QJsonValue discountValue = QJsonValue::Null;
    if (!discount.isUndefined() && !discount.isNull()) {
        const double amount = requiredNumber(discount, "discount_price");
        // The discount must be strictly below the selling price: with a selling price of 10, a
        // discount of 9.99 passes and 10 is refused.
        if (amount < 0 || amount >= selling)
            invalidCatalog(QStringLiteral("discount_price"));
        discountValue = amount;
    }
    entry.insert(QStringLiteral("discount_price"), discountValue);

    const double stock = requiredNumber(product.value(QStringLiteral("stock_quantity")), "stock_quantity");
    if (!NumberBoundary::isQuantity(stock))
        invalidCatalog(QStringLiteral("stock_quantity"));
    entry.insert(QStringLiteral("stock_quantity"), stock);
    const QJsonValue tracked = product.value(QStringLiteral("stock_tracked"));
    // Only false or 0 turn tracking off. Absence, null, true or any other value gives 1.
    entry.insert(QStringLiteral("stock_tracked"), tracked == QJsonValue(false) || tracked == QJsonValue(0) ? 0 : 1);
    const QJsonValue alert = product.value(QStringLiteral("min_stock_alert"));
    double minimum = 0;
    if (!alert.isUndefined() && !alert.isNull())
        minimum = std::max(0.0, requiredNumber(alert, "min_stock_alert"));
    if (!NumberBoundary::isQuantity(minimum))
        invalidCatalog(QStringLiteral("min_stock_alert"));
    entry.insert(QStringLiteral("min_stock_alert"), minimum);
    insertCode(entry, QStringLiteral("unit"), catalogCode(product.value(QStringLiteral("unit")), "unit"));

    const QJsonValue rules = product.value(QStringLiteral("pricing_rules"));
    QJsonValue rulesValue = QJsonValue::Null;
    if (!rules.isUndefined() && !rules.isNull()) {
        // The pricing rules are kept in their text form. Any exception while reading them becomes
        // a backup_invalid fault for this field.
        try {
            rulesValue = readPricing(rules).toText();
        } catch (const std::exception&) {
            invalidCatalog(QStringLiteral("pricing_rules"));
        }
    }
    entry.insert(QStringLiteral("pricing_rules"), rulesValue);
    const QString saleUnit = catalogCode(product.value(QStringLiteral("sale_unit")), "sale_unit");
    // An empty sale unit is stored as null, unlike unit, which is omitted.
    entry.insert(QStringLiteral("sale_unit"), saleUnit.isEmpty() ? QJsonValue(QJsonValue::Null) : saleUnit);
    const QJsonValue factor = product.value(QStringLiteral("sale_unit_factor"));
    QJsonValue factorValue = QJsonValue::Null;
    if (!factor.isUndefined() && !factor.isNull()) {
        const double number = requiredNumber(factor, "sale_unit_factor");
        if (!NumberBoundary::isQuantity(number))
            invalidCatalog(QStringLiteral("sale_unit_factor"));
        factorValue = number;
    }
    entry.insert(QStringLiteral("sale_unit_factor"), factorValue);

    const QJsonValue image = product.value(QStringLiteral("image"));
    // An empty string counts as no photo. Any other value must be a string that
    // ImageDataUri::isValid accepts.
    if (!image.isUndefined() && !image.isNull() && image != QJsonValue(QString())) {
        if (!image.isString() || !ImageDataUri::isValid(image.toString()))
            invalidCatalog(QStringLiteral("image"));
        entry.insert(QStringLiteral("image"), image);
    }
    // Expiry date and reminder days pass through unchanged, so their format is not checked here.
    entry.insert(
        QStringLiteral("expiry_date"), plainValue(product.value(QStringLiteral("expiry_date")), "expiry_date"));
    entry.insert(
        QStringLiteral("reminder_days"), plainValue(product.value(QStringLiteral("reminder_days")), "reminder_days"));
    return entry;
}

// Input that is not an object is read as text. A non-string input gives empty text and ends in the
// not-a-JSON-object fault.
QJsonObject CatalogBackupParser::header(const QJsonValue& input) const
{
    QJsonObject document;
    if (input.isObject()) {
        document = input.toObject();
    } else {
        const QString text = input.toString();
        // The length is checked before parsing, so an oversized text is refused as too large
        // without ever being parsed.
        if (text.size() > m_limits.maxTextLength)
            throw CodeError(QStringLiteral("backup_too_large"));
        QJsonParseError error {};
        const QJsonDocument parsed = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (!input.isString() || error.error != QJsonParseError::NoError || !parsed.isObject())
            invalidCatalog(QStringLiteral("not a JSON object"));
        document = parsed.object();
    }
    // The identity must match exactly, and version is compared as the JSON number 1. Categories
    // must be an array even when empty.
    if (document.value(QStringLiteral("app")) != QJsonValue(QStringLiteral("Tillvane"))
        || document.value(QStringLiteral("kind")) != QJsonValue(QStringLiteral("catalog-backup"))
        || document.value(QStringLiteral("version")) != QJsonValue(1)
        || !document.value(QStringLiteral("categories")).isArray())
        invalidCatalog(QStringLiteral("header"));
    const QJsonValue products = document.value(QStringLiteral("products"));
    // Products are only counted here; each one is validated later by parse() or inspect().
    if (!products.isArray() || products.toArray().size() > maxProducts)
        invalidCatalog(QStringLiteral("products"));

    QJsonObject result;
    QJsonArray warnings;
    // Non-string warnings are skipped and at most maxWarnings are kept. A missing or non-array
    // warnings field gives an empty list.
    for (const QJsonValue& warning : document.value(QStringLiteral("warnings")).toArray()) {
        if (warning.isString() && warnings.size() < maxWarnings)
            warnings.append(warning);
    }
    result.insert(QStringLiteral("warnings"), warnings);
    result.insert(QStringLiteral("app"), QStringLiteral("Tillvane"));
    result.insert(QStringLiteral("kind"), QStringLiteral("catalog-backup"));
    result.insert(QStringLiteral("version"), 1);
    // A missing or non-numeric export time is replaced by the current time rather than refused.
    const QJsonValue exportedAt = document.value(QStringLiteral("exportedAt"));
    result.insert(QStringLiteral("exportedAt"),
        exportedAt.isDouble() && std::isfinite(exportedAt.toDouble()) ? exportedAt.toDouble()
                                                                      : static_cast<double>(Clock::nowMs()));
    result.insert(
        QStringLiteral("categories"), normalisedCategories(document.value(QStringLiteral("categories")).toArray()));
    result.insert(QStringLiteral("products"), products);
    return result;
}

QJsonObject CatalogBackupParser::parse(const QJsonValue& input) const
{
    QJsonObject document = header(input);
    QJsonArray products;
    CatalogCodes codes;
    // This sums the characters of the accepted photos; going over the limit refuses the whole
    // backup.
    qint64 photos = 0;
    for (const QJsonValue& value : document.value(QStringLiteral("products")).toArray()) {
        const QJsonObject entry = normalisedProduct(value);
        photos += photoLength(entry);
        if (photos > m_limits.maxEmbeddedImageLength)
            throw CodeError(QStringLiteral("backup_too_large"));
        // The first product holding a code keeps it. A later one sharing its barcode or SKU makes
        // the whole parse fail.
        if (codes.repeats(entry))
            invalidCatalog(QStringLiteral("repeated barcode or SKU"));
        codes.add(entry);
        products.append(entry);
    }
    document.insert(QStringLiteral("products"), products);
    return document;
}

// Header faults are not caught and still throw. Only CodeError faults from single products become
// issues.
QJsonObject CatalogBackupParser::inspect(const QJsonValue& input) const
{
    QJsonObject document = header(input);
    QJsonArray products;
    QJsonArray issues;
    CatalogCodes codes;
    qint64 photos = 0;
    const QJsonArray given = document.value(QStringLiteral("products")).toArray();
    for (qsizetype i = 0; i < given.size(); ++i) {
        const QString name = JsText::trimmed(given.at(i).toObject().value(QStringLiteral("name")).toString());
        // A product without a usable name is shown by its 1-based position, so an unnamed third
        // product is listed as #3.
        const QString shown = name.isEmpty() ? QStringLiteral("#") + QString::number(i + 1) : name;
        QString failure;
        try {
            const QJsonObject entry = normalisedProduct(given.at(i));
            // Duplicates are tested first. A refused product registers neither its codes nor its
            // photo, so a later product with the same code can still be accepted.
            if (codes.repeats(entry)) {
                failure = QStringLiteral("backup_duplicate");
            } else if (photos + photoLength(entry) > m_limits.maxEmbeddedImageLength) {
                failure = QStringLiteral("backup_too_large");
            } else {
                photos += photoLength(entry);
                codes.add(entry);
                products.append(entry);
            }
        } catch (const CodeError& error) {
            // The issue message is the error code, such as backup_invalid, not its detail.
            failure = error.code();
        }
        if (!failure.isEmpty())
            issues.append(QJsonObject { { QStringLiteral("name"), shown }, { QStringLiteral("message"), failure } });
    }
    document.insert(QStringLiteral("products"), products);
    return QJsonObject { { QStringLiteral("document"), document }, { QStringLiteral("issues"), issues } };
}
