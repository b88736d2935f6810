/*
 * Builds the benchmark dataset sizes: one full-scale "large" shop, smaller ones scaled down from
 * it by a divisor, lookup by name, and a JSON form of the counts. Each named size is computed
 * fresh from large(), so changing a count there changes every size.
 */
#include "DatasetSize.h"

#include <algorithm>

DatasetSize DatasetSize::large()
{
    DatasetSize size;
    size.name = QStringLiteral("large");
    size.products = 20000;
    size.photoProducts = 2000;
    size.customers = 2000;
    size.sales = 100000;
    size.saleLines = 300000;
    size.expenses = 5000;
    size.categories = 60;
    return size;
}

DatasetSize DatasetSize::fraction(const QString& name, int divisor)
{
    const DatasetSize whole = large();
    // Integer division, floored at 1, so a large divisor still leaves at least one of each record.
    auto part = [divisor](int count) { return std::max(1, count / divisor); };
    // Starting from a copy of large() keeps photoBytes at its default instead of scaling it.
    DatasetSize size = whole;
    size.name = name;
    size.products = part(whole.products);
    size.photoProducts = part(whole.photoProducts);
    size.customers = part(whole.customers);
    size.sales = part(whole.sales);
    // Keeps at least one line per sale; for "small" (divisor 100) sales is 1000 and lines
    // max(1000, 3000) = 3000.
    size.saleLines = std::max(size.sales, whole.saleLines / divisor);
    size.expenses = part(whole.expenses);
    // Categories shrink ten times more slowly, with a floor of five: divisor 10 keeps 60, divisor
    // 100 gives 60 / 10 = 6.
    size.categories = std::max(5, whole.categories / std::max(1, divisor / 10));
    return size;
}

DatasetSize DatasetSize::named(const QString& name)
{
    if (name == QLatin1String("large"))
        return large();
    if (name == QLatin1String("medium"))
        return fraction(name, 10);
    if (name == QLatin1String("small"))
        return fraction(name, 100);
    // An unknown name yields a size whose counts are all zero.
    return {};
}

QJsonObject DatasetSize::toJson() const
{
    return { { QStringLiteral("name"), name }, { QStringLiteral("products"), products },
        { QStringLiteral("photoProducts"), photoProducts }, { QStringLiteral("customers"), customers },
        { QStringLiteral("sales"), sales }, { QStringLiteral("saleLines"), saleLines },
        { QStringLiteral("expenses"), expenses }, { QStringLiteral("categories"), categories },
        { QStringLiteral("photoBytes"), photoBytes } };
}
