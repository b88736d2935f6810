/*
 * Exercises CustomersRepository against a throwaway data directory. Each test builds a Shop, seeds
 * stored JSON arrays for customers, sales, sale items and debt payments, calls the repository (or
 * SalesRepository, or the registered service operations), then reads the stored arrays back to
 * check what was written. The settlement tests follow one payment through several stored records
 * at once: per-line payments, the sale's paid amount and settled time, a receipt, the cash balance
 * and the customer's debt balance. Refused payments are checked by comparing the raw stored text
 * of every settlement key before and after the call.
 */
#include "app/Clock.h"
#include "app/JsonText.h"
#include "app/Money.h"
#include "features/cash/services/CashLedger.h"
#include "features/cash/services/CashRepository.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/sales/services/SalesRepository.h"
#include "services/ServiceSet.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"
#include "sync/OperationsRepository.h"
#include "wiring/BusinessContext.h"
#include "wiring/ServiceOperations.h"
#include "wiring/operations/CustomersServiceOperations.h"

#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Fixed clock value set in init. Every created_at and debt_settled_at the code writes during a
// test equals it, which lets tests compare whole objects.
constexpr qint64 kNow = 1700000000000;

// Builds a minimal credit sale as stored: payment method DEBT, the owing customer, its net amount
// and a creation time. created_at defaults to 1000 and is varied only where a test needs
// newest-first order.
QJsonObject debtSale(const QString& id, const QString& customerId, double net, qint64 at = 1000)
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("payment_method"), QStringLiteral("DEBT") },
        { QStringLiteral("customer_id"), customerId }, { QStringLiteral("net_amount"), net },
        { QStringLiteral("created_at"), at } };
}

// Builds one sale line whose product id is "p-" plus the line id, so the unpaid-sales report can
// be checked for carrying it. Quantity defaults to 1, so the line is worth price times quantity.
QJsonObject saleItem(const QString& id, const QString& saleId, double price, double quantity = 1)
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("sale_id"), saleId },
        { QStringLiteral("product_id"), QStringLiteral("p-") + id }, { QStringLiteral("quantity"), quantity },
        { QStringLiteral("selling_price"), price } };
}

// Builds a stored customer. Passing QJsonValue::Undefined for total_spent or debt_balance leaves
// that key out entirely, so tests can cover records written without those fields.
QJsonObject customer(
    const QString& id, const QJsonValue& totalSpent, const QJsonValue& debtBalance = QJsonValue::Undefined)
{
    QJsonObject out { { QStringLiteral("id"), id }, { QStringLiteral("name"), QStringLiteral("C ") + id },
        { QStringLiteral("created_at"), 10 } };
    // Only Undefined omits the key; an explicit 0 or null value is still inserted.
    if (!totalSpent.isUndefined())
        out.insert(QStringLiteral("total_spent"), totalSpent);
    if (!debtBalance.isUndefined())
        out.insert(QStringLiteral("debt_balance"), debtBalance);
    return out;
}

// Builds a debt payment as an earlier settlement would have left it. It has receipt id "old" and
// an id in the same receipt:sale:item form the repository gives new payments.
QJsonObject payment(const QString& saleId, const QString& itemId, double amount)
{
    return { { QStringLiteral("id"), QStringLiteral("old:") + saleId + QLatin1Char(':') + itemId },
        { QStringLiteral("sale_id"), saleId }, { QStringLiteral("item_id"), itemId },
        { QStringLiteral("amount"), amount }, { QStringLiteral("receipt_id"), QStringLiteral("old") },
        { QStringLiteral("created_at"), 500 } };
}

// Returns the first record whose id matches, or an empty object when none does; reading a field
// from that empty object yields an undefined value.
QJsonObject byId(const QJsonArray& records, const QString& id)
{
    for (const QJsonValue& value : records) {
        if (value.toObject().value(QStringLiteral("id")).toString() == id)
            return value.toObject();
    }
    return {};
}

// Lists record ids in stored order, so order-sensitive assertions can compare whole lists.
QStringList ids(const QJsonArray& records)
{
    QStringList out;
    for (const QJsonValue& value : records)
        out.append(value.toObject().value(QStringLiteral("id")).toString());
    return out;
}

// The keys storedTexts reads for the before-and-after comparison of a refused settlement.
// saleItems is not among them and so is not compared.
const QStringList kSettlementKeys { WebKeys::debtPayments, WebKeys::sales, WebKeys::debtReceipts, WebKeys::customers,
    WebKeys::cashLedger };

// One data directory with the cash ledger wired into its store.
struct Shop
{
    // Members initialise in declaration order, so this order matters: the context needs the
    // directory's path, the store reference comes from the context, and the repositories need the
    // store, the cash ledger and the operations the context provides.
    TestDataDir dir;
    BusinessContext context { dir.path() };
    LocalStore& store = context.store();
    CashRepository cash { context.cashLedger(), store };
    CustomersRepository customers { store, cash };
    // SalesRepository shares the store and cash ledger with the customer repository, so sales
    // created or deleted through it change the balances the settlement tests read.
    SalesRepository sales { store, *context.operations(), context.cashLedger() };

    // Reads through the store's JSON layer, which keeps a web cache; the unreadable-data test
    // drops that cache before relying on changed raw storage.
    QJsonArray load(const QString& key) { return store.webLoad(key); }

    // Raw stored texts, to prove that a refused settlement wrote nothing.
    QStringList storedTexts()
    {
        QStringList out;
        // A missing key is recorded as "<absent>", so a settlement that creates a previously
        // absent key still shows up as a difference.
        for (const QString& key : kSettlementKeys)
            out.append(store.storage().getItem(key).value_or(QStringLiteral("<absent>")));
        return out;
    }
};

} // namespace

