/*
 * Seeds a complete demo shop once, through the same services the program uses, with the clock
 * pinned at kEnd. It then checks from several angles that what was written reads back
 * consistently. initTestCase runs the seeder and keeps its JSON summary. Each later slot compares
 * that summary, the demo catalogue and customer lists, and the repositories' own answers against
 * one another. Every read goes through call, which hands a lambda to the protected services and
 * returns the result.
 */
#include "app/Clock.h"
#include "features/cash/services/CashRepository.h"
#include "features/categories/services/CategoriesRepository.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/demo/services/DemoCatalogue.h"
#include "features/demo/services/DemoShopSeeder.h"
#include "features/demo/services/Ean13.h"
#include "features/expenses/services/ExpenseRemindersRepository.h"
#include "features/expenses/services/ExpensesRepository.h"
#include "features/expenses/services/ReminderSchedule.h"
#include "features/inventory/services/InventoryRepository.h"
#include "features/products/services/Expiry.h"
#include "features/products/services/PricingRules.h"
#include "features/products/services/ProductsRepository.h"
#include "features/products/services/PromotionalPrice.h"
#include "features/products/services/StockRules.h"
#include "features/purchases/services/PurchasesRepository.h"
#include "features/returns/services/ReturnsRepository.h"
#include "features/sales/services/SalesRepository.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "store/PhotoStore.h"
#include "support/TestSupport.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Noon on a fixed day, so the history does not depend on when the test runs.
const qint64 kEnd = QDateTime(QDate(2024, 6, 15), QTime(12, 0)).toMSecsSinceEpoch();

// Counts the articles across all demo categories, which is the number of products the seeder is
// expected to create.
int catalogueSize()
{
    int count = 0;
    for (const DemoCategory& category : demoCatalogue())
        count += int(category.items.size());
    return count;
}

// Compares money within half a hundredth: near(10.004, 10.0) holds and near(10.006, 10.0) does
// not, so sums of many rounded amounts can still be matched.
bool near(double a, double b)
{
    return std::fabs(a - b) < 0.005;
}

} // namespace

class TestDemoShopSeeder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void ean13CheckDigits_data();
    void ean13CheckDigits();

    void seedsTheWholeShop();
    void catalogueHasEveryKindOfArticle();
    void salesSpreadOverTheDaysUpToNow();
    void balancesFollowTheSales();
    void runningCostsAndRemindersAreThere();
    void returnsOfEachKind();

private:
    // Holds the seeded store for the whole test case; it is declared before m_context, so it is
    // destroyed after it.
    TestDataDir m_dir;
    std::unique_ptr<BusinessContext> m_context;
    std::unique_ptr<ProtectedServices> m_services;
    // Holds the counts the seeder reported (categories, products, customers, sales, days,
    // returns), which are checked against what the repositories return.
    QJsonObject m_summary;
    // Clock reading taken right after seeding; it is compared with real time to show the seeder
    // did not leave the clock pinned.
    qint64 m_clockAfter = 0;

    // Runs one operation against the ServiceSet through m_services and returns what awaitResult
    // yields, so each check reads a plain value.
    template <typename F> auto call(F operation) { return awaitResult(m_services->call(operation)); }
};

// The demo exactly as the program seeds it, once for every check.
void TestDemoShopSeeder::initTestCase()
{
    m_context = std::make_unique<BusinessContext>(m_dir.path());
    m_services = std::make_unique<ProtectedServices>(createLocalServices(*m_context), [] { return true; });
    // Pinned before seeding so the generated history ends at kEnd; expiry, reminder states and
    // dates below are judged against kEnd for the same reason.
    Clock::setFixed(kEnd);
    m_summary = call([](ServiceSet& services) { return DemoShopSeeder().seed(services); });
    m_clockAfter = Clock::nowMs();
    qInfo().noquote() << "seeded" << m_summary;
}

void TestDemoShopSeeder::cleanupTestCase()
{
    // Gives the clock back, then releases the services before the context they were created from,
    // the reverse of initTestCase.
    Clock::reset();
    m_services.reset();
    m_context.reset();
}

