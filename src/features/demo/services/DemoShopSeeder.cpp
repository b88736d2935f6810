/*
 * Fills a store with a reproducible demo history by calling the same repositories the program
 * uses. `seed` builds a one-shot `Seeding`, whose member `SeedingClock` moves `Clock` for this
 * thread only and restores it when `Seeding` is destroyed. `run` creates categories, products,
 * customers and suppliers on the day before the history starts, opens the drawer, then walks each
 * day up to today: restock, sales, a return, debt payments, a bank deposit and running costs. It
 * ends by adding reminders. Before each write, the clock is set to that record's moment, and
 * moments at or after the entry time `m_end` are skipped. `StockedProduct` keeps a local copy of
 * prices and stock, so sales only ask for quantities the store holds and deliveries know what to
 * refill.
 */
#include "features/demo/services/DemoShopSeeder.h"

#include "app/Clock.h"
#include "app/Money.h"
#include "features/cash/services/CashRepository.h"
#include "features/categories/services/CategoriesRepository.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/demo/services/DemoCatalogue.h"
#include "features/demo/services/DemoProductPhoto.h"
#include "features/demo/services/Ean13.h"
#include "features/expenses/services/ExpenseRemindersRepository.h"
#include "features/expenses/services/ExpensesRepository.h"
#include "features/products/services/PricingRules.h"
#include "features/products/services/ProductImage.h"
#include "features/products/services/ProductsRepository.h"
#include "features/purchases/services/PurchasesRepository.h"
#include "features/returns/services/ReturnsRepository.h"
#include "features/sales/services/SalesRepository.h"
#include "services/ServiceSet.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

Q_LOGGING_CATEGORY(lcDemo, "tillvane.demo")

namespace {

// Moves "now" for the seeding thread only, so a window already on screen keeps the real time.
class SeedingClock
{
public:
    // The counter is shared with the installed source, so the lambda owns its own copy of it and
    // never points back into this object. Calls from any other thread get the system time.
    explicit SeedingClock(qint64 start)
        : m_now(std::make_shared<std::atomic<qint64>>(start))
    {
        const QThread* owner = QThread::currentThread();
        Clock::setSource([owner, now = m_now] {
            return QThread::currentThread() == owner ? now->load() : QDateTime::currentMSecsSinceEpoch();
        });
    }
    // Restores the real clock when `Seeding` is destroyed, including when a repository call throws
    // out of `run`. Copying is deleted because each copy's destructor would reset the clock.
    ~SeedingClock() { Clock::reset(); }
    SeedingClock(const SeedingClock&) = delete;
    SeedingClock& operator=(const SeedingClock&) = delete;

