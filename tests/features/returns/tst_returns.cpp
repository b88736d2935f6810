/*
 * Qt Test suite for the returns feature, run against a real shop on disk. Products, customers and
 * sales are created through the service set, and returns are taken through ReturnsRepository. The
 * tests then check stock, inventory logs, sale totals, customer debt, the cash drawer and the
 * stored return records. The Shop helper wraps a BusinessContext and its local services; its
 * snapshot() turns every collection a return may touch into text, so a refused return can be shown
 * to write nothing. init() fixes the Clock at kNow for each test, and tests that need a later
 * record move the clock forward themselves. ReturnRefund's rounding is tested on its own, and a
 * forked child killed during commit checks that a return is all or nothing.
 */
#include "app/AppConstants.h"
#include "app/Clock.h"
#include "app/JsonText.h"
#include "app/Translator.h"
#include "features/cash/services/CashLedger.h"
#include "features/cash/services/CashRepository.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/products/services/ProductsRepository.h"
#include "features/returns/services/ReturnRefund.h"
#include "features/returns/services/ReturnsRepository.h"
#include "features/sales/services/SalesRepository.h"
#include "services/ServiceSet.h"
#include "store/LocalStore.h"
#include "store/SqliteDatabase.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>
#include <QtTest>

#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Builds a minimal stored return for the listing tests: only id, sale_id and created_at vary; the
// product is always "p", with quantity 1 and kind STOCK.
QJsonObject returned(const QString& id, const QString& saleId, qint64 createdAt)
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("sale_id"), saleId },
        { QStringLiteral("product_id"), QStringLiteral("p") }, { QStringLiteral("quantity"), 1 },
        { QStringLiteral("return_type"), QStringLiteral("STOCK") }, { QStringLiteral("created_at"), createdAt } };
}

// Collects each record's "id" in array order; a record without one gives an empty string, so the
// positions still line up.
QStringList idsOf(const QJsonArray& records)
{
    QStringList ids;
    for (const QJsonValue& value : records)
        ids.append(value.toObject().value(QStringLiteral("id")).toString());
    return ids;
}

// Fixed clock time in milliseconds set by init(); tests add small offsets (1, 5000, 60000) to make
// later records newer.
constexpr qint64 kNow = 1'760'000'000'000;

double number(const QJsonObject& record, const char* field)
{
    return record.value(QLatin1String(field)).toDouble();
}

// Cost defaults to 10, the same cost Shop gives its products, so profit examples hold: 4 × 25,
// less a 10 discount, less 4 × 10 of cost, is 50.
QJsonObject saleLine(const QString& productId, double quantity, double price, double discount = 0, double cost = 10)
{
    return { { QStringLiteral("product_id"), productId }, { QStringLiteral("quantity"), quantity },
        { QStringLiteral("selling_price"), price }, { QStringLiteral("cost_price"), cost },
        { QStringLiteral("item_discount"), discount } };
}

// The reason is inserted only when one is given, so the Undefined default leaves the key out
// rather than setting it to null.
QJsonObject giveBack(const QString& saleId, const QString& productId, double quantity,
    const QString& type = QStringLiteral("STOCK"), const QJsonValue& reason = QJsonValue::Undefined)
{
    QJsonObject input { { QStringLiteral("sale_id"), saleId }, { QStringLiteral("product_id"), productId },
        { QStringLiteral("quantity"), quantity }, { QStringLiteral("return_type"), type } };
    if (!reason.isUndefined())
        input.insert(QStringLiteral("reason"), reason);
    return input;
}

// A shop on disk with its service set, as the screens and the CLI reach it.
class Shop
{
public:
    // m_context is declared before services, so it is built first and createLocalServices receives
    // a live context.
    explicit Shop(const QString& directory)
        : m_context(std::make_unique<BusinessContext>(directory))
        , services(createLocalServices(*m_context))
    {
    }
    // Releases the services in the destructor body, before m_context and the store the services
    // reach through it are destroyed.
    ~Shop() { services = {}; }

    LocalStore& store() { return m_context->store(); }
    CashLedger& ledger() { return m_context->cashLedger(); }
    ReturnsRepository& returns() { return *services.returns; }

