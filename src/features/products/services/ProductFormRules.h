#pragma once

#include <QJsonArray>
#include <QString>

#include <optional>

// Pure helpers behind the product form's suggestions and stock aids.

// The largest number ending a SKU (its last run of digits) plus one; 1 when no SKU has digits.
qint64 nextSkuNumber(const QJsonArray& products);
// Zero-padded to at least three digits: 41 -> "041".
QString formatSkuNumber(qint64 number);

// Stock counted from whole packages and loose units: cartons x factor + loose. Both texts must be
// digits only (an empty text counts as 0, both empty gives nothing) and the factor must be > 0.
std::optional<double> stockFromPackages(const QString& cartons, const QString& loose, double factor);

// A packaging level is typed as a count of the previous level; it is stored in base units.
qint64 packagingFactor(qint64 count, qint64 previousFactor);