    void set(qint64 ms) { m_now->store(ms); }

private:
    std::shared_ptr<std::atomic<qint64>> m_now;
};

// Builds local time from minutes since midnight. For example, `at(day, 7 * 60 + 45)` is 07:45:00.
// The minute must stay below 24 * 60, or the QTime is invalid.
qint64 at(const QDate& day, int minuteOfDay, int second = 0)
{
    return QDateTime(day, QTime(minuteOfDay / 60, minuteOfDay % 60, second)).toMSecsSinceEpoch();
}

// What the seeder remembers of a product to sell it as the till would.
struct StockedProduct
{
    QString id;
    double sellingPrice = 0;
    double unitPrice = 0; // the promotional price when there is one
    double cost = 0;
    double stock = 0;
    // Set to the initial stock; `restock` refills up to this level.
    double shelfStock = 0; // what a delivery fills the shelf back up to
    bool weighed = false;
    bool spice = false;
    // False for Low and Out products, so sales and deliveries both skip them.
    bool sellable = true; // left alone so that it stays low or out of stock
    QList<PricingOffer> offers;
    // Zero means the product has no pack; otherwise this is the number of pieces in the pack.
    int packFactor = 0;
    double packPrice = 0;
};

enum class StockLevel
{
    Normal,
    Low,
    Out
};

// Works on the item's position inside its category. Positions 5, 16 and 27 are Out; 3, 10 and 17
// are Low. Out is tested first, so 38 (38 % 11 = 5 and 38 % 7 = 3) is Out.
StockLevel stockLevelFor(int index)
{
    if (index % 11 == 5)
        return StockLevel::Out;
    if (index % 7 == 3)
        return StockLevel::Low;
    return StockLevel::Normal;
}

// The cheapest per-unit price among promotion, pack and quantity offer. For example, price 100, a
// pack of 6 for 540 and an offer of 3 for 280 give min(100, 90, 93.33) = 90.
double lowestUnitPrice(const DemoItem& item)
{
    double lowest = item.promoPrice > 0 ? item.promoPrice : item.price;
    if (item.packFactor > 0)
        lowest = std::min(lowest, item.packPrice / item.packFactor);
    if (item.offerQuantity > 0)
        lowest = std::min(lowest, item.offerPrice / item.offerQuantity);
    return lowest;
}

QString packName(int factor)
{
    // Packs of 12 or more are named as cartons.
    return (factor >= 12 ? QStringLiteral("Carton de %1") : QStringLiteral("Pack de %1")).arg(factor);
}

class Seeding
{
public:
    // Members initialise in declaration order, so `m_end` reads the real `Clock::nowMs()` before
    // `m_clock` installs the seeding source. Moving `m_clock` above `m_end` would change that.
    // `m_first` lies `days` days before today.
    Seeding(ServiceSet& services, const DemoShopSeeder::Options& options)
        : m_services(services)
        , m_options(options)
        , m_random(options.seed)
        , m_end(Clock::nowMs())
        , m_today(QDateTime::fromMSecsSinceEpoch(m_end).date())
        , m_first(m_today.addDays(-options.days))
        , m_clock(m_end)
    {
    }

    // The set-up day is the day before the first day of history. `catalogueMs` covers categories,
    // products, customers and suppliers; `elapsedMs` covers the whole run.
    QJsonObject run()
    {
        QElapsedTimer timer;
        timer.start();
        const QDate setUpDay = m_first.addDays(-1);
        m_clock.set(at(setUpDay, 7 * 60));
        const int categories = createCatalogue(setUpDay);
        createCustomers(setUpDay);
        createSuppliers(setUpDay);
        const qint64 catalogueMs = timer.elapsed();
        m_clock.set(at(m_first, 7 * 60 + 45));
        // The drawer opens with 20000 on the first morning, before any sale, so early cash costs
        // and change can come from it.
        m_services.cash->adjust(QStringLiteral("opening"), 20000, QString());
        for (QDate day = m_first; day <= m_today; day = day.addDays(1))
            sellDay(day);
        createReminders();
        const qint64 elapsed = timer.elapsed();
        qCInfo(lcDemo) << "Demo shop seeded:" << m_products.size() << "products," << m_sales << "sales in" << elapsed
                       << "ms, catalogue and customers" << catalogueMs << "ms";
        return { { QStringLiteral("categories"), categories }, { QStringLiteral("products"), m_products.size() },
            { QStringLiteral("customers"), m_customerIds.size() }, { QStringLiteral("sales"), m_sales },
            { QStringLiteral("returns"), m_returns }, { QStringLiteral("days"), m_options.days },
            { QStringLiteral("elapsedMs"), elapsed }, { QStringLiteral("catalogueMs"), catalogueMs } };
    }

private:
    // Each category and each product gets its own minute, starting at 07:00 on the set-up day;
    // product minutes wrap around at midnight. The return value is the number of categories
    // created.
    int createCatalogue(const QDate& day)
    {
        int minute = 7 * 60;
        int categoryIndex = 0;
        for (const DemoCategory& category : demoCatalogue()) {
            m_clock.set(at(day, minute++));
            const QString categoryId = m_services.categories->createCategory(QString::fromUtf8(category.name));
            QString previousBarcode;
            for (qsizetype i = 0; i < category.items.size(); ++i) {
                m_clock.set(at(day, minute++ % (24 * 60)));
                const DemoItem& item = category.items.at(i);
                QString barcode;
                if (category.withBarcode) {
                    // The 12 digits are "613", a 2-digit category position, a 3-digit item
                    // position and 4 random digits. For example, category 1, item 7 and random 42
                    // give 613010070042, which `Ean13::complete` extends with check digit 6. An
                    // item flagged to share reuses the previous barcode, except when it is first
                    // in its category. A position wider than its field makes the text longer than
                    // 12 digits, so `complete` returns an empty barcode and none is stored.
                    barcode = item.sharesPreviousBarcode && !previousBarcode.isEmpty()
                        ? previousBarcode
                        : Ean13::complete(QStringLiteral("613%1%2%3")
                                              .arg(categoryIndex, 2, 10, QLatin1Char('0'))
                                              .arg(i, 3, 10, QLatin1Char('0'))
                                              .arg(m_random.bounded(10000), 4, 10, QLatin1Char('0')));
                    previousBarcode = barcode;
                }
                createProduct(category, item, int(i), categoryId, barcode);
            }
            ++categoryIndex;
        }
        return categoryIndex;
    }