void TestDemoShopSeeder::ean13CheckDigits_data()
{
    // Each row gives twelve digits and the full EAN-13 code expected back, or an empty string
    // where the input must be refused.
    QTest::addColumn<QString>("twelve");
    QTest::addColumn<QString>("complete");
    // By the EAN-13 rule, digits in odd places weigh 1 and in even places 3. Here 4+0+3+1+3+9 =
    // 20, plus 3×(0+6+8+3+3+3) = 69, gives 89, so the check digit is 10 − 9 = 1.
    QTest::newRow("known label") << QStringLiteral("400638133393") << QStringLiteral("4006381333931");
    // The weighted sum 9 + 3×7 = 30 is already a multiple of ten, so the check digit must wrap to
    // 0 rather than become 10.
    QTest::newRow("check digit 0") << QStringLiteral("613000000006") << QStringLiteral("6130000000060");
    QTest::newRow("too short") << QStringLiteral("61300") << QString();
    QTest::newRow("not digits") << QStringLiteral("61300000000A") << QString();
}

void TestDemoShopSeeder::ean13CheckDigits()
{
    QFETCH(QString, twelve);
    QFETCH(QString, complete);
    QCOMPARE(Ean13::complete(twelve), complete);
    // Only accepted rows go further: the full code must validate, and must stop validating once
    // its check digit changes.
    if (!complete.isEmpty()) {
        QVERIFY(Ean13::isValid(complete));
        QString wrong = complete;
        // Raises the last digit by one modulo ten (1 becomes 2, 9 becomes 0), so the altered code
        // differs from a valid one only in its check digit.
        wrong[12] = QChar(u'0' + (complete.at(12).unicode() - u'0' + 1) % 10);
        QVERIFY(!Ean13::isValid(wrong));
    }
}

void TestDemoShopSeeder::seedsTheWholeShop()
{
    // The summary must match the catalogue: one category per demo category and one product per
    // demo item.
    QCOMPARE(m_summary.value(QStringLiteral("categories")).toInt(), int(demoCatalogue().size()));
    QCOMPARE(m_summary.value(QStringLiteral("products")).toInt(), catalogueSize());
    // At least 140 articles must be seeded, since the per-kind minimums in
    // catalogueHasEveryKindOfArticle are fixed counts rather than shares.
    QVERIFY(catalogueSize() >= 140);
    QCOMPARE(m_summary.value(QStringLiteral("customers")).toInt(), int(demoCustomers().size()));
    // The seeding ran on a moved clock and gives the real one back.
    QVERIFY(std::llabs(m_clockAfter - QDateTime::currentMSecsSinceEpoch()) < 60000);

    // Everything reads back through the repositories as any screen would see it.
    QCOMPARE(call([](ServiceSet& s) { return s.categories->getAllCategories(); }).size(), demoCatalogue().size());
    QCOMPARE(call([](ServiceSet& s) { return s.products->getAllProducts(); }).size(), catalogueSize());
    QCOMPARE(call([](ServiceSet& s) { return s.customers->getAllCustomers(); }).size(), demoCustomers().size());
    const int sales = m_summary.value(QStringLiteral("sales")).toInt();
    // Compared with the summary rather than a fixed number, because the seeder reports how many
    // sales it made.
    QCOMPARE(call([](ServiceSet& s) { return s.sales->getAllSales(100000); }).size(), sales);
    // The seeded drawer must have an opening recorded.
    QVERIFY(call([](ServiceSet& s) { return s.cash->hasOpening(); }));
}

