#include "exchange/ImportProductFinder.h"

#include "features/products/services/ProductsRepository.h"

ImportProductFinder::ImportProductFinder(ProductsRepository& products)
    : m_products(products)
{
    for (const QJsonValue& value : m_products.getAllProducts()) {
        const QJsonObject product = value.toObject();
        m_activeByName[product.value(QStringLiteral("name")).toString().trimmed()].append(product);
    }
}

std::variant<QJsonObject, QString> ImportProductFinder::find(
    const QString& barcode, const QString& sku, const QString& name)
{
    if (barcode.isEmpty() && sku.isEmpty() && name.isEmpty())
        return QStringLiteral("io.err.needIdentifier");
    if (!barcode.isEmpty()) {
        const QJsonValue found = m_products.getProductByBarcode(barcode);
        if (found.isObject())
            return found.toObject();
    }
    if (!sku.isEmpty()) {
        const QJsonValue found = m_products.getProductBySKU(sku);
        if (found.isObject())
            return found.toObject();
    }
    if (!name.isEmpty()) {
        const QList<QJsonObject> named = m_activeByName.value(name);
        if (named.size() > 1)
            return QStringLiteral("io.err.ambiguous");
        if (named.size() == 1)
            return named.constFirst();
    }
    return QStringLiteral("io.err.notFound");
}