    void createProduct(const DemoCategory& category, const DemoItem& item, int index, const QString& categoryId,
        const QString& barcode)
    {
        const QString name = QString::fromUtf8(item.name);
        const StockLevel level = stockLevelFor(index);
        // The margin ranges from 0.70 to 0.85, because `bounded(16)` yields 0 to 15.
        const double margin = 0.70 + m_random.bounded(16) / 100.0;
        // Keeps cost at least 10 % under every way of selling the item. For example, price 250
        // with margin 0.78 gives 195, but a promotion at 200 caps cost at 180. Costs of 20 or more
        // are rounded to whole units.
        double cost = std::min(item.price * margin, lowestUnitPrice(item) * 0.9);
        cost = cost >= 20 ? std::round(cost) : roundMoney(cost);

        double stock = 0;
        // Low stock is 1.5 kg for weighed goods or 2 to 4 pieces otherwise. Normal stock is 25 to
        // 84 kg, or 40 to 159 pieces plus three per pack unit. Out stays 0.
        if (level == StockLevel::Low)
            stock = category.weighed ? 1.5 : 2 + m_random.bounded(3);
        else if (level == StockLevel::Normal)
            stock = category.weighed ? 25 + m_random.bounded(60) : 40 + m_random.bounded(120) + item.packFactor * 3;

        QJsonObject input { { QStringLiteral("name"), name }, { QStringLiteral("category_id"), categoryId },
            { QStringLiteral("sku"),
                QStringLiteral("%1-%2")
                    .arg(QString::fromLatin1(category.skuPrefix))
                    .arg(index + 1, 3, 10, QLatin1Char('0')) },
            { QStringLiteral("cost_price"), cost }, { QStringLiteral("selling_price"), item.price },
            { QStringLiteral("stock_quantity"), stock }, { QStringLiteral("min_stock_alert"), index % 4 == 0 ? 10 : 0 },
            { QStringLiteral("unit"), category.weighed ? QStringLiteral("kg") : QStringLiteral("piece") } };
        if (!barcode.isEmpty())
            input.insert(QStringLiteral("barcode"), barcode);
        if (item.promoPrice > 0)
            input.insert(QStringLiteral("discount_price"), item.promoPrice);

        // Only a quantity offer turns the rules on; a pack alone is stored with `enabled` left at
        // its default. Rules are stored only when there is an offer or a pack.
        PricingDocument rules;
        if (item.offerQuantity > 0) {
            rules.enabled = true;
            rules.offers.append({ item.offerQuantity, item.offerPrice });
        }
        if (item.packFactor > 0)
            rules.packages.append({ packName(item.packFactor), item.packFactor, item.packPrice });
        if (!rules.offers.isEmpty() || !rules.packages.isEmpty())
            input.insert(QStringLiteral("pricing_rules"), rules.toText());

        if (category.shelfLifeDays > 0) {
            // Normally between half and all of the shelf life; a 10-day life gives 5 + 0..5, so 5
            // to 10 days. Positions with index % 6 == 2 take 1 to 5 days, which wins over the
            // expired case (for example, index 74). Positions with index % 13 == 9 expire
            // yesterday.
            int daysLeft = category.shelfLifeDays / 2 + m_random.bounded(category.shelfLifeDays / 2 + 1);
            if (index % 6 == 2)
                daysLeft = 1 + m_random.bounded(5); // close to expiry
            else if (index % 13 == 9)
                daysLeft = -1; // forgotten on the shelf
            input.insert(QStringLiteral("expiry_date"), m_today.addDays(daysLeft).startOfDay().toMSecsSinceEpoch());
        }

        // Most articles have a photo, prepared as a picked photo would be.
        QJsonValue image = QJsonValue::Undefined;
        // Every fourth position has no photo. A photo that `prepareProductImage` rejects also
        // leaves `image` undefined.
        if (index % 4 != 3) {
            const PreparedImage prepared = prepareProductImage(
                DemoProductPhoto::dataUri(DemoProductPhoto::draw(name, category.shape, category.color)));
            if (prepared.ok())
                image = prepared.uri;
        }

        StockedProduct product;
        product.id = m_services.products->createProduct(input, image);
        product.sellingPrice = item.price;
        product.unitPrice = item.promoPrice > 0 ? item.promoPrice : item.price;
        product.cost = cost;
        product.stock = stock;
        product.shelfStock = stock;
        product.weighed = category.weighed;
        // Only weighed goods drawn as jars count as spices and are sold in gram-sized portions.
        product.spice = category.weighed && category.shape == DemoShape::Jar;
        product.sellable = level == StockLevel::Normal;
        // Only quantity offers are kept here; a pack becomes an offer only when `pickQuantity`
        // sells it as a pack.
        product.offers = rules.offers;
        product.packFactor = item.packFactor;
        product.packPrice = item.packPrice;
        m_products.append(product);
    }

