#pragma once

#include "app/AppConstants.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <optional>

inline constexpr int DEFAULT_MIN_STOCK_ALERT = AppConfig::minStockAlert;

// Stock is counted unless `stock_tracked` is false or the number 0 (absent and null count).
bool tracksStock(const QJsonObject& product);
// `min_stock_alert` when it is a number > 0, else DEFAULT_MIN_STOCK_ALERT.
double lowStockThreshold(const QJsonObject& product);
// Tracked and 0 < stock <= threshold.
bool isLowStock(const QJsonObject& product);
// Tracked and stock <= 0.
bool isOutOfStock(const QJsonObject& product);
// The stock quantity of a tracked product; nullopt means unlimited (stock not counted).
std::optional<double> availableStock(const QJsonObject& product);
// Active unless `is_active` is false or the number 0.
bool isActiveProduct(const QJsonObject& product);

// Names of the products that a sale of these cart lines leaves on low stock (above zero and at or
// under the threshold), each once, in line order, at most `limit`. A line names its product by
// `productId` (the cart's shape), `product_id` or an embedded `product` object, and carries
// `quantity`; its name is the line's `productName`, else the product's `name`. The product comes
// from `products` by id, else from the line's embedded `product`; lines with no known product are skipped.
QStringList lowStockWarnings(const QJsonArray& cartLines, const QJsonArray& products, int limit = 3);
