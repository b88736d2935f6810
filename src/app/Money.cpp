#include "app/Money.h"

#include "app/CodeError.h"

#include <cmath>

double jsRound(double value)
{
    if (!std::isfinite(value))
        return value;
    const double floor = std::floor(value);
    return value - floor >= 0.5 ? floor + 1.0 : floor;
}

qint64 toMinor(double amount)
{
    if (!std::isfinite(amount))
        throw CodeError(QStringLiteral("cash.invalid"));
    const double minor = jsRound(amount * 100.0);
    if (!std::isfinite(minor) || std::fabs(minor) > kMaxSafeInteger)
        throw CodeError(QStringLiteral("cash.invalid"));
    return static_cast<qint64>(minor);
}

double fromMinor(qint64 minor)
{
    return static_cast<double>(minor) / 100.0;
}

double roundMoney(double amount)
{
    return jsRound(amount * 100.0) / 100.0;
}