    // One minute apart from 12:00. Empty phone or note strings are left out of the record. Credit
    // buyers also go into their own list, which DEBT sales draw from.
    void createCustomers(const QDate& day)
    {
        int minute = 12 * 60;
        for (const DemoCustomer& customer : demoCustomers()) {
            m_clock.set(at(day, minute++));
            QJsonObject input { { QStringLiteral("name"), QString::fromUtf8(customer.name) } };
            if (*customer.phone)
                input.insert(QStringLiteral("phone"), QString::fromUtf8(customer.phone));
            if (*customer.note)
                input.insert(QStringLiteral("note"), QString::fromUtf8(customer.note));
            const QString id = m_services.customers->createCustomer(input);
            m_customerIds.append(id);
            if (customer.buysOnCredit)
                m_creditCustomerIds.append(id);
        }
    }

    // Three suppliers, one minute apart from 13:00; `restock` cycles through them by index.
    void createSuppliers(const QDate& day)
    {
        m_clock.set(at(day, 13 * 60));
        m_supplierIds.append(
            m_services.purchases->createSupplier({ { QStringLiteral("name"), QStringLiteral("Grossiste Amal") },
                { QStringLiteral("phone"), QStringLiteral("0550 41 22 87") } }));
        m_clock.set(at(day, 13 * 60 + 1));
        m_supplierIds.append(
            m_services.purchases->createSupplier({ { QStringLiteral("name"), QStringLiteral("Laiterie Nedjma") },
                { QStringLiteral("phone"), QStringLiteral("0661 30 75 14") } }));
        m_clock.set(at(day, 13 * 60 + 2));
        m_supplierIds.append(m_services.purchases->createSupplier(
            { { QStringLiteral("name"), QStringLiteral("Sarl Rahma Distribution") } }));
    }

