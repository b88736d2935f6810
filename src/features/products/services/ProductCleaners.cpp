#include "features/products/services/ProductCleaners.h"

#include "app/AppError.h"
#include "app/Money.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMaxSaleUnitFactor = 1e9;
constexpr int kMaxReminderDays = 365;

} // namespace

bool isEmptyInput(const QJsonValue& value)
{
    return value.isUndefined() || value.isNull() || (value.isString() && value.toString().trimmed().isEmpty());
}

double numberFromInput(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return value.toDouble();
    case QJsonValue::Null:
        return 0;
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::String: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return 0;
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok ? number : kNaN;
    }
    default:
        return kNaN;
    }
}

QString textFromInput(const QJsonValue& value)
{
    if (value.isString())
        return value.toString().trimmed();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return {};
}

double cleanCost(const QJsonValue& value, bool allowMissing)
{
    const double cost = numberFromInput(value);
    if (!std::isfinite(cost) || (allowMissing ? cost < 0 : cost <= 0))
        throw AppError(QStringLiteral("message342"));
    return cost;
}

double cleanSellingPrice(const QJsonValue& value)
{
    const double price = numberFromInput(value);
    if (!std::isfinite(price) || price <= 0)
        throw AppError(QStringLiteral("message343"));
    return price;
}

double cleanStock(const QJsonValue& value)
{
    const double stock = value.isUndefined() ? 0 : numberFromInput(value);
    if (!std::isfinite(stock) || stock < 0)
        throw AppError(QStringLiteral("message344"));
    return stock;
}

QJsonValue cleanExpiryDate(const QJsonValue& value)
{
    if (isEmptyInput(value))
        return QJsonValue::Null;
    const double number = numberFromInput(value);
    if (!std::isfinite(number) || number <= 0)
        throw AppError(QStringLiteral("product.expiryInvalid"));
    return static_cast<qint64>(std::floor(number));
}

QJsonValue cleanReminderDays(const QJsonValue& value)
{
    if (isEmptyInput(value))
        return QJsonValue::Null;
    const double days = std::floor(numberFromInput(value));
    if (!std::isfinite(days) || days < 0 || days > kMaxReminderDays)
        throw AppError(QStringLiteral("product.expiryInvalid"));
    return static_cast<int>(days);
}

SaleUnit cleanSaleUnit(const QJsonValue& name, const QJsonValue& factor, const QString& baseUnit)
{
    if (isEmptyInput(name) && isEmptyInput(factor))
        return {};
    const QString unitName = textFromInput(name);
    const double factorValue = isEmptyInput(factor) ? kNaN : numberFromInput(factor);
    if (unitName.isEmpty() || !std::isfinite(factorValue) || factorValue <= 0 || factorValue > kMaxSaleUnitFactor)
        throw AppError(QStringLiteral("product.saleUnitInvalid"));
    if (unitName.compare(baseUnit.trimmed(), Qt::CaseInsensitive) == 0)
        throw AppError(QStringLiteral("product.saleUnitSameAsBase"));
    return { unitName, jsRound(factorValue * 1e6) / 1e6 };
}
