#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <variant>

class ProductsRepository;

// Finds the product a prices or stock row points at: by barcode, else by SKU, else by its exact
// trimmed name. The active products are indexed once per validation, not searched row by row.
class ImportProductFinder
{
public:
    explicit ImportProductFinder(ProductsRepository& products);

    // The active product, or the message key of why there is none ("io.err.needIdentifier",
    // "io.err.ambiguous", "io.err.notFound").
    std::variant<QJsonObject, QString> find(const QString& barcode, const QString& sku, const QString& name) const;
    bool hasBarcode(const QString& barcode) const { return m_activeByBarcode.contains(barcode); }
    bool hasSku(const QString& sku) const { return m_activeBySku.contains(sku); }

private:
    // The first (newest) active product of each code, as the catalogue's look-ups answer.
    QHash<QString, QJsonObject> m_activeByBarcode;
    QHash<QString, QJsonObject> m_activeBySku;
    QHash<QString, QList<QJsonObject>> m_activeByName;
};