    void sellDay(const QDate& day)
    {
        // The restock on day index % 7 == 2 happens at 07:30, before that day's sales, so they can
        // draw on the refilled shelves.
        const int dayIndex = int(m_first.daysTo(day));
        // The wholesaler comes once a week, so two months of sales do not empty the shelves.
        if (dayIndex % 7 == 2 && at(day, 7 * 60 + 30) < m_end) {
            m_clock.set(at(day, 7 * 60 + 30));
            restock();
        }

        // The sales count is uniform between the minimum and maximum, inclusive; 15 and 30 give 15
        // + `bounded(16)`. The `max(1, …)` keeps the bound positive when the maximum is below the
        // minimum, and the count is then just the minimum.
        const int count = m_options.minSalesPerDay
            + int(m_random.bounded(quint32(std::max(1, m_options.maxSalesPerDay - m_options.minSalesPerDay + 1))));
        QList<int> moments;
        // Each sale gets a second between 08:00:00 and 19:59:59. The times are sorted so the
        // records go forward in time.
        for (int i = 0; i < count; ++i)
            moments.append(8 * 60 * 60 + int(m_random.bounded(12 * 60 * 60)));
        std::sort(moments.begin(), moments.end());
        for (const int second : std::as_const(moments)) {
            const qint64 when = at(day, second / 60, second % 60);
            // On today only sales before the entry time are recorded; the rest of today's moments
            // are dropped.
            if (when >= m_end)
                break;
            m_clock.set(when);
            recordSale();
        }

        // Now and then a walk-in customer brings something back before closing.
        if (dayIndex % 6 == 4 && !m_walkInSaleIds.isEmpty() && at(day, 20 * 60 + 15) < m_end) {
            m_clock.set(at(day, 20 * 60 + 15));
            // Returns only the first walk-in sale of the same day. The list is cleared afterwards,
            // so a return never targets an earlier day.
            takeReturn(m_walkInSaleIds.first());
        }
        m_walkInSaleIds.clear();

        // Regulars on credit settle part of what they owe now and then.
        if (dayIndex % 4 == 3 && at(day, 19 * 60) < m_end) {
            m_clock.set(at(day, 19 * 60));
            payDebts();
        }
        // The takings go to the bank once a week.
        if (dayIndex > 0 && dayIndex % 7 == 6 && at(day, 20 * 60 + 30) < m_end) {
            m_clock.set(at(day, 20 * 60 + 30));
            const double balance = m_services.cash->getBalance();
            // Banks 80 % of the drawer, rounded down to thousands; a balance of 23450 gives 18760,
            // so 18000 is deposited.
            const double deposit = std::floor(balance * 0.8 / 1000) * 1000;
            if (deposit > 0)
                m_services.cash->adjust(QStringLiteral("withdraw"), deposit, QStringLiteral("Versement à la banque"));
        }
        payRunningCosts(day);
    }

    // The month's bills, wages and deliveries; paid from the drawer while it holds enough.
    void payRunningCosts(const QDate& day)
    {
        // `due` is worked out for the given day, so each entry fires only on its day of the month
        // or its history-day pattern.
        struct Cost
        {
            bool due;
            const char* title;
            const char* category;
            double amount;
            bool cardOnly;
            const char* note;
        };
        const int dayIndex = int(m_first.daysTo(day));
        const Cost costs[] = {
            { day.day() == 1, "Loyer du local", "RENT", 25000, false, "" },
            { day.day() == 5, "Abonnement Internet", "INTERNET", 2500, true, "" },
            { day.day() == 12, "Facture d’électricité", "ELECTRICITY", 4800, false, "" },
            { day.day() == 28, "Salaire du vendeur", "SALARY", 30000, false, "Mourad, mois complet" },
            { dayIndex % 7 == 4, "Transport de marchandise", "TRANSPORT", 1500, false, "" },
            { dayIndex == 20, "Balance électronique", "EQUIPMENT", 12000, true, "Garantie un an" },
            { dayIndex % 9 == 7, "Sacs et produits d’entretien", "OTHER", 650, false, "" },
        };
        for (const Cost& cost : costs) {
            const qint64 when = at(day, 18 * 60 + 15);
            if (!cost.due || when >= m_end)
                continue;
            m_clock.set(when);
            // Costs are paid in cash only when cash is allowed and the drawer covers them;
            // otherwise they go on card. Rent of 25000 against a drawer holding 18000 is paid by
            // card.
            const bool cash = !cost.cardOnly && m_services.cash->getBalance() >= cost.amount;
            QJsonObject input { { QStringLiteral("title"), QString::fromUtf8(cost.title) },
                { QStringLiteral("category"), QString::fromLatin1(cost.category) },
                { QStringLiteral("amount"), cost.amount },
                { QStringLiteral("payment_method"), cash ? QStringLiteral("CASH") : QStringLiteral("CARD") } };
            if (*cost.note)
                input.insert(QStringLiteral("note"), QString::fromUtf8(cost.note));
            m_services.expenses->createExpense(input);
        }
    }