// Each slot builds its own Shop, so tests share no stored state; init and cleanup bracket every
// test with the fixed clock.
class TestCustomersRepository : public QObject
{
    Q_OBJECT

private slots:
    // Fixing the clock before each test makes generated timestamps predictable. cleanup resets it
    // so the fixed value does not outlive the test.
    void init() { Clock::setFixed(kNow); }
    void cleanup() { Clock::reset(); }

    // New customers go to the front of the stored list. Name, phone and note are trimmed, and a
    // field that is empty after trimming is left out. total_spent starts at 0, no debt_balance key
    // is written, and each id is a fresh 36-character string.
    void createCustomerTrimsAndDropsEmptyFields()
    {
        Shop shop;
        shop.store.webSave(WebKeys::customers, { customer(QStringLiteral("old"), 5) });
        const QString first = shop.customers.createCustomer({ { QStringLiteral("name"), QStringLiteral("  Amina  ") },
            { QStringLiteral("phone"), QStringLiteral(" 0550 12 ") },
            { QStringLiteral("note"), QStringLiteral("   ") } });
        const QString second = shop.customers.createCustomer({ { QStringLiteral("name"), QStringLiteral("Karim") },
            { QStringLiteral("note"), QStringLiteral(" pays on Thursday ") } });

        const QJsonArray stored = shop.load(WebKeys::customers);
        // The second customer comes first because createCustomer prepends, so the pre-existing
        // "old" record ends up last.
        QCOMPARE(ids(stored), (QStringList { second, first, QStringLiteral("old") }));
        QVERIFY(first != second && first.size() == 36);
        const QJsonObject amina = stored.at(1).toObject();
        // The note "   " trims to empty, so Amina's object has no note key; the whole-object
        // comparison fails on any extra or missing field.
        QCOMPARE(amina,
            (QJsonObject { { QStringLiteral("id"), first }, { QStringLiteral("name"), QStringLiteral("Amina") },
                { QStringLiteral("phone"), QStringLiteral("0550 12") }, { QStringLiteral("total_spent"), 0 },
                { QStringLiteral("created_at"), kNow } }));
        const QJsonObject karim = stored.at(0).toObject();
        QVERIFY(!karim.contains(QStringLiteral("phone")));
        QCOMPARE(karim.value(QStringLiteral("note")).toString(), QStringLiteral("pays on Thursday"));
        QVERIFY(!karim.contains(QStringLiteral("debt_balance")));
    }

    // Each row has a name that is empty, only spaces, or absent. The spaces and missing rows also
    // carry a phone, showing that other fields do not make the record acceptable.
    void createCustomerRefusesEmptyName_data()
    {
        QTest::addColumn<QJsonObject>("input");
        QTest::newRow("empty") << QJsonObject { { QStringLiteral("name"), QString() } };
        QTest::newRow("spaces") << QJsonObject { { QStringLiteral("name"), QStringLiteral("   ") },
            { QStringLiteral("phone"), QStringLiteral("0550") } };
        QTest::newRow("missing") << QJsonObject { { QStringLiteral("phone"), QStringLiteral("0550") } };
    }

    void createCustomerRefusesEmptyName()
    {
        QFETCH(QJsonObject, input);
        Shop shop;
        // failureOf captures what createCustomer throws. The failure must carry this key, and the
        // customers key must still be absent from storage, so nothing was written before the
        // refusal.
        const auto failure = failureOf([&] { shop.customers.createCustomer(input); });
        QCOMPARE(failureKey(failure), QStringLiteral("message046"));
        QVERIFY(!shop.store.storage().getItem(WebKeys::customers).has_value());
    }

    // getAllCustomers returns customers by total_spent, highest first: b (50.5), then d (7), then
    // a and c, which tie at 5 and keep their stored order here, and last the record with no
    // total_spent.
    void listSortsBySpendingAndSurvivesUnreadableData()
    {
        Shop shop;
        shop.store.webSave(WebKeys::customers,
            { customer(QStringLiteral("a"), 5), customer(QStringLiteral("none"), QJsonValue::Undefined),
                customer(QStringLiteral("b"), 50.5), customer(QStringLiteral("c"), 5),
                customer(QStringLiteral("d"), 7) });
        QCOMPARE(ids(shop.customers.getAllCustomers()),
            (QStringList { QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("a"), QStringLiteral("c"),
                QStringLiteral("none") }));
        // The list itself is not reordered in the store.
        QCOMPARE(ids(shop.load(WebKeys::customers)).first(), QStringLiteral("a"));

        // Overwrites the raw stored text with invalid JSON; the cache must be dropped so the next
        // load actually parses it.
        shop.store.storage().setItem(WebKeys::customers, QStringLiteral("{not json"));
        shop.store.invalidateWebCache();
        // Both warnings are expected: the store logs that loading failed and the repository logs
        // its own fetch error. The list then comes back empty rather than the call throwing.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("webLoad failed")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error fetching customers:")));
        QCOMPARE(shop.customers.getAllCustomers(), QJsonArray());
    }