    // Every product costs 10 and sells at 25; tracking is sent as 1 or 0, and the new product's id
    // is returned.
    QString product(const QString& name, double stock, bool tracked = true)
    {
        return services.products->createProduct({ { QStringLiteral("name"), name },
            { QStringLiteral("cost_price"), 10 }, { QStringLiteral("selling_price"), 25 },
            { QStringLiteral("stock_quantity"), stock }, { QStringLiteral("stock_tracked"), tracked ? 1 : 0 } });
    }
    // Creates a customer with a fixed name and returns its id.
    QString customer()
    {
        return services.customers->createCustomer({ { QStringLiteral("name"), QStringLiteral("Karim") } });
    }
    // customer_id is sent only when non-empty; the sale id from createSale is returned.
    QString sell(const QJsonArray& lines, const QString& method = PaymentMethods::Cash, const QString& customerId = {})
    {
        QJsonObject input { { QStringLiteral("items"), lines }, { QStringLiteral("payment_method"), method } };
        if (!customerId.isEmpty())
            input.insert(QStringLiteral("customer_id"), customerId);
        return services.sales->createSale(input);
    }
    // Scans the whole collection returned by webLoad; an unknown id gives an empty object, which
    // number() reads as 0 for every field.
    QJsonObject record(const QString& key, const QString& id)
    {
        for (const QJsonValue& value : store().webLoad(key)) {
            if (value.toObject().value(QStringLiteral("id")).toString() == id)
                return value.toObject();
        }
        return {};
    }
    // Reads stock from the stored product record directly rather than through the products
    // service.
    double stock(const QString& productId) { return number(record(WebKeys::products, productId), "stock_quantity"); }
    QJsonObject sale(const QString& id) { return record(WebKeys::sales, id); }
    // The ledger keeps minor units, so a balance of 6750 reads as 67.5.
    double drawer() { return ledger().balanceMinor() / 100.0; }

    // Every collection a return may touch and the drawer, as text: a refusal leaves it as it was.
    QString snapshot()
    {
        QString out;
        // The returns collection comes first: deletingAReturnRestoresNothing leaves it out by
        // comparing only what follows the first newline.
        for (const QString& key : { WebKeys::returns, WebKeys::products, WebKeys::inventoryLogs, WebKeys::sales,
                 WebKeys::saleItems, WebKeys::customers, WebKeys::outboxOperations, WebKeys::cashLedger })
            out += jsonText(store().webLoad(key)) + u'\n';
        return out;
    }

private:
    std::unique_ptr<BusinessContext> m_context;

public:
    ServiceSet services;
};

// One attempted return in a data row: the quantity to give back, and the refusal key expected for
// it.
struct Step
{
    double quantity = 0;
    QString refusal; // empty: accepted
};

} // namespace

// Registers QList<Step> so it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(QList<Step>)

