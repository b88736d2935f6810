/*
 * Recognises unit names in English and Arabic spellings, maps them to kg, g or qintar and to l or
 * ml, and converts typed amounts between units. Every typed text is read by decimalText. Weights
 * and volumes then pass withinMeasure's range and precision check. Sale-unit conversion goes
 * through scaled, which reads sale_unit_factor only after hasSaleUnit accepts it, and conversions
 * are rounded by roundTo.
 */
#include "features/products/services/Units.h"

#include "app/Money.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace {

QString unitKey(const QString& name)
{
    return name.trimmed().toLower();
}

bool inList(const QString& name, const QStringList& names)
{
    // The lists hold lowercase keys, so only the key of the name is compared, exactly.
    return names.contains(unitKey(name));
}

const QStringList& kilogramNames()
{
    static const QStringList names { QStringLiteral("kg"), QStringLiteral("كغ"), QStringLiteral("كيلوغرام"),
        QStringLiteral("كيلو"), QStringLiteral("kilogramme"), QStringLiteral("kilogram") };
    return names;
}

const QStringList& gramNames()
{
    static const QStringList names { QStringLiteral("g"), QStringLiteral("غ"), QStringLiteral("غرام"),
        QStringLiteral("gram"), QStringLiteral("gramme") };
    return names;
}

const QStringList& quintalNames()
{
    static const QStringList names { QStringLiteral("qintar"), QStringLiteral("قنطار"), QStringLiteral("quintal") };
    return names;
}

const QStringList& litreNames()
{
    static const QStringList names { QStringLiteral("l"), QStringLiteral("ltr"), QStringLiteral("liter"),
        QStringLiteral("litre"), QStringLiteral("لتر") };
    return names;
}

const QStringList& millilitreNames()
{
    static const QStringList names { QStringLiteral("ml"), QStringLiteral("milliliter"), QStringLiteral("millilitre"),
        QStringLiteral("مل"), QStringLiteral("مليلتر"), QStringLiteral("مللتر") };
    return names;
}

double weightToKg(const QString& normalized)
{
    // Only normalized names are expected; anything else counts as kilograms.
    if (normalized == QStringLiteral("g"))
        return 0.001;
    if (normalized == QStringLiteral("qintar"))
        return 100.0;
    return 1.0;
}

double volumeToLitres(const QString& normalized)
{
    return normalized == QStringLiteral("ml") ? 0.001 : 1.0;
}

double roundTo(double value, double scale)
{
    // Value 1.2345678 at scale 1000 gives 1234.5678, which rounds to 1235, so the result is 1.235.
    return jsRound(value * scale) / scale;
}