    // Reset and delete change customer records only. The reset reports every customer, and both
    // money fields become 0 even where total_spent was missing. The credit sale s1 stays stored
    // and still listed as unpaid for c1.
    void deleteAndResetLeaveDebtInvoices()
    {
        Shop shop;
        shop.store.webSave(WebKeys::customers,
            { customer(QStringLiteral("c1"), 40, 40), customer(QStringLiteral("c2"), 12.5, 0),
                customer(QStringLiteral("c3"), QJsonValue::Undefined, 7) });
        shop.store.webSave(WebKeys::sales, { debtSale(QStringLiteral("s1"), QStringLiteral("c1"), 40) });
        shop.store.webSave(WebKeys::saleItems, { saleItem(QStringLiteral("i1"), QStringLiteral("s1"), 40) });

        QCOMPARE(shop.customers.resetAllCustomerBalances(), (QJsonObject { { QStringLiteral("customers"), 3 } }));
        for (const QJsonValue& value : shop.load(WebKeys::customers)) {
            QCOMPARE(value[QStringLiteral("debt_balance")], QJsonValue(0));
            QCOMPARE(value[QStringLiteral("total_spent")], QJsonValue(0));
        }
        // Unpaid sales are read from the sales and payments, not from debt_balance, so zeroing the
        // balance does not hide s1.
        QCOMPARE(ids(shop.customers.getUnpaidDebtSales(QStringLiteral("c1"))), QStringList { QStringLiteral("s1") });

        // Deleting c1 removes only its record. The sale still names c1, and getUnpaidDebtSales by
        // that id still finds it.
        shop.customers.deleteCustomer(QStringLiteral("c1"));
        QCOMPARE(ids(shop.load(WebKeys::customers)), (QStringList { QStringLiteral("c2"), QStringLiteral("c3") }));
        QCOMPARE(shop.load(WebKeys::sales), (QJsonArray { debtSale(QStringLiteral("s1"), QStringLiteral("c1"), 40) }));
        QCOMPARE(ids(shop.customers.getUnpaidDebtSales(QStringLiteral("c1"))), QStringList { QStringLiteral("s1") });
    }

    // Covers each case. A stored debt_paid_amount of 5 is used for "stored" although its payments
    // add to 17.995. A stored 0 falls back to summing payments. The fully paid settled sale, the
    // cash sale and another customer's sale are left out. "reopened", settled at 10 paid but now
    // netting 15, is listed. Results keep stored order.
    void unpaidSalesReportPaymentState()
    {
        Shop shop;
        const QString c = QStringLiteral("c1");
        QJsonObject storedTotal = debtSale(QStringLiteral("stored"), c, 20);
        storedTotal.insert(QStringLiteral("debt_paid_amount"), 5); // wins over the payments (8)
        QJsonObject zeroTotal = debtSale(QStringLiteral("zero"), c, 10);
        zeroTotal.insert(QStringLiteral("debt_paid_amount"), 0); // falls back to the payments
        QJsonObject settled = debtSale(QStringLiteral("settled"), c, 10);
        settled.insert(QStringLiteral("debt_paid_amount"), 10);
        settled.insert(QStringLiteral("debt_settled_at"), 900);
        QJsonObject reopened = debtSale(QStringLiteral("reopened"), c, 15); // settled, then its total grew
        reopened.insert(QStringLiteral("debt_paid_amount"), 10);
        reopened.insert(QStringLiteral("debt_settled_at"), 900);
        QJsonObject cash = debtSale(QStringLiteral("cash"), c, 10);
        cash.insert(QStringLiteral("payment_method"), QStringLiteral("CASH"));
        shop.store.webSave(WebKeys::sales,
            { zeroTotal, debtSale(QStringLiteral("other"), QStringLiteral("c2"), 10), settled, cash, storedTotal,
                reopened });
        shop.store.webSave(WebKeys::saleItems,
            { saleItem(QStringLiteral("z1"), QStringLiteral("zero"), 5, 2),
                saleItem(QStringLiteral("t1"), QStringLiteral("stored"), 10),
                saleItem(QStringLiteral("t2"), QStringLiteral("stored"), 10) });
        shop.store.webSave(WebKeys::debtPayments,
            { payment(QStringLiteral("zero"), QStringLiteral("z1"), 3.333),
                payment(QStringLiteral("stored"), QStringLiteral("t1"), 8),
                payment(QStringLiteral("stored"), QStringLiteral("t2"), 9.995) });

        const QJsonArray unpaid = shop.customers.getUnpaidDebtSales(c);
        QCOMPARE(ids(unpaid),
            (QStringList { QStringLiteral("zero"), QStringLiteral("stored"), QStringLiteral("reopened") }));
        QCOMPARE(unpaid[0][QStringLiteral("remaining")].toDouble(), 6.67); // 10 - 3.333, to hundredths
        // "stored": its net of 20 minus the stored 5 gives 15, even though its two lines carry 8
        // and 9.995 in payments.
        QCOMPARE(unpaid[1][QStringLiteral("remaining")].toDouble(), 15.0);
        // "reopened": 15 minus the 10 recorded as paid. It has no sale lines, so its items list is
        // empty.
        QCOMPARE(unpaid[2][QStringLiteral("remaining")].toDouble(), 5.0);
        QCOMPARE(unpaid[2][QStringLiteral("items")].toArray(), QJsonArray());

        const QJsonArray lines = unpaid[1][QStringLiteral("items")].toArray();
        QCOMPARE(ids(lines), (QStringList { QStringLiteral("t1"), QStringLiteral("t2") }));
        // A line's paid_amount comes from the payments on that line (8), independently of the
        // sale-level 5 used for remaining.
        QCOMPARE(lines[0][QStringLiteral("paid_amount")].toDouble(), 8.0);
        QCOMPARE(lines[0][QStringLiteral("fully_paid")], QJsonValue(false));
        QCOMPARE(lines[1][QStringLiteral("fully_paid")], QJsonValue(true)); // within 0.01 of the line
        QCOMPARE(lines[1][QStringLiteral("product_id")].toString(), QStringLiteral("p-t2"));
        // The per-line paid amount is reported unrounded (3.333), while remaining is rounded to
        // hundredths.
        QCOMPARE(unpaid[0][QStringLiteral("items")][0][QStringLiteral("paid_amount")].toDouble(), 3.333);
    }

