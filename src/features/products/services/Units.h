#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// Unit names are compared after trimming, case-insensitively; Arabic names are matched as written.

// The narrower weight list used by the product screens (not "kilogram" nor "gramme").
bool isWeightUnit(const QString& unit);
bool isVolumeUnit(const QString& unit);

// "kg", "g", "qintar" or nothing.
std::optional<QString> normalizeWeightUnit(const QString& name);
// "l", "ml" or nothing.
std::optional<QString> normalizeVolumeUnit(const QString& name);
bool isConvertibleUnit(const QString& name);

// A typed amount (comma or point as decimal separator) in `unit`, converted to kilograms / litres;
// an unknown unit counts as kilograms / litres. Nothing unless > 0, <= 10^6 and whole in grams
// (millilitres): at most three decimals once converted.
std::optional<double> weightInKg(const QString& text, const QString& unit);
std::optional<double> volumeInLiters(const QString& text, const QString& unit);

// Weight to weight through kilograms and volume to volume through litres, rounded to 6 decimals;
// the same name returns the value; anything else, or a value not finite or negative, gives nothing.
std::optional<double> convertUnit(double value, const QString& from, const QString& to);

// `sale_unit` not blank, `sale_unit_factor` a finite number > 0, and the name differs from `unit`
// (default "piece").
bool hasSaleUnit(const QJsonObject& product);
// Secondary units to base units and back, rounded to 6 decimals. Nothing for a quantity that is not
// finite or is negative; a product without a secondary unit returns the quantity unchanged.
std::optional<double> saleToBase(double quantity, const QJsonObject& product);
std::optional<double> baseToSale(double quantity, const QJsonObject& product);

// A typed quantity: digits with optional decimals (comma or point), > 0 and <= 10^9.
std::optional<double> parseQuantity(const QString& text);
