#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <variant>

class ProductsRepository;

// Finds the product a prices or stock row points at: by barcode, else by SKU, else by its exact
// trimmed name. Names are indexed once per validation, not searched row by row.
class ImportProductFinder
{
public:
    explicit ImportProductFinder(ProductsRepository& products);

    // The active product, or the message key of why there is none ("io.err.needIdentifier",
    // "io.err.ambiguous", "io.err.notFound").
    std::variant<QJsonObject, QString> find(const QString& barcode, const QString& sku, const QString& name);

private:
    ProductsRepository& m_products;
    QHash<QString, QList<QJsonObject>> m_activeByName;
};