    // c1 owes s2 (20, created 2000) and s1 (20, created 1000). A payment of 30 fills the newest
    // invoice first: s2 in full with 20, then 10 on s1. c2's sale at 3000 is untouched because it
    // belongs to another customer.
    void paymentSpreadsOverInvoicesNewestFirst()
    {
        Shop shop;
        const QString c = QStringLiteral("c1");
        shop.store.webSave(WebKeys::customers, { customer(c, 40, 40), customer(QStringLiteral("c2"), 10, 10) });
        shop.store.webSave(WebKeys::sales,
            { debtSale(QStringLiteral("other"), QStringLiteral("c2"), 10, 3000),
                debtSale(QStringLiteral("s2"), c, 20, 2000), debtSale(QStringLiteral("s1"), c, 20, 1000) });
        shop.store.webSave(WebKeys::saleItems,
            { saleItem(QStringLiteral("i1"), QStringLiteral("s1"), 20),
                saleItem(QStringLiteral("o1"), QStringLiteral("other"), 10),
                saleItem(QStringLiteral("i2"), QStringLiteral("s2"), 20) });
        const double cashBefore = shop.cash.getBalance();

        // The result reports the amount actually taken; here the whole 30 fits within the 40 owed.
        QCOMPARE(shop.customers.recordDebtPayment(c, 30), (QJsonObject { { QStringLiteral("collected"), 30 } }));

        const QJsonArray payments = shop.load(WebKeys::debtPayments);
        QCOMPARE(payments.size(), 2);
        // One settlement produces one receipt id shared by all its payment records. Each payment
        // id is that receipt id followed by ":sale:item", and payments are stored newest invoice
        // first.
        const QString settlementId = payments[0][QStringLiteral("receipt_id")].toString();
        QCOMPARE(settlementId.size(), 36);
        QCOMPARE(payments[0].toObject(),
            (QJsonObject { { QStringLiteral("id"), settlementId + QStringLiteral(":s2:i2") },
                { QStringLiteral("sale_id"), QStringLiteral("s2") },
                { QStringLiteral("item_id"), QStringLiteral("i2") }, { QStringLiteral("amount"), 20 },
                { QStringLiteral("receipt_id"), settlementId }, { QStringLiteral("created_at"), kNow } }));
        QCOMPARE(payments[1][QStringLiteral("id")].toString(), settlementId + QStringLiteral(":s1:i1"));
        QCOMPARE(payments[1][QStringLiteral("amount")].toDouble(), 10.0);
        QCOMPARE(payments[1][QStringLiteral("receipt_id")].toString(), settlementId);

        const QJsonArray sales = shop.load(WebKeys::sales);
        QCOMPARE(ids(sales), (QStringList { QStringLiteral("other"), QStringLiteral("s2"), QStringLiteral("s1") }));
        QCOMPARE(sales[0].toObject(), debtSale(QStringLiteral("other"), QStringLiteral("c2"), 10, 3000));
        // Sales keep their stored order. s2 is settled at kNow, while the partly paid s1 gets
        // debt_settled_at explicitly null rather than having the key absent.
        QCOMPARE(sales[1][QStringLiteral("debt_paid_amount")].toDouble(), 20.0);
        QCOMPARE(sales[1][QStringLiteral("debt_settled_at")], QJsonValue(kNow));
        QCOMPARE(sales[2][QStringLiteral("debt_paid_amount")].toDouble(), 10.0);
        QVERIFY(sales[2].toObject().contains(QStringLiteral("debt_settled_at")));
        QVERIFY(sales[2][QStringLiteral("debt_settled_at")].isNull());

        // One receipt covers the whole 30 and names the customer. The cash balance rises by 30 and
        // c1's debt_balance drops from 40 to 10, while c2 stays at 10.
        const QJsonArray receipts = shop.load(WebKeys::debtReceipts);
        QCOMPARE(receipts.size(), 1);
        QCOMPARE(receipts[0][QStringLiteral("amount")].toDouble(), 30.0);
        QCOMPARE(receipts[0][QStringLiteral("customer_id")].toString(), c);
        QCOMPARE(shop.cash.getBalance(), cashBefore + 30);
        QCOMPARE(byId(shop.load(WebKeys::customers), c)[QStringLiteral("debt_balance")].toDouble(), 10.0);
        QCOMPARE(
            byId(shop.load(WebKeys::customers), QStringLiteral("c2"))[QStringLiteral("debt_balance")].toDouble(), 10.0);

        // s1 now shows 10 remaining, and its line shows 10 paid of 20, so it is not fully paid.
        const QJsonArray unpaid = shop.customers.getUnpaidDebtSales(c);
        QCOMPARE(ids(unpaid), QStringList { QStringLiteral("s1") });
        QCOMPARE(unpaid[0][QStringLiteral("remaining")].toDouble(), 10.0);
        QCOMPARE(unpaid[0][QStringLiteral("items")][0][QStringLiteral("paid_amount")].toDouble(), 10.0);
        QCOMPARE(unpaid[0][QStringLiteral("items")][0][QStringLiteral("fully_paid")], QJsonValue(false));

        // A second settlement counts what the first already paid on the line and adds to the invoice.
        QCOMPARE(shop.customers.recordDebtPayment(c, 50), (QJsonObject { { QStringLiteral("collected"), 10 } }));
        // Of the 50 offered, only the 10 still owed is collected. s1 reaches 20 paid and is
        // settled at kNow. That gives three payments, two receipts, cash up 40 in all and a zero
        // balance.
        const QJsonObject s1 = byId(shop.load(WebKeys::sales), QStringLiteral("s1"));
        QCOMPARE(s1[QStringLiteral("debt_paid_amount")].toDouble(), 20.0);
        QCOMPARE(s1[QStringLiteral("debt_settled_at")], QJsonValue(kNow));
        QCOMPARE(shop.load(WebKeys::debtPayments).size(), 3);
        QCOMPARE(shop.load(WebKeys::debtReceipts).size(), 2);
        QCOMPARE(shop.cash.getBalance(), cashBefore + 40);
        QCOMPARE(byId(shop.load(WebKeys::customers), c)[QStringLiteral("debt_balance")].toDouble(), 0.0);
        QCOMPARE(shop.customers.getUnpaidDebtSales(c), QJsonArray());
    }

