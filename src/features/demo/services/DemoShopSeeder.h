#pragma once

#include <QJsonObject>

struct ServiceSet;

// Fills an empty store with a believable Algerian neighbourhood shop: categories, about 150
// products (weighed goods, packagings, quantity offers, promotions, expiry dates, drawn photos,
// some low or out of stock), customers, a cash opening and two months of cash, card and credit
// sales with weekly deliveries, a few returns of each kind, debt payments and bank deposits. Everything goes through
// the repositories, with the clock moved to each record's moment, so the records are exactly what
// the program itself writes.
class DemoShopSeeder
{
public:
    struct Options
    {
        // Each sale is one store transaction whatever the history already holds, so two months
        // seed in seconds.
        int days = 60;
        int minSalesPerDay = 15;
        int maxSalesPerDay = 30;
        quint32 seed = 20240615;
    };

    DemoShopSeeder();
    explicit DemoShopSeeder(Options options);

    // Runs on the calling thread, which must hold the data lock (one services call). The history
    // ends at Clock::nowMs() as it is on entry; while seeding, only this thread sees the moved
    // clock, and afterwards the clock is back on the system time.
    // Answers {categories, products, customers, sales, returns, days, elapsedMs}.
    QJsonObject seed(ServiceSet& services);

private:
    Options m_options;
};
