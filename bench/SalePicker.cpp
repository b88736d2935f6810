/*
 * Builds sale inputs from products that had at least ten units in stock. Each call picks three
 * distinct candidates at random and records one unit sold for each. The sold counts persist across
 * calls, so a product stops being picked once they use up its stock. The random engine has a fixed
 * seed, so the same product list gives the same sequence of sales.
 */
#include "SalePicker.h"

#include "BenchShop.h"
#include "app/Money.h"

#include <QSet>

SalePicker::SalePicker(const QJsonArray& products)
{
    for (const QJsonValue& value : products) {
        const QJsonObject product = value.toObject();
        // Stock is read only here; later picks subtract from m_sold and never change the stored
        // product.
        if (product.value(QStringLiteral("stock_quantity")).toDouble() >= 10)
            m_candidates.append(product);
    }
    require(m_candidates.size() >= 10, "fewer than ten products with stock to sell");
}

QJsonObject SalePicker::next()
{
    QJsonArray items;
    QSet<qsizetype> used;
    m_lastTotalMinor = 0;
    // Rejected draws are retried until three lines are found, with the attempt count capped at
    // 100000.
    for (int attempt = 0; items.size() < 3; ++attempt) {
        require(attempt < 100000, "no three products with stock left to sell");
        const auto index = static_cast<qsizetype>(m_random() % static_cast<quint64>(m_candidates.size()));
        const QJsonObject& product = m_candidates.at(index);
        // Skips a product already in this sale, or one with less than one unit left after earlier
        // sales.
        if (used.contains(index)
            || product.value(QStringLiteral("stock_quantity")).toDouble() - m_sold.value(index) < 1)
            continue;
        used.insert(index);
        m_sold[index] += 1;
        // Adds each line's price in minor units; lastTotalMinor() reports this sum.
        m_lastTotalMinor += toMinor(product.value(QStringLiteral("selling_price")).toDouble());
        items.append(QJsonObject { { QStringLiteral("product_id"), product.value(QStringLiteral("id")) },
            { QStringLiteral("quantity"), 1 },
            { QStringLiteral("selling_price"), product.value(QStringLiteral("selling_price")) },
            { QStringLiteral("cost_price"), product.value(QStringLiteral("cost_price")) },
            { QStringLiteral("original_unit_price"), product.value(QStringLiteral("selling_price")) },
            { QStringLiteral("product_price_revision"), product.value(QStringLiteral("price_revision")) } });
    }
    return { { QStringLiteral("items"), items }, { QStringLiteral("payment_method"), QStringLiteral("CASH") } };
}