    // Offering 100 collects exactly 18. The payment on line i1, the sale's paid amount, the
    // receipt and the rise in cash all equal 18, the sale is settled, and the balance falls to 0.
    void overpaymentCollectsWhatTheInvoiceOwes()
    {
        Shop shop;
        const QString c = QStringLiteral("c1");
        // A discounted invoice: net 18 although its line is 2 x 10. It owes 18, not 20.
        shop.store.webSave(WebKeys::customers, { customer(c, 18, 18) });
        shop.store.webSave(WebKeys::sales, { debtSale(QStringLiteral("s1"), c, 18) });
        shop.store.webSave(WebKeys::saleItems, { saleItem(QStringLiteral("i1"), QStringLiteral("s1"), 10, 2) });
        const double cashBefore = shop.cash.getBalance();

        QCOMPARE(shop.customers.recordDebtPayment(c, 100), (QJsonObject { { QStringLiteral("collected"), 18 } }));
        QCOMPARE(shop.load(WebKeys::debtPayments)[0][QStringLiteral("amount")].toDouble(), 18.0);
        const QJsonObject sale = shop.load(WebKeys::sales)[0].toObject();
        QCOMPARE(sale[QStringLiteral("debt_paid_amount")].toDouble(), 18.0);
        QCOMPARE(sale[QStringLiteral("debt_settled_at")], QJsonValue(kNow));
        QCOMPARE(shop.load(WebKeys::debtReceipts)[0][QStringLiteral("amount")].toDouble(), 18.0);
        QCOMPARE(shop.cash.getBalance(), cashBefore + 18);
        QCOMPARE(shop.load(WebKeys::customers)[0][QStringLiteral("debt_balance")], QJsonValue(0));
    }

    // Credit sales recorded as the till records them, paid in one or more settlements: each
    // settlement collects what the invoice still owes, its receipt, the drawer and the balance
    // agree, and the per-line payments add up to what the invoice received.
    void settlementPaysWhatTheInvoiceOwes_data()
    {
        // Each row gives the createSale input, the amounts offered in successive settlements, and
        // what each settlement must collect.
        QTest::addColumn<QJsonObject>("input");
        QTest::addColumn<QList<double>>("paid");
        QTest::addColumn<QList<double>>("collected");

        const auto item = [](const QString& product, double quantity, double price, double discount = 0) {
            return QJsonObject { { QStringLiteral("product_id"), product }, { QStringLiteral("quantity"), quantity },
                { QStringLiteral("selling_price"), price }, { QStringLiteral("item_discount"), discount } };
        };
        // A sale given only a debt_amount, collected in full across two settlements.
        QTest::newRow("amount only, in two parts") << QJsonObject { { QStringLiteral("debt_amount"), 1500 } }
                                                   << QList<double> { 1000, 500 } << QList<double> { 1000, 500 };
        // One line of 100 with 19 % tax gives a net of 119.
        QTest::newRow("tax of 19 %") << QJsonObject {
            { QStringLiteral("items"), QJsonArray { item(QStringLiteral("p1"), 1, 100) } },
            { QStringLiteral("tax_percent"), 19 }
        } << QList<double> { 119 } << QList<double> { 119 };
        // The line discount of 20 brings the line to 80, so 100 offered collects 80.
        QTest::newRow("discounted to 80, paid 100")
            << QJsonObject { { QStringLiteral("items"), QJsonArray { item(QStringLiteral("p1"), 1, 100, 20) } } }
            << QList<double> { 100 } << QList<double> { 80 };
        // The three collected amounts sum to 27.36, which the test requires to equal the sale's
        // net. The last settlement offers 100 and takes only the 17.02 left after 10.01 and 0.33.
        QTest::newRow("three lines, cart discount and tax, paid in centimes")
            << QJsonObject { { QStringLiteral("items"),
                                 QJsonArray { item(QStringLiteral("p1"), 2, 7.35), item(QStringLiteral("p2"), 1, 12.1),
                                     item(QStringLiteral("p3"), 3, 0.45, 0.05) } },
                   { QStringLiteral("cart_discount"), 3 }, { QStringLiteral("tax_percent"), 9 } }
            << QList<double> { 10.01, 0.33, 100 } << QList<double> { 10.01, 0.33, 17.02 };
    }

