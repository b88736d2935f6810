/*
 * Computes refunds in hundredths from JSON sale lines. Quantities become millionths and amounts
 * become hundredths, so every share is integer arithmetic. One object carries the invoice net that
 * is left across successive takeMinor calls.
 */
#include "features/returns/services/ReturnRefund.h"

#include "app/Money.h"

#include <algorithm>
#include <cmath>
#include <limits>

ReturnRefund::ReturnRefund(const QJsonValue& saleNetAmount)
    : m_netLeftMinor(std::max<qint64>(0, storedMinor(saleNetAmount)))
{
}

qint64 ReturnRefund::takeMinor(const QJsonObject& line, double quantity)
{
    // The share is clamped to the range from 0 to the net left. A negative share therefore refunds
    // nothing, and the refunds added together never pass the starting net.
    const qint64 refund = std::clamp<qint64>(lineShareMinor(line, quantity), 0, m_netLeftMinor);
    m_netLeftMinor -= refund;
    m_totalMinor += refund;
    return refund;
}

qint64 ReturnRefund::lineShareMinor(const QJsonObject& line, double quantity)
{
    const qint64 part = millionths(quantity);
    const QJsonValue lineNet = line.value(QStringLiteral("line_net_amount"));
    if (lineNet.isDouble())
        return shareOf(storedMinor(lineNet), part, millionths(line.value(QStringLiteral("quantity")).toDouble()));
    // Without line_net_amount, the whole is one unit (1,000,000 millionths), which gives selling
    // price × quantity.
    return shareOf(storedMinor(line.value(QStringLiteral("selling_price"))), part, 1'000'000);
}

qint64 ReturnRefund::shareOf(qint64 valueMinor, qint64 partMillionths, qint64 wholeMillionths)
{
    if (wholeMillionths <= 0 || partMillionths <= 0)
        return 0;
    // Exact in integers while the product fits; beyond that (amounts and quantities no shop
    // reaches) the double quotient is as close as the stored numbers are anyway.
    const qint64 magnitude = valueMinor < 0 ? -valueMinor : valueMinor;
    // The bound keeps 2 × value × part at no more than half the qint64 limit, which leaves room
    // for the whole that is added next.
    if (magnitude <= std::numeric_limits<qint64>::max() / 4 / partMillionths) {
        // Adding whole and then dividing by 2 × whole rounds halves up. Value 5, part 1 and whole
        // 2 give (10 + 2) / 4 = 3, which is 2.5 rounded to 3.
        const qint64 twice = 2 * valueMinor * partMillionths + wholeMillionths;
        const qint64 divisor = 2 * wholeMillionths;
        // Floor division, so negative shares (a line sold at a loss) round halves up too.
        qint64 quotient = twice / divisor;
        if (twice % divisor != 0 && twice < 0)
            --quotient;
        return quotient;
    }
    return static_cast<qint64>(
        jsRound(static_cast<double>(valueMinor) * static_cast<double>(partMillionths) / double(wholeMillionths)));
}

qint64 ReturnRefund::millionths(double quantity)
{
    if (!std::isfinite(quantity))
        return 0;
    return static_cast<qint64>(jsRound(std::clamp(quantity, -kMaxSafeInteger / 1e6, kMaxSafeInteger / 1e6) * 1e6));
}

qint64 ReturnRefund::storedMinor(const QJsonValue& value)
{
    const double amount = value.toDouble();
    if (!value.isDouble() || !std::isfinite(amount))
        return 0;
    return static_cast<qint64>(std::clamp(jsRound(amount * 100.0), -kMaxSafeInteger, kMaxSafeInteger));
}