// Plain digits with an optional decimal part; a comma counts as the decimal point.
std::optional<double> decimalText(const QString& text)
{
    // Signs, exponents, bare points and spaces fail the pattern. The comma swap makes "1,5" read
    // as 1.5, but also makes "1,000" read as 1.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    QString normalized = text.trimmed();
    normalized.replace(u',', u'.');
    if (!pattern.match(normalized).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = normalized.toDouble(&ok);
    // The finite check rejects a digit string too long to fit a double.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A converted amount in kg or l within the limits and no finer than a thousandth.
std::optional<double> withinMeasure(double value)
{
    // The negated comparison also rejects NaN; zero fails.
    if (!(value > 0) || value > 1e6)
        return std::nullopt;
    // Typing 1234.5 g gives 1.2345 kg, which is rejected; 1234 g gives 1.234 and passes. The 1e-9
    // tolerance absorbs binary rounding error.
    if (std::fabs(roundTo(value, 1000.0) - value) >= 1e-9)
        return std::nullopt;
    return value;
}

std::optional<double> scaled(double quantity, const QJsonObject& product, bool toBase)
{
    // Bad quantities are rejected before the factor is read, even for products with no secondary
    // unit.
    if (!std::isfinite(quantity) || quantity < 0)
        return std::nullopt;
    if (!hasSaleUnit(product))
        return quantity;
    const double factor = product.value(QStringLiteral("sale_unit_factor")).toDouble();
    // hasSaleUnit ensures the factor is finite and > 0, so division is defined. With factor 12, 3
    // sale units give 36, and 5 base units give 0.416667.
    return roundTo(toBase ? quantity * factor : quantity / factor, 1e6);
}

} // namespace

bool isWeightUnit(const QString& unit)
{
    static const QStringList names { QStringLiteral("kg"), QStringLiteral("كغ"), QStringLiteral("كيلوغرام"),
        QStringLiteral("كيلو"), QStringLiteral("kilogramme"), QStringLiteral("g"), QStringLiteral("غ"),
        QStringLiteral("غرام"), QStringLiteral("gram"), QStringLiteral("qintar"), QStringLiteral("قنطار"),
        QStringLiteral("quintal") };
    return inList(unit, names);
}

bool isVolumeUnit(const QString& unit)
{
    return normalizeVolumeUnit(unit).has_value();
}

std::optional<QString> normalizeWeightUnit(const QString& name)
{
    if (inList(name, kilogramNames()))
        return QStringLiteral("kg");
    if (inList(name, gramNames()))
        return QStringLiteral("g");
    if (inList(name, quintalNames()))
        return QStringLiteral("qintar");
    return std::nullopt;
}

std::optional<QString> normalizeVolumeUnit(const QString& name)
{
    if (inList(name, litreNames()))
        return QStringLiteral("l");
    if (inList(name, millilitreNames()))
        return QStringLiteral("ml");
    return std::nullopt;
}

bool isConvertibleUnit(const QString& name)
{
    return normalizeWeightUnit(name) || normalizeVolumeUnit(name);
}

std::optional<double> weightInKg(const QString& text, const QString& unit)
{
    const std::optional<double> typed = decimalText(text);
    if (!typed)
        return std::nullopt;
    // A blank or unknown unit falls back to kilograms: "250" in "g" gives 0.25, and "0,5" in
    // "قنطار" gives 50.
    const QString normalized = normalizeWeightUnit(unit).value_or(QStringLiteral("kg"));
    if (normalized == QStringLiteral("g"))
        return withinMeasure(*typed / 1000.0);
    if (normalized == QStringLiteral("qintar"))
        return withinMeasure(*typed * 100.0);
    return withinMeasure(*typed);
}

std::optional<double> volumeInLiters(const QString& text, const QString& unit)
{
    const std::optional<double> typed = decimalText(text);
    if (!typed)
        return std::nullopt;
    // "1500" in "ml" gives 1.5.
    return withinMeasure(*typed * volumeToLitres(normalizeVolumeUnit(unit).value_or(QStringLiteral("l"))));
}

std::optional<double> convertUnit(double value, const QString& from, const QString& to)
{
    if (!std::isfinite(value) || value < 0)
        return std::nullopt;
    const std::optional<QString> weightFrom = normalizeWeightUnit(from);
    const std::optional<QString> weightTo = normalizeWeightUnit(to);
    if (weightFrom && weightTo)
        return roundTo(value * weightToKg(*weightFrom) / weightToKg(*weightTo), 1e6);
    const std::optional<QString> volumeFrom = normalizeVolumeUnit(from);
    const std::optional<QString> volumeTo = normalizeVolumeUnit(to);
    if (volumeFrom && volumeTo)
        return roundTo(value * volumeToLitres(*volumeFrom) / volumeToLitres(*volumeTo), 1e6);
    // Units outside both families match only by key, so "Piece" to "piece" returns the value,
    // while kg to l gives nothing.
    if (unitKey(from) == unitKey(to))
        return value;
    return std::nullopt;
}

bool hasSaleUnit(const QJsonObject& product)
{
    const QString saleUnit = product.value(QStringLiteral("sale_unit")).toString();
    const QJsonValue factor = product.value(QStringLiteral("sale_unit_factor"));
    // The factor must be a JSON number; a numeric text such as "12" is refused here, unlike
    // prices.
    if (saleUnit.trimmed().isEmpty() || !factor.isDouble())
        return false;
    const double value = factor.toDouble();
    if (!std::isfinite(value) || value <= 0)
        return false;
    QString baseUnit = product.value(QStringLiteral("unit")).toString();
    if (baseUnit.trimmed().isEmpty())
        baseUnit = QStringLiteral("piece");
    // A sale unit equal to the base unit, such as "Piece" on a product with no unit, counts as no
    // secondary unit.
    return unitKey(saleUnit) != unitKey(baseUnit);
}

std::optional<double> saleToBase(double quantity, const QJsonObject& product)
{
    return scaled(quantity, product, true);
}

std::optional<double> baseToSale(double quantity, const QJsonObject& product)
{
    return scaled(quantity, product, false);
}

std::optional<double> parseQuantity(const QString& text)
{
    const std::optional<double> value = decimalText(text);
    // Zero is rejected here. The bound of 10^9 is wider than the 10^6 used for weights and
    // volumes.
    if (!value || !(*value > 0) || *value > 1e9)
        return std::nullopt;
    return *value;
}