    // Creates the credit sale through SalesRepository and checks the customer's balance rose by
    // its net. It then runs the settlements and checks that every record adds back to that net.
    void settlementPaysWhatTheInvoiceOwes()
    {
        QFETCH(QJsonObject, input);
        QFETCH(QList<double>, paid);
        QFETCH(QList<double>, collected);
        Shop shop;
        const QString c = QStringLiteral("c1");
        shop.store.webSave(WebKeys::customers, { customer(c, 0, 0) });
        QJsonArray products;
        // Stores the products p1 to p3 named by the sale lines before the sale is created.
        for (const char* id : { "p1", "p2", "p3" })
            products.append(QJsonObject { { QStringLiteral("id"), QLatin1String(id) },
                { QStringLiteral("name"), QStringLiteral("Article ") + QLatin1String(id) },
                { QStringLiteral("selling_price"), 1 }, { QStringLiteral("stock_quantity"), 50 } });
        shop.store.webSave(WebKeys::products, products);
        input.insert(QStringLiteral("payment_method"), QStringLiteral("DEBT"));
        input.insert(QStringLiteral("customer_id"), c);
        const QString saleId = shop.sales.createSale(input);
        // Amounts are compared through toMinor as qint64, so sums like 10.01 + 0.33 + 17.02 are
        // checked as integers rather than by float addition.
        const qint64 net = toMinor(byId(shop.load(WebKeys::sales), saleId)[QStringLiteral("net_amount")].toDouble());
        QCOMPARE(toMinor(byId(shop.load(WebKeys::customers), c)[QStringLiteral("debt_balance")].toDouble()), net);
        const qint64 cashBefore = toMinor(shop.cash.getBalance());

        qint64 collectedSum = 0;
        for (qsizetype i = 0; i < paid.size(); ++i) {
            QCOMPARE(shop.customers.recordDebtPayment(c, paid.at(i))[QStringLiteral("collected")].toDouble(),
                collected.at(i));
            // The newest receipt is at index 0, so each settlement's receipt is read right after
            // it is made.
            QCOMPARE(shop.load(WebKeys::debtReceipts)[0][QStringLiteral("amount")].toDouble(), collected.at(i));
            collectedSum += toMinor(collected.at(i));
        }
        QCOMPARE(collectedSum, net);
        QCOMPARE(toMinor(shop.cash.getBalance()) - cashBefore, net);
        QCOMPARE(byId(shop.load(WebKeys::customers), c)[QStringLiteral("debt_balance")].toDouble(), 0.0);
        const QJsonObject sale = byId(shop.load(WebKeys::sales), saleId);
        QCOMPARE(toMinor(sale[QStringLiteral("debt_paid_amount")].toDouble()), net);
        QCOMPARE(sale[QStringLiteral("debt_settled_at")], QJsonValue(kNow));
        // The per-line payments must also add up to the net, so the rounding of individual lines
        // matches the invoice total in every row.
        qint64 perLine = 0;
        for (const QJsonValue& payment : shop.load(WebKeys::debtPayments)) {
            QCOMPARE(payment[QStringLiteral("sale_id")].toString(), saleId);
            perLine += toMinor(payment[QStringLiteral("amount")].toDouble());
        }
        QCOMPARE(perLine, net);
        // Every line shows as paid, discounted or not.
        QCOMPARE(shop.customers.getUnpaidDebtSales(c), QJsonArray());
        // Once everything is collected, a further payment of 1 is refused as nothing_to_pay.
        QCOMPARE(
            failureCode(failureOf([&] { shop.customers.recordDebtPayment(c, 1); })), QStringLiteral("nothing_to_pay"));
    }

    // c1 owes 100 on s1 and 50 on s2, and paying 60 targeted at s1 alone leaves 90. Deleting s1
    // then removes only the 40 it still owed, leaving 50, which a later payment of 70 collects in
    // full.
    void deletingAPartlyPaidInvoiceRemovesWhatItStillOwed()
    {
        Shop shop;
        const QString c = QStringLiteral("c1");
        shop.store.webSave(WebKeys::customers, { customer(c, 0, 0) });
        const auto credit = [&](double amount) {
            return shop.sales.createSale({ { QStringLiteral("payment_method"), QStringLiteral("DEBT") },
                { QStringLiteral("customer_id"), c }, { QStringLiteral("debt_amount"), amount } });
        };
        const QString s1 = credit(100);
        const QString s2 = credit(50);
        // A target with a sale id and no item id confines the payment to that invoice's lines.
        QCOMPARE(
            shop.customers.recordDebtPayment(c, 60, DebtPaymentTarget { s1, std::nullopt })[QStringLiteral("collected")]
                .toDouble(),
            60.0);
        QCOMPARE(byId(shop.load(WebKeys::customers), c)[QStringLiteral("debt_balance")].toDouble(), 90.0);

        shop.sales.deleteSale(s1);
        QCOMPARE(byId(shop.load(WebKeys::customers), c)[QStringLiteral("debt_balance")].toDouble(), 50.0);
        const QJsonArray unpaid = shop.customers.getUnpaidDebtSales(c);
        QCOMPARE(ids(unpaid), QStringList { s2 });
        QCOMPARE(unpaid[0][QStringLiteral("remaining")].toDouble(), 50.0);
        QCOMPARE(shop.customers.recordDebtPayment(c, 70)[QStringLiteral("collected")].toDouble(), 50.0);
        QCOMPARE(byId(shop.load(WebKeys::customers), c)[QStringLiteral("debt_balance")].toDouble(), 0.0);
    }