    // Bills to come as the shop stands today: one overdue, one due in two days, monthly ones.
    void createReminders()
    {
        // Written an hour before the entry time, so reminders come after all of the history.
        m_clock.set(m_end - 60 * 60 * 1000);
        const QDate nextMonth = m_today.addMonths(1);
        const auto remind = [this](const char* title, const char* category, double amount, const char* recurrence,
                                const QDate& due) {
            m_services.reminders->createReminder({ { QStringLiteral("title"), QString::fromUtf8(title) },
                { QStringLiteral("category"), QString::fromLatin1(category) }, { QStringLiteral("amount"), amount },
                { QStringLiteral("recurrence"), QString::fromLatin1(recurrence) },
                { QStringLiteral("due_date"), due.startOfDay().toMSecsSinceEpoch() } });
        };
        remind("Facture d’eau", "OTHER", 1900, "once", m_today.addDays(-3));
        remind("Abonnement Internet", "INTERNET", 2500, "monthly", m_today.addDays(2));
        // Only the year and month of `nextMonth` are used, so the rent reminder falls on the first
        // of next month.
        remind("Loyer du local", "RENT", 25000, "monthly", QDate(nextMonth.year(), nextMonth.month(), 1));
        remind("Assurance du local", "OTHER", 8400, "once", m_today.addDays(20));
    }

    // One purchase invoice per delivery, at the products' own cost, so the stock history and the
    // purchases screen tell the same story; now and then bought from a walk-in seller.
    void restock()
    {
        QJsonArray items;
        for (StockedProduct& product : m_products) {
            // Only sellable products that have fallen below 35 % of their shelf level are
            // refilled. With a shelf level of 100 and stock of 30, 70 is delivered. Rounding to
            // three decimals keeps kilogram quantities at whole grams.
            if (!product.sellable || product.stock >= product.shelfStock * 0.35)
                continue;
            const double delivered = std::round((product.shelfStock - product.stock) * 1000) / 1000;
            items.append(QJsonObject { { QStringLiteral("product_id"), product.id },
                { QStringLiteral("quantity"), delivered }, { QStringLiteral("unit_cost_price"), product.cost } });
            product.stock = product.shelfStock;
        }
        // If nothing needs refilling, no purchase is written and the delivery counter is left
        // unchanged.
        if (items.isEmpty())
            return;
        ++m_deliveries;
        QJsonObject input { { QStringLiteral("items"), items },
            { QStringLiteral("notes"), QStringLiteral("BL n° %1").arg(1040 + m_deliveries) } };
        // Every fourth delivery carries no supplier. The others rotate by delivery number modulo
        // the three suppliers: deliveries 1, 2, 3 and 5 go to suppliers 1, 2, 0 and 2.
        if (m_deliveries % 4 != 0)
            input.insert(QStringLiteral("supplier_id"), m_supplierIds.at(m_deliveries % m_supplierIds.size()));
        m_services.purchases->createPurchase(input);
    }

    void payDebts()
    {
        for (const QJsonValue& value : m_services.customers->getAllCustomers()) {
            const QJsonObject customer = value.toObject();
            // Balances come from the repository, not from local tracking, so payments match what
            // the sales actually left owing.
            const double balance = customer.value(QStringLiteral("debt_balance")).toDouble();
            // The random draw happens only for balances of 500 or more, and one in three of those
            // is skipped.
            if (balance < 500 || m_random.bounded(3) == 0)
                continue;
            // Pays 30 to 79 % of the balance, rounded down to hundreds, with a minimum of 100. A
            // balance of 2350 at 45 % gives 1057.5, which becomes 1000.
            const double amount
                = std::max(100.0, std::floor(balance * (0.3 + m_random.bounded(50) / 100.0) / 100) * 100);
            try {
                m_services.customers->recordDebtPayment(customer.value(QStringLiteral("id")).toString(), amount);
            } catch (const std::exception& error) {
                qCWarning(lcDemo) << "Demo debt payment skipped:" << error.what();
            }
        }
    }

