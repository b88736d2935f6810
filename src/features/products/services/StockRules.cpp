/*
 * Derives tracking, low-stock and out-of-stock states from product JSON fields. isLowAt holds the
 * low-stock rule, so the check on current stock and the check on stock after a sale share it.
 * lowStockWarnings joins cart lines to a product list by id and tests each product's stock minus
 * the line's quantity.
 */
#include "features/products/services/StockRules.h"

#include <QHash>
#include <QSet>

namespace {

double stockOf(const QJsonObject& product)
{
    // Absent, null or text values read as 0, so such a tracked product counts as out of stock.
    return product.value(QStringLiteral("stock_quantity")).toDouble(0.0);
}

bool isLowAt(const QJsonObject& product, double stock)
{
    // Stock of exactly 0 is out of stock, not low, while stock equal to the threshold is low.
    return tracksStock(product) && stock > 0 && stock <= lowStockThreshold(product);
}

// False or the number 0; anything else (absent, null, true, 1, a text) reads as set.
bool isFalseOrZero(const QJsonValue& value)
{
    return (value.isBool() && !value.toBool()) || (value.isDouble() && value.toDouble() == 0.0);
}

QString lineProductId(const QJsonObject& line)
{
    // A non-string id, such as a number, falls through to the next source; with none, the result
    // is empty.
    const QJsonValue productId = line.value(QStringLiteral("productId"));
    if (productId.isString())
        return productId.toString();
    const QJsonValue snakeId = line.value(QStringLiteral("product_id"));
    if (snakeId.isString())
        return snakeId.toString();
    return line.value(QStringLiteral("product")).toObject().value(QStringLiteral("id")).toString();
}

} // namespace

bool tracksStock(const QJsonObject& product)
{
    return !isFalseOrZero(product.value(QStringLiteral("stock_tracked")));
}

double lowStockThreshold(const QJsonObject& product)
{
    const double threshold = product.value(QStringLiteral("min_stock_alert")).toDouble(0.0);
    // A zero, negative or non-numeric threshold falls back to the default.
    return threshold > 0 ? threshold : DEFAULT_MIN_STOCK_ALERT;
}

bool isLowStock(const QJsonObject& product)
{
    return isLowAt(product, stockOf(product));
}

bool isOutOfStock(const QJsonObject& product)
{
    return tracksStock(product) && stockOf(product) <= 0;
}

std::optional<double> availableStock(const QJsonObject& product)
{
    if (!tracksStock(product))
        return std::nullopt;
    return stockOf(product);
}

bool isActiveProduct(const QJsonObject& product)
{
    return !isFalseOrZero(product.value(QStringLiteral("is_active")));
}

QStringList lowStockWarnings(const QJsonArray& cartLines, const QJsonArray& products, int limit)
{
    QStringList names;
    if (limit <= 0)
        return names;

    QHash<QString, QJsonObject> byId;
    for (const QJsonValue& value : products) {
        const QJsonObject product = value.toObject();
        const QString id = product.value(QStringLiteral("id")).toString();
        // When products repeat an id, the first one wins; products without an id are never looked
        // up.
        if (!id.isEmpty() && !byId.contains(id))
            byId.insert(id, product);
    }

    QSet<QString> seen;
    for (const QJsonValue& value : cartLines) {
        const QJsonObject line = value.toObject();
        const QString id = lineProductId(line);
        // An unknown id yields an empty object, so the line's embedded product takes over.
        QJsonObject product = byId.value(id);
        if (product.isEmpty())
            product = line.value(QStringLiteral("product")).toObject();
        if (id.isEmpty() || product.isEmpty())
            continue;

        // Stock 8, quantity 5, threshold 5: after is 3, which is low, so the name is listed;
        // quantity 9 leaves -1, which is not low.
        const double after = stockOf(product) - line.value(QStringLiteral("quantity")).toDouble(0.0);
        if (!isLowAt(product, after))
            continue;

        QString name = line.value(QStringLiteral("productName")).toString();
        if (name.isEmpty())
            name = product.value(QStringLiteral("name")).toString();
        // Repeats are caught by display name, not id, so two products sharing a name give one
        // warning.
        if (seen.contains(name))
            continue;
        seen.insert(name);
        names.append(name);
        // The limit is checked after appending, so the result never exceeds it.
        if (names.size() >= limit)
            break;
    }
    return names;
}