void TestDemoShopSeeder::catalogueHasEveryKindOfArticle()
{
    const QJsonArray products = call([](ServiceSet& s) { return s.products->getAllProducts(); });
    // Each counter adds one bool per product, so it ends as the number of products with that
    // trait.
    int weighed = 0, packaged = 0, offers = 0, promotional = 0, photos = 0, low = 0, out = 0, soon = 0, expired = 0;
    int arabicNames = 0;
    QHash<QString, int> perBarcode;
    QSet<QString> categories;
    for (const QJsonValue& value : products) {
        const QJsonObject product = value.toObject();
        const QString name = product.value(QStringLiteral("name")).toString();
        weighed += product.value(QStringLiteral("unit")).toString() == QLatin1String("kg");
        const PricingDocument rules = readPricing(product.value(QStringLiteral("pricing_rules")));
        packaged += !rules.packages.isEmpty();
        offers += rules.enabled && !rules.offers.isEmpty();
        promotional += productHasDiscount(product);
        const QString image = product.value(QStringLiteral("image_path")).toString();
        // Only stored photo references are fetched; each must come back as a base64 JPEG data URI,
        // and a failure names the product.
        if (PhotoStore::isReference(image)) {
            ++photos;
            const QJsonValue uri = call([image](ServiceSet& s) { return s.products->getPhotoDataUri(image); });
            QVERIFY2(uri.toString().startsWith(QLatin1String("data:image/jpeg;base64,")), qPrintable(name));
        }
        low += isLowStock(product);
        out += isOutOfStock(product);
        // Expiry is judged at kEnd, the moment the history was built for, so soon and expired
        // products stay counted whatever day the test runs.
        const QString expiry = expiryStateOf(product, kEnd);
        soon += expiry == QLatin1String("soon");
        expired += expiry == QLatin1String("expired");
        // Counts names whose first character is in Arabic script.
        arabicNames += name.front().script() == QChar::Script_Arabic;
        categories.insert(product.value(QStringLiteral("category_id")).toString());
        // Every product needs a positive cost that stays below its effective selling price.
        QVERIFY(product.value(QStringLiteral("cost_price")).toDouble() > 0);
        QVERIFY2(product.value(QStringLiteral("cost_price")).toDouble() < getEffectiveProductPrice(product),
            qPrintable(name));
        const QString barcode = product.value(QStringLiteral("barcode")).toString();
        // Products without a barcode are skipped. Every other code must be a valid EAN-13 starting
        // with 613, and is tallied per code so that a shared code shows a count above one.
        if (!barcode.isEmpty()) {
            QVERIFY2(Ean13::isValid(barcode) && barcode.startsWith(QLatin1String("613")), qPrintable(barcode));
            ++perBarcode[barcode];
        }
    }
    qInfo() << "weighed" << weighed << "packaged" << packaged << "offers" << offers << "promo" << promotional
            << "photos" << photos << "low" << low << "out" << out << "soon" << soon << "expired" << expired;
    QVERIFY(weighed >= 20);
    QVERIFY(packaged >= 10);
    QVERIFY(offers >= 5);
    QVERIFY(promotional >= 5);
    // At least half the products carry a photo reference.
    QVERIFY(photos >= products.size() / 2);
    QVERIFY(low >= 5);
    QVERIFY(out >= 5);
    QVERIFY(soon >= 3);
    QVERIFY(expired >= 1);
    QVERIFY(arabicNames >= 5);
    // Every demo category is used by at least one product.
    QCOMPARE(categories.size(), demoCatalogue().size());
    // Counts more than 80 distinct codes; empty ones were never tallied.
    QVERIFY(perBarcode.size() > 80);
    // One code is on two variants, so scanning it asks which one.
    QCOMPARE(std::count(perBarcode.cbegin(), perBarcode.cend(), 2), 1);
}