    // Each kind in turn, from the first line of a sale without a customer, so the customers'
    // totals stay the sums of their invoices.
    void takeReturn(const QString& saleId)
    {
        struct Kind
        {
            const char* type;
            const char* reason;
        };
        static const Kind kinds[] = { { "REFUNDED", "Le client s’est trompé d’article" },
            { "STOCK", "Échangé contre un autre format" }, { "DAMAGED", "Emballage abîmé" }, { "REFUNDED", "" },
            { "STOCK", "" }, { "DAMAGED", "Date de péremption dépassée" } };
        // `m_returns` grows only when a return succeeds, so a failed return leaves the next
        // attempt on the same kind.
        const Kind& kind = kinds[m_returns % std::size(kinds)];
        const QJsonArray lines = m_services.sales->getSaleItems(saleId);
        if (lines.isEmpty())
            return;
        const QJsonObject line = lines.first().toObject();
        QJsonObject input { { QStringLiteral("sale_id"), saleId },
            { QStringLiteral("product_id"), line.value(QStringLiteral("product_id")) },
            { QStringLiteral("quantity"), std::min(1.0, line.value(QStringLiteral("quantity")).toDouble()) },
            { QStringLiteral("return_type"), QLatin1String(kind.type) } };
        if (*kind.reason)
            input.insert(QStringLiteral("reason"), QString::fromUtf8(kind.reason));
        try {
            m_services.returns->createReturn(input);
            ++m_returns;
        } catch (const std::exception& error) {
            qCWarning(lcDemo) << "Demo return skipped:" << error.what();
        }
    }

    double pickQuantity(const StockedProduct& product, bool& asPack)
    {
        asPack = false;
        // Spices sell from 50 g to 250 g. Other weighed goods sell from 0.25 kg to 3 kg, with 1 kg
        // listed twice so it comes up twice as often.
        if (product.spice) {
            static const double weights[] = { 0.05, 0.1, 0.125, 0.25 };
            return weights[m_random.bounded(4)];
        }
        if (product.weighed) {
            static const double weights[] = { 0.25, 0.5, 0.75, 1, 1, 1.5, 2, 2.5, 3 };
            return weights[m_random.bounded(9)];
        }
        // The pack test comes first, so products without a pack draw no random number for it. One
        // pack-product pick in ten is a whole pack.
        if (product.packFactor > 0 && m_random.bounded(10) == 0) {
            asPack = true;
            return product.packFactor;
        }
        if (!product.offers.isEmpty() && m_random.bounded(3) == 0)
            return product.offers.first().quantity;
        const int roll = int(m_random.bounded(100));
        // One piece 60 % of the time, two pieces 25 %, and three to six pieces 15 %.
        return roll < 60 ? 1 : roll < 85 ? 2 : 3 + int(m_random.bounded(4));
    }

