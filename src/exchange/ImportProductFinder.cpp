/*
 * Builds three look-up tables from the repository's product list once, then answers each prices or
 * stock row from them, trying barcode, then SKU, then name.
 */
#include "exchange/ImportProductFinder.h"

#include "features/products/services/ProductsRepository.h"

ImportProductFinder::ImportProductFinder(ProductsRepository& products)
{
    for (const QJsonValue& value : products.getAllProducts()) {
        const QJsonObject product = value.toObject();
        const QString barcode = product.value(QStringLiteral("barcode")).toString();
        // The first product seen for a code is kept and later ones are ignored, so the
        // repository's order decides which of two products sharing a barcode wins.
        if (!barcode.isEmpty() && !m_activeByBarcode.contains(barcode))
            m_activeByBarcode.insert(barcode, product);
        const QString sku = product.value(QStringLiteral("sku")).toString();
        if (!sku.isEmpty() && !m_activeBySku.contains(sku))
            m_activeBySku.insert(sku, product);
        // Names are grouped, including empty ones, so that find can tell a single match from
        // several.
        m_activeByName[product.value(QStringLiteral("name")).toString().trimmed()].append(product);
    }
}

std::variant<QJsonObject, QString> ImportProductFinder::find(
    const QString& barcode, const QString& sku, const QString& name) const
{
    if (barcode.isEmpty() && sku.isEmpty() && name.isEmpty())
        return QStringLiteral("io.err.needIdentifier");
    // A barcode that matches no product falls through to the SKU and then the name rather than
    // failing the row.
    if (const auto found = m_activeByBarcode.constFind(barcode);
        !barcode.isEmpty() && found != m_activeByBarcode.constEnd())
        return found.value();
    if (const auto found = m_activeBySku.constFind(sku); !sku.isEmpty() && found != m_activeBySku.constEnd())
        return found.value();
    if (!name.isEmpty()) {
        // The name is looked up exactly as given, so it matches only if the caller passes it
        // already trimmed, as ImportRowReader::text returns it.
        const QList<QJsonObject> named = m_activeByName.value(name);
        if (named.size() > 1)
            return QStringLiteral("io.err.ambiguous");
        if (named.size() == 1)
            return named.constFirst();
    }
    return QStringLiteral("io.err.notFound");
}
