#pragma once

#include <QJsonObject>

class ProductsRepository;

// A copy of `record` (a sale line, a stock movement) with "product_name" set from its
// product_id: the product's name, or empty when the product has been deleted. Only for
// showing: the stored record keeps just the id.
QJsonObject withProductName(ProductsRepository& products, QJsonObject record);