    void recordSale()
    {
        static const int lineCounts[] = { 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 5 };
        const int wanted = lineCounts[m_random.bounded(20)];
        QJsonArray items;
        QList<QPair<int, double>> taken;
        double subtotal = 0;
        // Allows three draws per wanted line. Unsellable products, products already in the basket
        // and products short of stock use up an attempt, so a sale can end with fewer lines or
        // none.
        for (int attempt = 0; attempt < wanted * 3 && items.size() < wanted; ++attempt) {
            const int index = int(m_random.bounded(quint32(m_products.size())));
            const StockedProduct& product = m_products.at(index);
            const bool alreadyIn
                = std::any_of(taken.cbegin(), taken.cend(), [index](const auto& t) { return t.first == index; });
            if (!product.sellable || alreadyIn)
                continue;
            bool asPack = false;
            const double quantity = pickQuantity(product, asPack);
            if (product.stock < quantity)
                continue;
            // A pack sale adds the pack as one more quantity offer, so `lowestQuantityPrice` can
            // price the quantity at the pack price. The difference from the gross price is
            // recorded as the line's saving, and it is never negative.
            QList<PricingOffer> offers = product.offers;
            if (asPack)
                offers.append({ product.packFactor, product.packPrice });
            const double gross = roundMoney(quantity * product.unitPrice);
            const double saving = offers.isEmpty()
                ? 0
                : std::max(0.0, roundMoney(gross - lowestQuantityPrice(product.unitPrice, quantity, offers)));
            items.append(QJsonObject { { QStringLiteral("product_id"), product.id },
                { QStringLiteral("quantity"), quantity }, { QStringLiteral("selling_price"), product.unitPrice },
                { QStringLiteral("cost_price"), product.cost }, { QStringLiteral("item_discount"), saving },
                { QStringLiteral("offer_discount"), saving },
                { QStringLiteral("original_unit_price"), product.sellingPrice },
                { QStringLiteral("product_price_revision"), 1 } });
            taken.append({ index, quantity });
            // `subtotal` is the net basket total and is only used for the cash rounding below.
            subtotal += gross - saving;
        }
        if (items.isEmpty())
            return;

        QJsonObject input { { QStringLiteral("items"), items }, { QStringLiteral("tax_percent"), 0 } };
        const int roll = int(m_random.bounded(100));
        // Rolls 0 to 11 are credit sales when credit customers exist; otherwise those rolls fall
        // into the card branch with rolls 12 to 19. Rolls 20 to 99 are cash, and 20 to 27 of them
        // name a customer.
        if (roll < 12 && !m_creditCustomerIds.isEmpty()) {
            input.insert(QStringLiteral("payment_method"), QStringLiteral("DEBT"));
            input.insert(QStringLiteral("customer_id"),
                m_creditCustomerIds.at(int(m_random.bounded(quint32(m_creditCustomerIds.size())))));
        } else if (roll < 20) {
            input.insert(QStringLiteral("payment_method"), QStringLiteral("CARD"));
        } else {
            input.insert(QStringLiteral("payment_method"), QStringLiteral("CASH"));
            if (roll < 28)
                input.insert(QStringLiteral("customer_id"),
                    m_customerIds.at(int(m_random.bounded(quint32(m_customerIds.size())))));
            // The shopkeeper often drops the small change of a larger basket.
            const double change = std::fmod(std::floor(subtotal), 10.0);
            if (subtotal > 300 && m_random.bounded(4) == 0 && change > 0)
                input.insert(QStringLiteral("cart_discount"), change);
        }

        const QString saleId = m_services.sales->createSale(input);
        // Only sales without a customer can be returned, which keeps each customer's totals equal
        // to the sum of their invoices.
        if (!input.contains(QStringLiteral("customer_id")))
            m_walkInSaleIds.append(saleId);
        ++m_sales;
        // Local stock drops only after `createSale` returns, so a throwing sale leaves it
        // unchanged. Rounding to three decimals stops weighed quantities from drifting.
        for (const auto& [index, quantity] : std::as_const(taken)) {
            StockedProduct& product = m_products[index];
            product.stock = std::round((product.stock - quantity) * 1000) / 1000;
        }
    }

    ServiceSet& m_services;
    // Refers to the options of the `DemoShopSeeder` that called `seed`, which outlive this object
    // because `Seeding` exists only during that call.
    const DemoShopSeeder::Options& m_options;
    QRandomGenerator m_random;
    const qint64 m_end;
    const QDate m_today;
    const QDate m_first;
    SeedingClock m_clock;
    QList<StockedProduct> m_products;
    QStringList m_customerIds;
    QStringList m_creditCustomerIds;
    QStringList m_supplierIds;
    int m_deliveries = 0;
    int m_sales = 0;
    int m_returns = 0;
    // Ids of today's sales without a customer. `sellDay` clears it at the end of each day.
    QStringList m_walkInSaleIds; // today's
};

} // namespace

DemoShopSeeder::DemoShopSeeder()
    : DemoShopSeeder(Options {})
{
}

DemoShopSeeder::DemoShopSeeder(Options options)
    : m_options(options)
{
}

// Each call builds a fresh `Seeding`, so the random generator restarts from the same seed and the
// history ends at the current time.
QJsonObject DemoShopSeeder::seed(ServiceSet& services)
{
    return Seeding(services, m_options).run();
}