void TestDemoShopSeeder::salesSpreadOverTheDaysUpToNow()
{
    const QJsonArray sales = call([](ServiceSet& s) { return s.sales->getAllSales(100000); });
    QMap<QDate, int> perDay;
    QHash<QString, int> perMethod;
    for (const QJsonValue& value : sales) {
        const QJsonObject sale = value.toObject();
        // Every sale must lie strictly before kEnd, and is grouped by its local calendar day.
        const qint64 at = sale.value(QStringLiteral("created_at")).toInteger();
        QVERIFY(at < kEnd);
        ++perDay[QDateTime::fromMSecsSinceEpoch(at).date()];
        ++perMethod[sale.value(QStringLiteral("payment_method")).toString()];
    }
    // Sales must cover at least as many calendar days as the seeder reports.
    const int days = m_summary.value(QStringLiteral("days")).toInt();
    QVERIFY2(perDay.size() >= days, qPrintable(QString::number(perDay.size())));
    for (auto it = perDay.cbegin(); it != perDay.cend(); ++it) {
        // The day of kEnd is left out of the 10-to-40 range because the history stops at noon on
        // it, so that day is only partly filled.
        if (it.key() != QDateTime::fromMSecsSinceEpoch(kEnd).date())
            QVERIFY2(it.value() >= 10 && it.value() <= 40, qPrintable(it.key().toString()));
    }
    QVERIFY(perMethod.value(QStringLiteral("CASH")) > perMethod.value(QStringLiteral("DEBT")));
    // Weekly deliveries keep two months of sales going.
    const QJsonArray logs = call([](ServiceSet& s) { return s.inventory->getAllLogs(100000); });
    // Counts a delivery as an inventory log of type PURCHASE with a positive quantity change.
    const qsizetype deliveries = std::count_if(logs.cbegin(), logs.cend(), [](const QJsonValue& log) {
        return log.toObject().value(QStringLiteral("change_type")).toString() == QLatin1String("PURCHASE")
            && log.toObject().value(QStringLiteral("quantity_change")).toDouble() > 0;
    });
    QVERIFY2(deliveries > 0, qPrintable(QString::number(deliveries)));
    // Each delivery is a purchase invoice, mostly from the shop's suppliers.
    const QJsonArray purchases = call([](ServiceSet& s) { return s.purchases->getAllPurchases(); });
    // At least four purchase invoices and exactly three suppliers. Some but not all invoices carry
    // a supplier_id, so invoices without a supplier must exist too.
    QVERIFY(purchases.size() >= 4);
    QCOMPARE(call([](ServiceSet& s) { return s.purchases->getAllSuppliers(); }).size(), 3);
    const qsizetype fromSuppliers = std::count_if(purchases.cbegin(), purchases.cend(),
        [](const QJsonValue& purchase) { return purchase.toObject().contains(QStringLiteral("supplier_id")); });
    QVERIFY(fromSuppliers > 0 && fromSuppliers < purchases.size());
    QVERIFY(perMethod.value(QStringLiteral("CARD")) > 0);
    QVERIFY(perMethod.value(QStringLiteral("DEBT")) > 0);
}

void TestDemoShopSeeder::balancesFollowTheSales()
{
    const QJsonArray sales = call([](ServiceSet& s) { return s.sales->getAllSales(100000); });
    // Per customer id, spent adds every sale's net amount. Owed adds, for DEBT sales only, what
    // stayed unpaid: a DEBT sale of 120 with 50 paid adds 120 to spent and 70 to owed.
    QHash<QString, double> spent;
    QHash<QString, double> owed;
    for (const QJsonValue& value : sales) {
        const QJsonObject sale = value.toObject();
        const QString customer = sale.value(QStringLiteral("customer_id")).toString();
        // Sales without a customer count towards no balance.
        if (customer.isEmpty())
            continue;
        const double net = sale.value(QStringLiteral("net_amount")).toDouble();
        spent[customer] += net;
        if (sale.value(QStringLiteral("payment_method")).toString() == QLatin1String("DEBT"))
            owed[customer] += net - sale.value(QStringLiteral("debt_paid_amount")).toDouble();
    }

    int inDebt = 0;
    for (const QJsonValue& value : call([](ServiceSet& s) { return s.customers->getAllCustomers(); })) {
        const QJsonObject customer = value.toObject();
        const QString id = customer.value(QStringLiteral("id")).toString();
        const double balance = customer.value(QStringLiteral("debt_balance")).toDouble();
        // Each customer's stored total must match these sums within half a hundredth; a customer
        // with no sales compares against 0.
        QVERIFY2(near(customer.value(QStringLiteral("total_spent")).toDouble(), spent.value(id)), qPrintable(id));
        // What is owed is what the credit sales left unpaid, invoice by invoice.
        QVERIFY2(
            near(balance, owed.value(id)), qPrintable(QStringLiteral("%1 vs %2").arg(balance).arg(owed.value(id))));
        inDebt += balance > 0;
    }
    // At least three customers end in debt, and the drawer must end with money in it.
    QVERIFY(inDebt >= 3);
    QVERIFY(call([](ServiceSet& s) { return s.cash->getBalance(); }) > 0);
}