    // s1 has line a (5) and line b (7 x 2 = 14), with a net of 19; newer has line n (10).
    // Targeting line b collects 14 of the 100 offered, writes one payment, and leaves s1 unsettled
    // with debt_settled_at null.
    void targetRestrictsTheAllocation()
    {
        Shop shop;
        const QString c = QStringLiteral("c1");
        shop.store.webSave(WebKeys::customers, { customer(c, 100, 100) });
        shop.store.webSave(
            WebKeys::sales, { debtSale(QStringLiteral("newer"), c, 10), debtSale(QStringLiteral("s1"), c, 19) });
        shop.store.webSave(WebKeys::saleItems,
            { saleItem(QStringLiteral("a"), QStringLiteral("s1"), 5),
                saleItem(QStringLiteral("n"), QStringLiteral("newer"), 10),
                saleItem(QStringLiteral("b"), QStringLiteral("s1"), 7, 2) });
        const DebtPaymentTarget lineB { QStringLiteral("s1"), QStringLiteral("b") };

        QCOMPARE(
            shop.customers.recordDebtPayment(c, 100, lineB), (QJsonObject { { QStringLiteral("collected"), 14 } }));
        QCOMPARE(shop.load(WebKeys::debtPayments).size(), 1);
        QCOMPARE(shop.load(WebKeys::debtPayments)[0][QStringLiteral("item_id")].toString(), QStringLiteral("b"));
        QVERIFY(byId(shop.load(WebKeys::sales), QStringLiteral("s1"))[QStringLiteral("debt_settled_at")].isNull());

        // The same line again: it is paid, so nothing is allocated and nothing is written.
        const QStringList before = shop.storedTexts();
        QCOMPARE(failureCode(failureOf([&] { shop.customers.recordDebtPayment(c, 5, lineB); })),
            QStringLiteral("nothing_to_pay"));
        QCOMPARE(shop.storedTexts(), before);

        // The invoice alone: its other line only, never the newer invoice.
        QCOMPARE(shop.customers.recordDebtPayment(c, 100, DebtPaymentTarget { QStringLiteral("s1"), std::nullopt }),
            (QJsonObject { { QStringLiteral("collected"), 5 } }));
        // Targeting s1 takes only line a's 5. newer has no debt_paid_amount at all, s1 reaches its
        // net of 19 and is settled, and c1's balance is 100 - 14 - 5 = 81.
        const QJsonArray sales = shop.load(WebKeys::sales);
        QVERIFY(!sales[0].toObject().contains(QStringLiteral("debt_paid_amount")));
        QCOMPARE(sales[1][QStringLiteral("debt_paid_amount")].toDouble(), 19.0);
        QCOMPARE(sales[1][QStringLiteral("debt_settled_at")], QJsonValue(kNow));
        QCOMPARE(shop.load(WebKeys::customers)[0][QStringLiteral("debt_balance")].toDouble(), 81.0);

        // The target as the dialog sends it.
        const auto parsed = DebtPaymentTarget::fromJson(QJsonObject {
            { QStringLiteral("saleId"), QStringLiteral("s1") }, { QStringLiteral("itemId"), QStringLiteral("b") } });
        // fromJson reads saleId and itemId. Null yields no target, and an object without itemId
        // yields a target whose itemId is empty, so the whole invoice is addressed.
        QVERIFY(parsed && parsed->saleId == QStringLiteral("s1") && parsed->itemId == QStringLiteral("b"));
        QVERIFY(!DebtPaymentTarget::fromJson(QJsonValue::Null));
        QVERIFY(
            !DebtPaymentTarget::fromJson(QJsonObject { { QStringLiteral("saleId"), QStringLiteral("s1") } })->itemId);
    }