class TestReturns : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts at the same fixed time; cleanup() resets the clock so the fixed time does
    // not carry past the test.
    void init() { Clock::setFixed(kNow); }
    void cleanup() { Clock::reset(); }

    void listsNewestFirstAndByInvoiceInStoredOrder()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        // Stored out of time order, as records merged from another till may be.
        store.webSave(WebKeys::returns,
            { returned(QStringLiteral("r1"), QStringLiteral("s1"), 100),
                returned(QStringLiteral("r2"), QStringLiteral("s2"), 300),
                returned(QStringLiteral("r3"), QStringLiteral("s1"), 200),
                returned(QStringLiteral("r4"), QStringLiteral("s1"), 300) });
        // Expected order: newest created_at first, so r2 and r4 (both 300) come before r3 (200)
        // and r1 (100).
        ReturnsRepository returns(store);

        // Same time: stored order kept.
        QCOMPARE(idsOf(returns.getAllReturns()), (QStringList { u"r2"_qs, u"r4"_qs, u"r3"_qs, u"r1"_qs }));
        // The per-sale listing is not sorted by time: s1's returns come back in stored order r1,
        // r3, r4.
        QCOMPARE(idsOf(returns.getReturnsBySale(QStringLiteral("s1"))), (QStringList { u"r1"_qs, u"r3"_qs, u"r4"_qs }));
        // An unknown sale gives an empty array, not a failure.
        QVERIFY(returns.getReturnsBySale(QStringLiteral("none")).isEmpty());
    }

    void unreadableCollectionListsNothing()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        // Writes malformed text straight into the underlying storage, bypassing webSave;
        // invalidating the cache makes the next webLoad read that text instead of a cached array.
        store.storage().setItem(WebKeys::returns, QStringLiteral("{not an array"));
        store.invalidateWebCache();
        ReturnsRepository returns(store);

        // Each call logs two warnings, one from the store and one from the repository; both must
        // be expected before each call, and QTest fails the test if an expected message never
        // arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^webLoad failed for ")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error fetching returns: ")));
        QVERIFY(returns.getAllReturns().isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^webLoad failed for ")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error fetching returns by sale: ")));
        QVERIFY(returns.getReturnsBySale(QStringLiteral("s1")).isEmpty());
    }

    // What may come back is the first line of that product on the invoice, less earlier returns,
    // counted in millionths.
    void limitIsTheFirstLineLessEarlierReturns_data()
    {
        QTest::addColumn<QList<double>>("lines");
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<double>("stockAfter");
        // This same key also refuses a product that is not on the sale at all, as the refusal rows
        // show.
        const QString tooMany = QStringLiteral("error.saleItem");
        // Sold 3: 2 back leaves 1, so 2 more is refused and 1 is accepted; stock goes 100 − 3 + 2
        // + 1 = 100.
        QTest::newRow("sold 3, 2 back, then 2 more, then 1")
            << QList<double> { 3 } << QList<Step> { { 2, {} }, { 2, tooMany }, { 1, {} } } << 100.0;
        // With lines of 2 and 5, the limit is 2: 3 is refused, 2 accepted, then 1 refused; stock
        // goes 100 − 7 + 2 = 95.
        QTest::newRow("two lines: the first one's quantity")
            << QList<double> { 2, 5 } << QList<Step> { { 3, tooMany }, { 2, {} }, { 1, tooMany } } << 95.0;
        // 0.1 and 0.2 together must fill 0.3 exactly despite floating-point error; one further
        // millionth is then refused, and stock returns to 100.
        QTest::newRow("0.3 kg as 0.1 and 0.2")
            << QList<double> { 0.3 } << QList<Step> { { 0.1, {} }, { 0.2, {} }, { 0.000001, tooMany } } << 100.0;
    }
    void limitIsTheFirstLineLessEarlierReturns()
    {
        QFETCH(QList<double>, lines);
        QFETCH(QList<Step>, steps);
        QFETCH(double, stockAfter);
        TestDataDir dir;
        Shop shop(dir.path());
        const QString product = shop.product(QStringLiteral("Olives"), 100);
        QJsonArray items;
        for (const double quantity : lines)
            items.append(saleLine(product, quantity, 25));
        const QString sale = shop.sell(items);
        // Each step is compared to a snapshot taken just before it, so a refused step must leave
        // every collection and the drawer as they were.
        for (const Step& step : steps) {
            const QString before = shop.snapshot();
            // failureOf runs the call and captures any failure; failureKey gives its key, which is
            // empty for the accepted steps.
            const QString refusal
                = failureKey(failureOf([&] { shop.returns().createReturn(giveBack(sale, product, step.quantity)); }));
            QCOMPARE(refusal, step.refusal);
            if (!refusal.isEmpty())
                QCOMPARE(shop.snapshot(), before);
        }
        QCOMPARE(shop.stock(product), stockAfter);
    }

    // Checked in this order, each before anything is written.
    void refusalsComeInOrderAndWriteNothing_data()
    {
        QTest::addColumn<QJsonObject>("input");
        QTest::addColumn<QString>("key");
        // Starts from a STOCK return of 1 on the SALE and PRODUCT placeholders and overrides one
        // field; inserting an Undefined value into a QJsonObject removes the key, which produces
        // the "no quantity" and "no kind" rows.
        const auto with = [](const char* field, const QJsonValue& value) {
            QJsonObject input = giveBack(QStringLiteral("SALE"), QStringLiteral("PRODUCT"), 1);
            input.insert(QLatin1String(field), value);
            return input;
        };
        // Zero, negative, text and missing quantities all share one key: the quantity must be a
        // positive JSON number, and a numeric string is not accepted.
        QTest::newRow("quantity 0, on no sale") << with("quantity", 0) << "message442";
        QTest::newRow("negative quantity") << with("quantity", -1) << "message442";
        QTest::newRow("quantity as text") << with("quantity", QStringLiteral("1")) << "message442";
        QTest::newRow("no quantity") << with("quantity", QJsonValue::Undefined) << "message442";
        // With an unknown sale and an invalid kind together, the sale refusal wins, so the sale
        // and product check runs before the kind check.
        QTest::newRow("unknown sale, unknown kind")
            << QJsonObject { { QStringLiteral("sale_id"), QStringLiteral("nope") },
                   { QStringLiteral("product_id"), QStringLiteral("PRODUCT") }, { QStringLiteral("quantity"), 1 },
                   { QStringLiteral("return_type"), QStringLiteral("x") } }
            << "error.saleItem";
        QTest::newRow("product not on the sale") << with("product_id", QStringLiteral("other")) << "error.saleItem";
        // An unknown kind and a missing kind share one key.
        QTest::newRow("unknown kind") << with("return_type", QStringLiteral("LOST")) << "message022";
        QTest::newRow("no kind") << with("return_type", QJsonValue::Undefined) << "message022";
        // The reason is checked last; a control character (here \a) in it is refused.
        QTest::newRow("reason with a control character")
            << with("reason", QStringLiteral("a\ab")) << "input.textInvalid";
    }
    void refusalsComeInOrderAndWriteNothing()
    {
        QFETCH(QJsonObject, input);
        QFETCH(QString, key);
        TestDataDir dir;
        Shop shop(dir.path());
        const QString product = shop.product(QStringLiteral("Olives"), 100);
        const QString sale = shop.sell({ saleLine(product, 2, 25) });
        // The data rows are built before the shop exists, so the placeholder strings are swapped
        // for this test's sale and product ids in place.
        for (auto it = input.begin(); it != input.end(); ++it) {
            if (it.value() == QJsonValue(QStringLiteral("SALE")))
                it.value() = sale;
            else if (it.value() == QJsonValue(QStringLiteral("PRODUCT")))
                it.value() = product;
        }
        const QString before = shop.snapshot();
        QCOMPARE(failureKey(failureOf([&] { shop.returns().createReturn(input); })), key);
        QCOMPARE(shop.snapshot(), before);
    }

    void recordIsStoredAsTaken()
    {
        TestDataDir dir;
        Shop shop(dir.path());
        const QString product = shop.product(QStringLiteral("Olives"), 100);
        const QString sale = shop.sell({ saleLine(product, 2, 25) });
        // A reason with surrounding spaces and a newline is stored trimmed; the second return's
        // reason is all spaces.
        const QString kept = shop.returns().createReturn(
            giveBack(sale, product, 1, QStringLiteral("DAMAGED"), QStringLiteral("  cassé \n")));
        // One millisecond later makes the second return newer, so it is stored in front of the
        // first.
        Clock::setFixed(kNow + 1);
        const QString blank
            = shop.returns().createReturn(giveBack(sale, product, 1, QStringLiteral("STOCK"), QStringLiteral("   ")));

        const QJsonArray stored = shop.store().webLoad(WebKeys::returns);
        QCOMPARE(idsOf(stored), (QStringList { blank, kept })); // newest at the front
        // The stored record has exactly these seven fields: the trimmed reason, the quantity as
        // given, and created_at from the fixed clock.
        QCOMPARE(stored.at(1).toObject(),
            (QJsonObject { { QStringLiteral("id"), kept }, { QStringLiteral("sale_id"), sale },
                { QStringLiteral("product_id"), product }, { QStringLiteral("quantity"), 1 },
                { QStringLiteral("return_type"), QStringLiteral("DAMAGED") },
                { QStringLiteral("reason"), QStringLiteral("cassé") }, { QStringLiteral("created_at"), kNow } }));
        // A reason that trims to nothing leaves the key absent rather than storing an empty
        // string.
        QVERIFY(!stored.at(0).toObject().contains(QStringLiteral("reason")));
        // The id is the text of a random (version 4) UUID.
        QCOMPARE(QUuid::fromString(kept).version(), QUuid::Random);
    }

    // Back into stock only for a product counted at the sale and now; a damaged one stays out.
    void stockComesBackWhenCountedThenAndNow_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("trackedAtSale");
        QTest::addColumn<bool>("trackedNow");
        QTest::addColumn<bool>("restocked");
        QTest::newRow("STOCK, counted") << "STOCK" << true << true << true;
        // REFUNDED restocks exactly like STOCK.
        QTest::newRow("REFUNDED, counted") << "REFUNDED" << true << true << true;
        // DAMAGED never goes back into stock, even for a counted product.
        QTest::newRow("DAMAGED, counted") << "DAMAGED" << true << true << false;
        // Both rows with a tracking change need the product counted at the sale and still counted
        // now; either one alone keeps stock unchanged.
        QTest::newRow("STOCK, not counted at the sale") << "STOCK" << false << true << false;
        QTest::newRow("STOCK, no longer counted") << "STOCK" << true << false << false;
    }
    void stockComesBackWhenCountedThenAndNow()
    {
        QFETCH(QString, type);
        QFETCH(bool, trackedAtSale);
        QFETCH(bool, trackedNow);
        QFETCH(bool, restocked);
        TestDataDir dir;
        Shop shop(dir.path());
        const QString product = shop.product(QStringLiteral("Farine"), 10, trackedAtSale);
        const QString sale = shop.sell({ saleLine(product, 2.5, 25) });
        // Tracking is changed only after the sale, so the sale itself sees trackedAtSale.
        if (trackedNow != trackedAtSale)
            shop.services.products->updateProduct(product, { { QStringLiteral("stock_tracked"), trackedNow ? 1 : 0 } });
        const double stockBefore = shop.stock(product);
        const qsizetype logsBefore = shop.store().webLoad(WebKeys::inventoryLogs).size();
        // Moving the clock makes any product write by the return carry a distinct updated_at,
        // which the unrestocked branch checks never happened.
        Clock::setFixed(kNow + 5000);

        const QString id = shop.returns().createReturn(giveBack(sale, product, 1.5, type));
        const QJsonObject stored = shop.record(WebKeys::products, product);
        const QJsonArray logs = shop.store().webLoad(WebKeys::inventoryLogs);
        if (!restocked) {
            QCOMPARE(shop.stock(product), stockBefore);
            QCOMPARE(logs.size(), logsBefore);
            QVERIFY(stored.value(QStringLiteral("updated_at")).toInteger() != kNow + 5000);
            return;
        }
        // 10 in stock, less 2.5 sold, gives 7.5; 1.5 back gives 9.
        QCOMPARE(shop.stock(product), 9.0);
        QCOMPARE(stored.value(QStringLiteral("updated_at")).toInteger(), kNow + 5000);
        QCOMPARE(logs.size(), logsBefore + 1);
        // The new movement is at the front of the inventory logs, and its reference_id ties it to
        // the return.
        const QJsonObject movement = logs.first().toObject();
        QCOMPARE(movement.value(QStringLiteral("change_type")).toString(), QStringLiteral("RETURN"));
        QCOMPARE(number(movement, "quantity_change"), 1.5);
        QCOMPARE(number(movement, "previous_stock"), 7.5);
        QCOMPARE(number(movement, "new_stock"), 9.0);
        QCOMPARE(movement.value(QStringLiteral("reference_id")).toString(), id);
        // The note is the translated text for that key, as produced by t().
        QCOMPARE(movement.value(QStringLiteral("note")).toString(), t(QStringLiteral("message137")));
        QCOMPARE(movement.value(QStringLiteral("product_id")).toString(), product);
    }

    // 1 of a line of 4 at 25.00 whose net is 90.00 (a 10.00 line discount): the refund is the
    // line's share, 22.50, not the selling price; who gets it back depends on how the sale was paid.
    void refundIsTheLineShareOfItsNet_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<double>("drawerChange");
        QTest::addColumn<double>("debtAfter");
        QTest::addColumn<double>("spentAfter");
        // A cash refund comes out of the drawer; with no debt involved, total_spent stays at 90.
        QTest::newRow("cash: the drawer pays it") << PaymentMethods::Cash << -22.5 << 0.0 << 90.0;
        QTest::newRow("card: only the invoice") << PaymentMethods::Card << 0.0 << 0.0 << 90.0;
        // On a debt sale the refund lowers both the debt and total_spent, from 90 to 67.5, and the
        // drawer does not move.
        QTest::newRow("debt: the debt drops") << PaymentMethods::Debt << 0.0 << 67.5 << 67.5;
    }
    void refundIsTheLineShareOfItsNet()
    {
        QFETCH(QString, method);
        QFETCH(double, drawerChange);
        QFETCH(double, debtAfter);
        QFETCH(double, spentAfter);
        TestDataDir dir;
        Shop shop(dir.path());
        const QString product = shop.product(QStringLiteral("Huile"), 20);
        const QString customer = shop.customer();
        // A line of 4 at 25 with a 10 discount nets 90; one unit's share is 90 / 4 = 22.5.
        const QString sale = shop.sell({ saleLine(product, 4, 25, 10) }, method, customer);
        const QJsonObject before = shop.sale(sale);
        QCOMPARE(number(before, "net_amount"), 90.0);
        QCOMPARE(number(before, "gross_profit"), 50.0); // 90 less 4 × 10 of cost
        const double drawerBefore = shop.drawer();
        const qsizetype outboxBefore = shop.store().webLoad(WebKeys::outboxOperations).size();

        shop.returns().createReturn(giveBack(sale, product, 1, QStringLiteral("REFUNDED")));
        const QJsonObject after = shop.sale(sale);
        QCOMPARE(number(after, "net_amount"), 67.5);
        // The refund is booked on the sale as extra discount: discount_amount grows by 22.5 while
        // net_amount drops from 90 to 67.5.
        QCOMPARE(number(after, "discount_amount"), number(before, "discount_amount") + 22.5);
        // Profit is the net left less the cost of the 3 units still sold: 67.5 − 30 = 37.5.
        QCOMPARE(number(after, "gross_profit"), 37.5);
        QCOMPARE(shop.drawer() - drawerBefore, drawerChange);
        const QJsonObject buyer = shop.record(WebKeys::customers, customer);
        QCOMPARE(number(buyer, "debt_balance"), debtAfter);
        QCOMPARE(number(buyer, "total_spent"), spentAfter);
        // 20 in stock, less 4 sold, plus 1 back, gives 17.
        QCOMPARE(shop.stock(product), 17.0);
        // Peers are not told.
        QCOMPARE(shop.store().webLoad(WebKeys::outboxOperations).size(), outboxBefore);
        QList<QJsonObject> refunds;
        // Drawer refunds are picked out by their "update" reason; only a cash sale produces one.
        for (const QJsonValue& movement : shop.services.cash->getMovements()) {
            if (movement.toObject().value(QStringLiteral("reason")).toString() == QLatin1String("update"))
                refunds.append(movement.toObject());
        }
        QCOMPARE(refunds.size(), method == PaymentMethods::Cash ? 1 : 0);
        if (!refunds.isEmpty()) {
            // The movement id joins the sale id with the net before and after in minor units (9000
            // and 6750), and its amount is −2250.
            QCOMPARE(refunds.first().value(QStringLiteral("id")).toString(),
                QStringLiteral("sale:") + sale + QStringLiteral(":9000:6750"));
            QCOMPARE(number(refunds.first(), "amount_minor"), -2250.0);
        }
    }

    // The refund is capped at what is left of the invoice's net; a debt never goes below 0 and
    // what was paid on the invoice stays as it was.
    void refundStopsAtTheNetAndTheDebtAtZero()
    {
        TestDataDir dir;
        Shop shop(dir.path());
        const QString product = shop.product(QStringLiteral("Café"), 20);
        const QString customer = shop.customer();
        const QString sale = shop.sell({ saleLine(product, 4, 25, 10) }, PaymentMethods::Debt, customer);
        // Paying 80 of the 90 debt leaves 10 owed and records 80 as paid on the sale.
        shop.services.customers->recordDebtPayment(customer, 80);
        const double paid = number(shop.sale(sale), "debt_paid_amount");
        QCOMPARE(paid, 80.0);

        // The 22.5 refund is more than the 10 still owed, so the debt stops at 0 instead of going
        // to −12.5, and debt_paid_amount is untouched.
        shop.returns().createReturn(giveBack(sale, product, 1, QStringLiteral("REFUNDED")));
        QCOMPARE(number(shop.record(WebKeys::customers, customer), "debt_balance"), 0.0);
        QCOMPARE(number(shop.sale(sale), "debt_paid_amount"), paid);

        // A line without its net share refunds its selling price, and no more than the net left.
        const QString plain = shop.sell({ saleLine(product, 2, 25) });
        QJsonObject line = shop.services.sales->getSaleItems(plain).first().toObject();
        QJsonObject cheaper = shop.sale(plain);
        // The sale and its line are rewritten straight in the store, in one transaction, bypassing
        // the sales service: net becomes 30, and the line loses its line_net_amount.
        cheaper.insert(QStringLiteral("net_amount"), 30);
        line.remove(QStringLiteral("line_net_amount"));
        shop.store().transaction([&](StoreTransaction& transaction) {
            transaction.update(WebKeys::sales, *transaction.find(WebKeys::sales, plain), cheaper);
            transaction.update(WebKeys::saleItems,
                transaction.where(WebKeys::saleItems, QStringLiteral("sale_id"), plain).first(), line);
        });
        // Without a line net share, the refund is the selling price of 25: 30 − 25 = 5.
        shop.returns().createReturn(giveBack(plain, product, 1, QStringLiteral("REFUNDED")));
        QCOMPARE(number(shop.sale(plain), "net_amount"), 5.0);
        // The second unit would refund 25, but only 5 is left, so it is capped and net reaches 0.
        shop.returns().createReturn(giveBack(plain, product, 1, QStringLiteral("REFUNDED")));
        QCOMPARE(number(shop.sale(plain), "net_amount"), 0.0);
        // Both refunds went to discount: 0 + 25 + 5 = 30.
        QCOMPARE(number(shop.sale(plain), "discount_amount"), 30.0);
    }

    void shareRoundsHalvesUpAndCapsRunning_data()
    {
        QTest::addColumn<QJsonObject>("line");
        QTest::addColumn<QList<double>>("quantities");
        QTest::addColumn<double>("net");
        QTest::addColumn<QList<qint64>>("refunds");
        // Builds a sale item for ReturnRefund, with line_net_amount included only when one is
        // given.
        const auto line = [](double quantity, const QJsonValue& lineNet, double price) {
            QJsonObject out { { QStringLiteral("quantity"), quantity }, { QStringLiteral("selling_price"), price } };
            if (!lineNet.isUndefined())
                out.insert(QStringLiteral("line_net_amount"), lineNet);
            return out;
        };
        // 10.00 net over 3 units: 1 unit is 333.33 minor, rounded to 333; 2 units are 666.67,
        // rounded to 667.
        QTest::newRow("thirds of 10.00") << line(3, 10, 5) << QList<double> { 1, 2 } << 50.0
                                         << QList<qint64> { 333, 667 };
        // 0.1 of 0.3 kg, with 5 minor of net, is 1.67, rounded to 2.
        QTest::newRow("0.1 of 0.3 kg at 0.05 net")
            << line(0.3, 0.05, 1) << QList<double> { 0.1 } << 50.0 << QList<qint64> { 2 };
        // Without a net share the price is used: 12055 minor × 0.1 = 1205.5, and the half rounds
        // up to 1206.
        QTest::newRow("no net share: price, halves up")
            << line(1, QJsonValue::Undefined, 120.55) << QList<double> { 0.1 } << 50.0 << QList<qint64> { 1206 };
        // 100 net over 4 units is 2500 each; the invoice's 6000 net left falls to 1000 after two
        // refunds, so the third is capped at 1000.
        QTest::newRow("the net left caps each")
            << line(4, 100, 25) << QList<double> { 1, 1, 1 } << 60.0 << QList<qint64> { 2500, 2500, 1000 };
    }
    void shareRoundsHalvesUpAndCapsRunning()
    {
        QFETCH(QJsonObject, line);
        QFETCH(QList<double>, quantities);
        QFETCH(double, net);
        QFETCH(QList<qint64>, refunds);
        // Built with the invoice net in major units (50.0 → 5000 minor); each takeMinor returns a
        // refund in minor units and uses up that much of the net left.
        ReturnRefund refund(net);
        QList<qint64> taken;
        for (const double quantity : quantities)
            taken.append(refund.takeMinor(line, quantity));
        QCOMPARE(taken, refunds);
        // Invariant: the net left always equals the starting net in minor units less the running
        // total taken.
        QCOMPARE(refund.netLeftMinor(), qint64(net * 100) - refund.totalMinor());
        // A line sold at a loss: a negative share rounds its half up as well.
        QCOMPARE(ReturnRefund::shareOf(-125, 1'000'000, 2'000'000), -62);
    }

    void deletingAReturnRestoresNothing()
    {
        TestDataDir dir;
        Shop shop(dir.path());
        const QString product = shop.product(QStringLiteral("Thé"), 10);
        const QString sale = shop.sell({ saleLine(product, 4, 25, 10) });
        const QString id = shop.returns().createReturn(giveBack(sale, product, 1, QStringLiteral("REFUNDED")));
        // Deleting an unknown id fails silently: nothing is thrown, and the one return remains.
        shop.returns().deleteReturn(QStringLiteral("unknown"));
        QCOMPARE(shop.store().webLoad(WebKeys::returns).size(), 1);
        const QString before = shop.snapshot();

        shop.returns().deleteReturn(id);
        QVERIFY(shop.store().webLoad(WebKeys::returns).isEmpty());
        QCOMPARE(shop.snapshot().section(u'\n', 1), before.section(u'\n', 1)); // all but the returns
        // Stock stays at 10 − 4 + 1 = 7 and net_amount at 67.5, because deleting a return undoes
        // neither.
        QCOMPARE(shop.stock(product), 7.0);
        QCOMPARE(number(shop.sale(sale), "net_amount"), 67.5);
    }

    // Deleting a sale puts back only what was not returned; a purge drops the returns with the
    // sales and leaves the drawer as it was.
    void salesGoWithTheirReturns()
    {
        TestDataDir dir;
        Shop shop(dir.path());
        const QString product = shop.product(QStringLiteral("Sucre"), 10);
        const QString sale = shop.sell({ saleLine(product, 5, 20) });
        shop.returns().createReturn(giveBack(sale, product, 2));
        QCOMPARE(shop.stock(product), 7.0);
        // Only the 3 units not returned go back: 7 + 3 = 10, and the sale's return is deleted with
        // it.
        shop.services.sales->deleteSale(sale);
        QCOMPARE(shop.stock(product), 10.0);
        QVERIFY(shop.store().webLoad(WebKeys::returns).isEmpty());

        const QString kept = shop.sell({ saleLine(product, 1, 20) });
        shop.returns().createReturn(giveBack(kept, product, 1));
        // The second sale is dated kNow + 60000, so the purge window from kNow + 1 to kNow +
        // 120000 catches it but not the sale made at kNow.
        Clock::setFixed(kNow + 60'000);
        const QString purged = shop.sell({ saleLine(product, 4, 25, 10) });
        shop.returns().createReturn(giveBack(purged, product, 1, QStringLiteral("REFUNDED")));
        const double drawer = shop.drawer();
        const double stock = shop.stock(product);
        // The purge reports how many sales it dropped; stock and the drawer stay as they were, and
        // only the kept sale's return remains.
        QCOMPARE(shop.services.sales->purgeSalesPeriod(kNow + 1, kNow + 120'000).value(QStringLiteral("sales")), 1);
        QCOMPARE(shop.drawer(), drawer);
        QCOMPARE(shop.stock(product), stock);
        const QJsonArray left = shop.store().webLoad(WebKeys::returns);
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().toObject().value(QStringLiteral("sale_id")).toString(), kept);
    }

    // Another repository may take a return inside its own transaction: it commits with the
    // caller's work, and a refusal the caller catches leaves nothing behind.
    void joinsACallersTransaction()
    {
        TestDataDir dir;
        Shop shop(dir.path());
        const QString product = shop.product(QStringLiteral("Recharge"), 10);
        const QString sale = shop.sell({ saleLine(product, 1, 25) });
        const QString before = shop.snapshot();
        // The return is taken inside the caller's transaction, which then throws; the whole
        // transaction rolls back, so the snapshot matches.
        QVERIFY(failureOf([&] {
            shop.store().transaction([&](StoreTransaction&) {
                shop.returns().createReturn(giveBack(sale, product, 1, QStringLiteral("REFUNDED"), u"digital:d1"_qs));
                throw std::runtime_error("the caller's own step failed");
            });
        }));
        QCOMPARE(shop.snapshot(), before);

        QString refusal;
        // A refused return that the caller catches (2 is more than the 1 sold) does not spoil the
        // transaction; the next return commits with it, and its id becomes the transaction's
        // result.
        const QString id = shop.store().transaction([&](StoreTransaction&) {
            refusal = failureKey(failureOf([&] { shop.returns().createReturn(giveBack(sale, product, 2)); }));
            return shop.returns().createReturn(
                giveBack(sale, product, 1, QStringLiteral("REFUNDED"), u"digital:d1"_qs));
        });
        QCOMPARE(refusal, QStringLiteral("error.saleItem"));
        QCOMPARE(idsOf(shop.store().webLoad(WebKeys::returns)), QStringList { id });
        // The 25 cash sale put 25 in the drawer, and the full refund takes it out, leaving net and
        // drawer at 0.
        QCOMPARE(number(shop.sale(sale), "net_amount"), 0.0);
        QCOMPARE(shop.drawer(), 0.0);
    }

    // A process killed while the return commits (inside SQLite's commit hook) or right after it:
    // the next start finds all of it, its drawer movement once, or none of it.
    void aReturnKilledMidwayIsWholeOrAbsent_data()
    {
        QTest::addColumn<bool>("killedBeforeCommit");
        QTest::newRow("killed inside the commit") << true;
        QTest::newRow("killed right after it") << false;
    }
    void aReturnKilledMidwayIsWholeOrAbsent()
    {
        QFETCH(bool, killedBeforeCommit);
        TestDataDir dir;
        QString product;
        QString sale;
        {
            Shop shop(dir.path());
            product = shop.product(QStringLiteral("Savon"), 10);
            sale = shop.sell({ saleLine(product, 4, 25, 10) });
        }
        // The child dies through _exit at the chosen point, so no destructors or normal shutdown
        // run after the kill.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            Shop shop(dir.path());
            // The store is made ready first, so its database exists when the commit probe is
            // installed on it.
            shop.store().ensureReady();
            // The probe is called with true inside SQLite's commit hook and with false right after
            // the commit; the child exits with 7 at whichever point this row picks.
            shop.store().database().setCommitProbe([killedBeforeCommit](bool beforeCommit) {
                if (beforeCommit == killedBeforeCommit)
                    _exit(7);
            });
            shop.returns().createReturn(giveBack(sale, product, 1, QStringLiteral("REFUNDED")));
            // Exit 0 is reached only if the probe never fired, and the parent rejects it.
            _exit(0);
        }
        int status = 0;
        // The child must have exited normally with status 7, which shows it died at the probe and
        // not elsewhere.
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 7);

        // A fresh Shop reopens everything from disk, as the next start would.
        Shop shop(dir.path());
        const qsizetype returns = shop.store().webLoad(WebKeys::returns).size();
        const QJsonArray movements = shop.services.cash->getMovements();
        // Killed inside the commit, nothing of the return is left: stock 6, net 90, drawer 90, and
        // only the sale's movement. Killed after it, everything is there: stock 7, net 67.5, and
        // the refund movement exactly once.
        if (killedBeforeCommit) {
            QCOMPARE(returns, 0);
            QCOMPARE(shop.stock(product), 6.0);
            QCOMPARE(number(shop.sale(sale), "net_amount"), 90.0);
            QCOMPARE(shop.drawer(), 90.0);
            QCOMPARE(movements.size(), 1);
        } else {
            QCOMPARE(returns, 1);
            QCOMPARE(shop.stock(product), 7.0);
            QCOMPARE(number(shop.sale(sale), "net_amount"), 67.5);
            QCOMPARE(shop.drawer(), 67.5);
            QCOMPARE(movements.size(), 2);
        }
    }
};

// Runs the suite without a GUI application object.
QTEST_GUILESS_MAIN(TestReturns)
#include "tst_returns.moc"
