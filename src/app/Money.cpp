/*
 * Money arithmetic in hundredths. jsRound rounds halves toward positive infinity. toMinor turns an
 * amount into whole hundredths and refuses a non-finite or oversized result with a "cash.invalid"
 * CodeError. spreadMinor divides a total by weights without losing or adding a hundredth.
 */
#include "app/Money.h"

#include "app/CodeError.h"

#include <algorithm>
#include <cmath>

double jsRound(double value)
{
    if (!std::isfinite(value))
        return value;
    const double floor = std::floor(value);
    // Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2. NaN and infinities pass
    // through unchanged.
    return value - floor >= 0.5 ? floor + 1.0 : floor;
}

qint64 toMinor(double amount)
{
    if (!std::isfinite(amount))
        throw CodeError(QStringLiteral("cash.invalid"));
    const double minor = jsRound(amount * 100.0);
    // Multiplying by 100 can overflow a finite amount to infinity, so the result is checked again,
    // along with the kMaxSafeInteger bound.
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

QList<qint64> spreadMinor(qint64 total, const QList<qint64>& weights)
{
    QList<qint64> shares(weights.size(), 0);
    if (weights.isEmpty())
        return shares;
    qint64 sum = 0;
    for (const qint64 weight : weights)
        sum += std::max<qint64>(0, weight);
    // With no positive weight, the whole total goes to the last share and the others stay 0.
    if (sum == 0) {
        shares.last() = total;
        return shares;
    }
    qint64 running = 0;
    qint64 given = 0;
    for (qsizetype i = 0; i < weights.size(); ++i) {
        running += std::max<qint64>(0, weights.at(i));
        // Each share is its rounded cumulative target minus what was already given. The last
        // target is the total itself, so shares always sum to it. Example: 100 over weights 1, 1,
        // 1 gives targets 33, 67, 100 and shares 33, 34, 33. Negative weights count as 0.
        const qint64 target = i == weights.size() - 1
            ? total
            : static_cast<qint64>(jsRound(static_cast<double>(total) * static_cast<double>(running) / double(sum)));
        shares[i] = target - given;
        given = target;
    }
    return shares;
}