    // Each row is a price, a quantity and what a settlement must collect: the line cap, which is
    // price times quantity rounded to hundredths.
    void lineCapIsRoundedToHundredths_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("collected");
        // 0.1 x 3 is 0.30000000000000004 in doubles; the cap rounds it to 0.3.
        QTest::newRow("0.10 x 3") << 0.1 << 3.0 << 0.3;
        QTest::newRow("half rounds up") << 0.125 << 1.0 << 0.13;
        // The double nearest 1.005 lies just below it, so rounding gives 1.00 and not 1.01.
        QTest::newRow("1.005 is below the half") << 1.005 << 1.0 << 1.0;
        // 2.5 x 0.333 = 0.8325, which rounds to 0.83.
        QTest::newRow("fractional quantity") << 2.5 << 0.333 << 0.83;
    }

    void lineCapIsRoundedToHundredths()
    {
        QFETCH(double, price);
        QFETCH(double, quantity);
        QFETCH(double, collected);
        Shop shop;
        const QString c = QStringLiteral("c1");
        // The sale's net is the unrounded price times quantity, and no customer record is stored,
        // so only the sale and its line drive the result.
        shop.store.webSave(WebKeys::sales, { debtSale(QStringLiteral("s1"), c, price * quantity) });
        shop.store.webSave(
            WebKeys::saleItems, { saleItem(QStringLiteral("i1"), QStringLiteral("s1"), price, quantity) });
        // The 10 offered exceeds every row's cap, so what is collected is the cap itself, and it
        // appears unchanged on the payment and the receipt.
        QCOMPARE(shop.customers.recordDebtPayment(c, 10)[QStringLiteral("collected")].toDouble(), collected);
        QCOMPARE(shop.load(WebKeys::debtPayments)[0][QStringLiteral("amount")].toDouble(), collected);
        QCOMPARE(shop.load(WebKeys::debtReceipts)[0][QStringLiteral("amount")].toDouble(), collected);
        // The line is capped: nothing more can be allocated to it.
        QCOMPARE(
            failureCode(failureOf([&] { shop.customers.recordDebtPayment(c, 10); })), QStringLiteral("nothing_to_pay"));
    }

    // Rows cover each refusal. Nothing open to pay gives nothing_to_pay: only settled or cash
    // sales, lines already covered by earlier payments, or an amount under a hundredth. Zero,
    // negative, NaN or infinite amounts give invalid_payment.
    void refusedSettlementWritesNothing_data()
    {
        QTest::addColumn<QJsonArray>("sales");
        QTest::addColumn<QJsonArray>("items");
        QTest::addColumn<QJsonArray>("payments");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("code");

        QJsonObject settled = debtSale(QStringLiteral("s1"), QStringLiteral("c1"), 20);
        settled.insert(QStringLiteral("debt_settled_at"), 900);
        QJsonObject cash = debtSale(QStringLiteral("s2"), QStringLiteral("c1"), 20);
        cash.insert(QStringLiteral("payment_method"), QStringLiteral("CASH"));
        const QJsonArray open { debtSale(QStringLiteral("s1"), QStringLiteral("c1"), 20) };
        const QJsonArray line { saleItem(QStringLiteral("i1"), QStringLiteral("s1"), 20) };
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();

        // s1 carries debt_settled_at and s2 was paid in cash, so c1 has no open invoice.
        QTest::newRow("settled and cash sales only")
            << QJsonArray { settled, cash } << line << QJsonArray() << 25.0 << QStringLiteral("nothing_to_pay");
        // s1 has no settled time, but the earlier payment already covers its only line of 20.
        QTest::newRow("lines already paid")
            << open << line << QJsonArray { payment(QStringLiteral("s1"), QStringLiteral("i1"), 20) } << 25.0
            << QStringLiteral("nothing_to_pay");
        // 0.004 is a positive finite number, yet it is refused as nothing_to_pay rather than
        // invalid_payment.
        QTest::newRow("below a hundredth") << open << line << QJsonArray() << 0.004 << QStringLiteral("nothing_to_pay");
        QTest::newRow("zero") << open << line << QJsonArray() << 0.0 << QStringLiteral("invalid_payment");
        QTest::newRow("negative") << open << line << QJsonArray() << -5.0 << QStringLiteral("invalid_payment");
        QTest::newRow("not a number") << open << line << QJsonArray() << nan << QStringLiteral("invalid_payment");
        QTest::newRow("infinite") << open << line << QJsonArray() << inf << QStringLiteral("invalid_payment");
    }

    // For every row the settlement must fail with the given code. The stored texts, the cash
    // balance and c1's balance of 25 must all be unchanged.
    void refusedSettlementWritesNothing()
    {
        QFETCH(QJsonArray, sales);
        QFETCH(QJsonArray, items);
        QFETCH(QJsonArray, payments);
        QFETCH(double, amount);
        QFETCH(QString, code);
        Shop shop;
        shop.store.webSave(WebKeys::customers, { customer(QStringLiteral("c1"), 25, 25) });
        shop.store.webSave(WebKeys::sales, sales);
        shop.store.webSave(WebKeys::saleItems, items);
        shop.store.webSave(WebKeys::debtPayments, payments);
        const QStringList before = shop.storedTexts();
        const double cashBefore = shop.cash.getBalance();

        const auto failure = failureOf([&] { shop.customers.recordDebtPayment(QStringLiteral("c1"), amount); });
        QCOMPARE(failureCode(failure), code);
        QCOMPARE(shop.storedTexts(), before);
        QCOMPARE(shop.cash.getBalance(), cashBefore);
        QCOMPARE(shop.load(WebKeys::customers)[0][QStringLiteral("debt_balance")].toDouble(), 25.0);
    }

    // Builds a ServiceSet holding only the customers repository and drives it through the
    // registered customer operations by name. This checks that each operation reads its JSON
    // arguments by position.
    void operationsTakeTheirArgumentsInOrder()
    {
        Shop shop;
        ServiceSet services;
        services.customers = std::make_shared<CustomersRepository>(shop.store, shop.cash);
        ServiceOperationRegistry registry;
        registerCustomersServiceOperations(registry);
        const auto call = [&](const char* name, const QJsonArray& args) {
            const ServiceOperation* operation = registry.find(QString::fromLatin1(name));
            // An unregistered name throws UsageError, so a misspelt operation fails the test
            // instead of returning nothing.
            if (!operation)
                throw UsageError(QStringLiteral("unknown operation"));
            return (*operation)(services, OperationArguments(args));
        };

        // createCustomer takes the customer object as its one argument and returns the new id as a
        // string.
        const QString id
            = call("customers.createCustomer", { QJsonObject { { QStringLiteral("name"), QStringLiteral("Amina") } } })
                  .toString();
        shop.store.webSave(WebKeys::sales, { debtSale(QStringLiteral("s1"), id, 30) });
        shop.store.webSave(WebKeys::saleItems,
            { saleItem(QStringLiteral("a"), QStringLiteral("s1"), 10),
                saleItem(QStringLiteral("b"), QStringLiteral("s1"), 20) });
        QCOMPARE(ids(call("customers.getAllCustomers", {}).toArray()), QStringList { id });
        QCOMPARE(ids(call("customers.getUnpaidDebtSales", { id }).toArray()), QStringList { QStringLiteral("s1") });

        const QJsonObject lineB { { QStringLiteral("saleId"), QStringLiteral("s1") },
            { QStringLiteral("itemId"), QStringLiteral("b") } };
        // The arguments are customer id, amount and optional target. Line b is worth 20, so 20 of
        // the 50 is collected.
        QCOMPARE(call("customers.recordDebtPayment", { id, 50, lineB }),
            QJsonValue(QJsonObject { { QStringLiteral("collected"), 20 } }));
        // A numeric string amount is accepted. The only line still owing is a (10), so 4 is
        // collected.
        QCOMPARE(call("customers.recordDebtPayment", { id, QStringLiteral("4") }),
            QJsonValue(QJsonObject { { QStringLiteral("collected"), 4 } }));
        // A non-numeric string is a refused payment with code invalid_payment.
        QCOMPARE(failureCode(failureOf([&] {
            call("customers.recordDebtPayment", { id, QStringLiteral("abc") });
        })),
            QStringLiteral("invalid_payment"));
        // A missing amount is a malformed call, not a refused payment.
        QVERIFY_THROWS_EXCEPTION(UsageError, call("customers.recordDebtPayment", { id }));

        // One customer exists, so the reset reports 1; deleting that customer leaves an empty
        // stored list.
        QCOMPARE(call("customers.resetAllCustomerBalances", {}),
            QJsonValue(QJsonObject { { QStringLiteral("customers"), 1 } }));
        call("customers.deleteCustomer", { id });
        QCOMPARE(shop.load(WebKeys::customers), QJsonArray());
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application. The moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestCustomersRepository)
#include "tst_customers_repository.moc"
