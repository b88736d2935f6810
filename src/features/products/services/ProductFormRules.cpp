/*
 * Pure helpers for the product form: the next SKU counter taken from the stored products, its
 * zero-padded text, stock counted from cartons and loose units, and a packaging level's size in
 * base units.
 */
#include "features/products/services/ProductFormRules.h"

#include <QJsonObject>
#include <QRegularExpression>

qint64 nextSkuNumber(const QJsonArray& products)
{
    // The pattern takes the last run of digits, even with non-digits after it. For example,
    // "AB-041x" gives 41, so the function returns 42.
    static const QRegularExpression lastDigits(QStringLiteral("(\\d+)\\D*$"));
    qint64 largest = 0;
    for (const QJsonValue& value : products) {
        const QString sku = value.toObject().value(QStringLiteral("sku")).toString();
        const QRegularExpressionMatch match = lastDigits.match(sku);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const qint64 number = match.captured(1).toLongLong(&ok);
        // A run too long for a number is no counter anyone types.
        if (ok)
            largest = std::max(largest, number);
    }
    return largest + 1;
}

QString formatSkuNumber(qint64 number)
{
    return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

std::optional<double> stockFromPackages(const QString& cartons, const QString& loose, double factor)
{
    static const QRegularExpression digits(QStringLiteral("^\\d*$"));
    const QString packs = cartons.trimmed();
    const QString units = loose.trimmed();
    // A factor of 0, a negative factor or NaN fails the test. For example, "2" cartons and "5"
    // loose units with factor 12 give 29.
    if (!(factor > 0) || (packs.isEmpty() && units.isEmpty()))
        return std::nullopt;
    if (!digits.match(packs).hasMatch() || !digits.match(units).hasMatch())
        return std::nullopt;
    return packs.toDouble() * factor + units.toDouble();
}

qint64 packagingFactor(qint64 count, qint64 previousFactor)
{
    // The previous factor, when it is not positive, counts as 1. For example, 6 of a previous
    // level of 12 gives 72, and 6 of a previous level of 0 gives 6.
    return count * (previousFactor > 0 ? previousFactor : 1);
}
