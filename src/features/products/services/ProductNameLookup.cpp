/*
 * Takes the record by value, looks up its product_id in the repository and returns it with
 * product_name set from that product.
 */
#include "features/products/services/ProductNameLookup.h"

#include "features/products/services/ProductsRepository.h"

QJsonObject withProductName(ProductsRepository& products, QJsonObject record)
{
    const QJsonValue product = products.getProductById(record.value(QStringLiteral("product_id")).toString());
    record.insert(QStringLiteral("product_name"),
        product.isObject() ? product.toObject().value(QStringLiteral("name")).toString() : QString());
    return record;
}
