#pragma once

#include <QJsonArray>
#include <QString>

// The till's grid: the products of the category (all for an empty id) whose lower-cased name
// contains the trimmed lower-cased text, whose barcode contains the trimmed text, or whose
// lower-cased SKU contains it. An empty text keeps them all.
QJsonArray filterPosProducts(const QJsonArray& products, const QString& categoryId, const QString& text);