// The month's bills were paid along the way, and the reminders show every state.
void TestDemoShopSeeder::runningCostsAndRemindersAreThere()
{
    const QJsonArray expenses = call([](ServiceSet& s) { return s.expenses->getAllExpenses(); });
    QSet<QString> categories;
    QSet<QString> methods;
    for (const QJsonValue& value : expenses) {
        const QJsonObject expense = value.toObject();
        categories.insert(expense.value(QStringLiteral("category")).toString());
        methods.insert(expense.value(QStringLiteral("payment_method")).toString());
        // No expense may be dated after kEnd.
        QVERIFY(expense.value(QStringLiteral("created_at")).toDouble() <= double(kEnd));
    }
    QVERIFY2(categories.size() >= 5, qPrintable(QStringList(categories.values()).join(u',')));
    // The methods must be exactly CASH and CARD: both are used and nothing else is.
    QCOMPARE(methods, (QSet<QString> { QStringLiteral("CASH"), QStringLiteral("CARD") }));

    QSet<QString> states;
    int monthly = 0;
    for (const QJsonValue& value : call([](ServiceSet& s) { return s.reminders->getAllReminders(); })) {
        // Statuses are taken at kEnd. The set must equal the three states, so every reminder is in
        // one of them and each state occurs at least once.
        states.insert(ReminderSchedule::reminderStatus(value.toObject(), kEnd));
        monthly += value.toObject().value(QStringLiteral("recurrence")).toString() == QLatin1String("monthly");
    }
    QCOMPARE(
        states, (QSet<QString> { ReminderSchedule::overdue, ReminderSchedule::dueSoon, ReminderSchedule::upcoming }));
    QVERIFY(monthly >= 1);
}

// A few returns of each kind, recorded as the program records them: the refunded invoices are
// lower than their lines.
void TestDemoShopSeeder::returnsOfEachKind()
{
    const QJsonArray returns = call([](ServiceSet& s) { return s.returns->getAllReturns(); });
    // The stored returns must match the summary count, and each must lie before kEnd.
    QCOMPARE(returns.size(), m_summary.value(QStringLiteral("returns")).toInt());
    QHash<QString, int> kinds;
    for (const QJsonValue& value : returns) {
        const QJsonObject record = value.toObject();
        ++kinds[record.value(QStringLiteral("return_type")).toString()];
        QVERIFY(record.value(QStringLiteral("created_at")).toDouble() < double(kEnd));
        // Only refunded returns are traced back to their invoice; other kinds are counted and
        // skipped.
        if (record.value(QStringLiteral("return_type")).toString() != QLatin1String("REFUNDED"))
            continue;
        const QString saleId = record.value(QStringLiteral("sale_id")).toString();
        const QJsonObject sale = call([saleId](ServiceSet& s) { return s.sales->getSaleById(saleId); }).toObject();
        // Sums the sale's line net amounts; the invoice's net must sit more than half a hundredth
        // below that sum, showing the refund was taken off it.
        double lines = 0;
        for (const QJsonValue& line : call([saleId](ServiceSet& s) { return s.sales->getSaleItems(saleId); }))
            lines += line.toObject().value(QStringLiteral("line_net_amount")).toDouble();
        QVERIFY2(sale.value(QStringLiteral("net_amount")).toDouble() < lines - 0.005, qPrintable(saleId));
    }
    // At least two returns of each of the three kinds.
    for (const char* kind : { "STOCK", "DAMAGED", "REFUNDED" })
        QVERIFY2(kinds.value(QLatin1String(kind)) >= 2, kind);
}

// QTEST_MAIN builds the application object and runs every private slot; the moc include is needed
// because a Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestDemoShopSeeder)
#include "tst_demo_shop_seeder.moc"
