/*
 * Filters the till's product list by category and by a free-text match on name, barcode or SKU,
 * keeping the input order and the original JSON values.
 */
#include "features/pos/services/PosProductFilter.h"

#include <QJsonObject>

QJsonArray filterPosProducts(const QJsonArray& products, const QString& categoryId, const QString& text)
{
    const QString trimmed = text.trimmed();
    const QString lower = trimmed.toLower();
    QJsonArray kept;
    for (const QJsonValue& value : products) {
        const QJsonObject product = value.toObject();
        // Category matching is exact; an empty id skips this test, so every product passes it.
        if (!categoryId.isEmpty() && product.value(QStringLiteral("category_id")).toString() != categoryId)
            continue;
        // Barcodes are matched as typed: they are digits, and letters in them are meaningful.
        const bool matches = trimmed.isEmpty()
            || product.value(QStringLiteral("name")).toString().toLower().contains(lower)
            || product.value(QStringLiteral("barcode")).toString().contains(trimmed)
            || product.value(QStringLiteral("sku")).toString().toLower().contains(lower);
        if (matches)
            kept.append(value);
    }
    return kept;
}
