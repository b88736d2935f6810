/*
 * Tests SalesRepository and the amount helpers it prices sales with, against a new local store in
 * each test. The cases cover how saleAmounts spreads cart discounts, tax and waivers over the
 * lines; refusals that must leave every touched collection byte for byte unchanged; what one sale
 * writes to sales, lines, stock, inventory logs, customers, the outbox and the cash ledger;
 * retries by operation id; credits without products; deletion; cost correction; and purging a
 * period. Shop builds a context and a repository that shares its store, operations and cash
 * ledger. init fixes the clock, and a randomised test ties the till's total to the net amount the
 * sale records.
 */
#include "app/AppError.h"
#include "app/Clock.h"
#include "app/Money.h"
#include "features/cart/services/Cart.h"
#include "features/cart/services/CartToSaleInput.h"
#include "features/cash/services/CashLedger.h"
#include "features/sales/services/PricedSaleInput.h"
#include "features/sales/services/SaleAmounts.h"
#include "features/sales/services/SalesRepository.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"
#include "sync/OperationsRepository.h"
#include "wiring/BusinessContext.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// A product selling at 100 with revision 1; stock_tracked is written only when a value is given,
// so by default the record has no such field.
QJsonObject product(
    const QString& id, double stock, double cost = 30, const QJsonValue& tracked = QJsonValue::Undefined)
{
    QJsonObject out { { QStringLiteral("id"), id }, { QStringLiteral("name"), QStringLiteral("Produit ") + id },
        { QStringLiteral("selling_price"), 100 }, { QStringLiteral("cost_price"), cost },
        { QStringLiteral("stock_quantity"), stock }, { QStringLiteral("price_revision"), 1 } };
    if (!tracked.isUndefined())
        out.insert(QStringLiteral("stock_tracked"), tracked);
    return out;
}

// One sale input line, with no line discount unless one is given.
QJsonObject line(const QString& productId, double quantity, double price, double cost = 30, double discount = 0)
{
    return { { QStringLiteral("product_id"), productId }, { QStringLiteral("quantity"), quantity },
        { QStringLiteral("selling_price"), price }, { QStringLiteral("cost_price"), cost },
        { QStringLiteral("item_discount"), discount } };
}

QJsonObject saleInput(const QJsonArray& items, const QString& method = QStringLiteral("CASH"))
{
    return { { QStringLiteral("items"), items }, { QStringLiteral("payment_method"), method } };
}

double field(const QJsonValue& record, const char* name)
{
    // A missing field reads as 0.
    return record.toObject().value(QLatin1String(name)).toDouble();
}

struct Shop
{
    TestDataDir dir;
    BusinessContext context { dir.path() };
    // Declared after context, so the reference binds to a store that already exists.
    LocalStore& store = context.store();
    SalesRepository sales { store, *context.operations(), context.cashLedger() };

    // The ledger balance is divided by 100 so tests can compare it in currency units.
    double cashBalance() { return CashLedger::cashBalance(context.cashLedger().readWebCash()) / 100.0; }
    QJsonObject stored(const QString& key, int index = 0) { return store.webLoad(key).at(index).toObject(); }

    // Every collection a sale touches, as text, to prove a refusal wrote nothing.
    QString snapshot()
    {
        QString out;
        for (const QString& key : { WebKeys::sales, WebKeys::saleItems, WebKeys::inventoryLogs, WebKeys::products,
                 WebKeys::customers, WebKeys::outboxOperations, WebKeys::cashLedger })
            out += store.storage().getItem(key).value_or(QStringLiteral("<none>")) + u'\n';
        return out;
    }
};

} // namespace

class TestSalesRepository : public QObject
{
    Q_OBJECT

private slots:
    void init() { Clock::setFixed(1700000000000); }
    void cleanup() { Clock::reset(); }

    // Each row gives unit prices, each for quantity 1, and the line shares, net amount and tax
    // expected after the cart discount, tax percent and waiver.
    void amountsSpreadWithRunningRounding_data()
    {
        QTest::addColumn<QList<double>>("prices");
        QTest::addColumn<double>("cartDiscount");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("waiver");
        QTest::addColumn<QList<double>>("shares");
        QTest::addColumn<double>("net");
        QTest::addColumn<double>("taxAmount");
        // 30 off 150 is spread in proportion: 100 gives up 20 and 50 gives up 10.
        QTest::newRow("80/40") << QList<double> { 100, 50 } << 30.0 << 0.0 << 0.0 << QList<double> { 80, 40 } << 120.0
                               << 0.0;
        // 20 over three lines rounds as it runs: totals of 6.67, 13.33 and 20 give shares of 6.67,
        // 6.66 and 6.67.
        QTest::newRow("thirds") << QList<double> { 10, 10, 10 } << 10.0 << 0.0 << 0.0
                                << QList<double> { 6.67, 6.66, 6.67 } << 20.0 << 0.0;
        QTest::newRow("tax 19") << QList<double> { 100 } << 0.0 << 19.0 << 0.0 << QList<double> { 100 } << 119.0
                                << 19.0;
        // The waiver of 9 lowers 119 to 110; the share is 92.44 and the tax 17.56, which together
        // make 110.
        QTest::newRow("tax with waiver") << QList<double> { 100 } << 0.0 << 19.0 << 9.0 << QList<double> { 92.44 }
                                         << 110.0 << 17.56;
    }

    void amountsSpreadWithRunningRounding()
    {
        QFETCH(QList<double>, prices);
        QFETCH(double, cartDiscount);
        QFETCH(double, tax);
        QFETCH(double, waiver);
        QFETCH(QList<double>, shares);
        QFETCH(double, net);
        QFETCH(double, taxAmount);
        QList<SaleAmountLine> lines;
        for (double price : prices)
            lines.append({ 1, price, 0, 10 });
        const SaleAmountsResult result = saleAmounts(lines, cartDiscount, tax, waiver);
        QCOMPARE(result.lines, shares);
        QCOMPARE(result.netAmount, net);
        QCOMPARE(result.taxAmount, taxAmount);
        double sum = 0;
        for (double share : result.lines)
            sum += share;
        // The shares add up, to the centime, to the net amount less the tax.
        QCOMPARE(qRound64(sum * 100), qRound64((net - taxAmount) * 100));
    }

    void amountsRefuseWhatDoesNotFit()
    {
        QCOMPARE(failureCode(failureOf([] {
            // A line discount of 11 on a line worth 10.
            saleAmounts({ { 1, 10, 11, 0 } }, 0, 0);
        })),
            QStringLiteral("pricing.invalid"));
        QCOMPARE(failureCode(failureOf([] {
            // A cart discount of 10.01 on a cart worth 10.
            saleAmounts({ { 1, 10, 0, 0 } }, 10.01, 0);
        })),
            QStringLiteral("pricing.invalid"));
        QCOMPARE(failureCode(failureOf([] {
            // A waiver of 10.01 on a cart worth 10.
            saleAmounts({ { 1, 10, 0, 0 } }, 0, 0, 10.01);
        })),
            QStringLiteral("pricing.invalid"));
        QCOMPARE(failureCode(failureOf([] {
            // A negative quantity.
            saleAmounts({ { -1, 10, 0, 0 } }, 0, 0);
        })),
            QStringLiteral("pricing.invalid"));
    }

    void cashSaleWritesEverythingInOneStep()
    {
        Shop shop;
        // p2 has cost 0, which the sale treats as an unknown cost.
        shop.store.webSave(
            WebKeys::products, { product(QStringLiteral("p1"), 10), product(QStringLiteral("p2"), 4, 0) });
        shop.store.webSave(WebKeys::customers,
            { QJsonObject { { QStringLiteral("id"), QStringLiteral("c1") },
                { QStringLiteral("name"), QStringLiteral("Ali") }, { QStringLiteral("total_spent"), 5 } } });
        QJsonObject input = saleInput({ line(QStringLiteral("p1"), 3, 100), line(QStringLiteral("p2"), 1, 50, 0) });
        input.insert(QStringLiteral("customer_id"), QStringLiteral("c1"));
        input.insert(QStringLiteral("cart_discount"), 30);
        input.insert(QStringLiteral("notes"), QStringLiteral("  merci "));
        shop.store.webLoad(WebKeys::sales); // readiness and the device id before counting
        shop.context.operations()->nextSequence();
        // Counted after the warm-up calls above, so the difference counts only the sale's own
        // commits.
        const qint64 commits = shop.store.database().commitCount();
        const QString id = shop.sales.createSale(input);
        QCOMPARE(shop.store.database().commitCount(), commits + 1); // one durable commit

        const QJsonObject sale = shop.stored(WebKeys::sales);
        QCOMPARE(sale.value(QStringLiteral("id")).toString(), id);
        // 3 at 100 plus 1 at 50 is 350, less the cart discount of 30 gives 320; the cost is 3 at
        // 30, and p2 adds nothing.
        QCOMPARE(field(sale, "total_amount"), 350.0);
        QCOMPARE(field(sale, "net_amount"), 320.0);
        QCOMPARE(field(sale, "discount_amount"), 30.0);
        QCOMPARE(field(sale, "total_cost"), 90.0);
        // p2's cost is unknown: its share (50 - 30/350*50 -> 45.71) earns no profit.
        const QJsonArray items = shop.store.webLoad(WebKeys::saleItems);
        QCOMPARE(items.size(), 2);
        QCOMPARE(field(items.at(0), "line_net_amount") + field(items.at(1), "line_net_amount"), 320.0);
        // Gross profit comes only from p1's net share less its cost.
        QCOMPARE(field(sale, "gross_profit"), field(items.at(0), "line_net_amount") - 90.0);
        QCOMPARE(field(items.at(1), "total_item_profit"), 0.0);
        // Notes are stored trimmed.
        QCOMPARE(sale.value(QStringLiteral("notes")).toString(), QStringLiteral("merci"));

        // Stock drops by the quantities sold: 10 less 3, and 4 less 1.
        QCOMPARE(field(shop.stored(WebKeys::products, 0), "stock_quantity"), 7.0);
        QCOMPARE(field(shop.stored(WebKeys::products, 1), "stock_quantity"), 3.0);
        // The first stored movement is p2's single unit.
        const QJsonObject movement = shop.stored(WebKeys::inventoryLogs);
        QCOMPARE(movement.value(QStringLiteral("change_type")).toString(), QStringLiteral("SALE"));
        QCOMPARE(movement.value(QStringLiteral("reference_id")).toString(), id);
        QCOMPARE(field(movement, "quantity_change"), -1.0);
        // The customer's earlier 5 plus the net 320.
        QCOMPARE(field(shop.stored(WebKeys::customers), "total_spent"), 325.0);
        // A cash sale leaves the customer without a debt balance.
        QVERIFY(!shop.stored(WebKeys::customers).contains(QStringLiteral("debt_balance")));

        const QJsonObject operation = shop.stored(WebKeys::outboxOperations);
        QCOMPARE(operation.value(QStringLiteral("entity_type")).toString(), QStringLiteral("sale"));
        const QJsonObject payload
            = QJsonDocument::fromJson(operation.value(QStringLiteral("payload")).toString().toUtf8()).object();
        QCOMPARE(payload.value(QStringLiteral("items")).toArray().size(), 2);
        QCOMPARE(field(payload.value(QStringLiteral("sale")), "net_amount"), 320.0);
        QCOMPARE(shop.cashBalance(), 320.0);
        // No batch journal is left behind once the commit is done.
        QVERIFY(!shop.store.storage().getItem(WebKeys::storageBatchJournal).has_value());
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QJsonObject>("input");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("code");
        const QString p1 = QStringLiteral("p1");
        // Each row expects either a message key or an error code, with the other left empty.
        QTest::newRow("no lines") << saleInput({}) << QStringLiteral("message255") << QString();
        QTest::newRow("zero quantity") << saleInput({ line(p1, 0, 10) }) << QStringLiteral("message296") << QString();
        QTest::newRow("negative price") << saleInput({ line(p1, 1, -1) }) << QStringLiteral("message297") << QString();
        QJsonObject waiverOnCard = saleInput({ line(p1, 1, 10) }, QStringLiteral("CARD"));
        waiverOnCard.insert(QStringLiteral("cash_waiver"), 1);
        QTest::newRow("waiver on card") << waiverOnCard << QString() << QStringLiteral("pricing.invalid");
        // An offer discount of 2 on a line whose discount is 1.
        QJsonObject offer = line(p1, 1, 10, 3, 1);
        offer.insert(QStringLiteral("offer_discount"), 2);
        QTest::newRow("offer above discount") << saleInput({ offer }) << QStringLiteral("pricing.invalid") << QString();
        // 6 units against the stock of 5 that refusalsWriteNothing stores.
        QTest::newRow("beyond stock") << saleInput({ line(p1, 6, 10) }) << QStringLiteral("message301") << QString();
        QTest::newRow("unknown product") << saleInput({ line(QStringLiteral("nope"), 1, 10) })
                                         << QStringLiteral("message299") << QString();
        QTest::newRow("debt without customer")
            << saleInput({ line(p1, 1, 10) }, QStringLiteral("DEBT")) << QStringLiteral("message233") << QString();
        QJsonObject badId = saleInput({ line(p1, 1, 10) });
        badId.insert(QStringLiteral("operation_id"), QStringLiteral("not-an-id"));
        QTest::newRow("bad operation id") << badId << QString() << QStringLiteral("invalid_operation_id");
        // A credit with no lines for 0.001, below one centime.
        QJsonObject credit { { QStringLiteral("payment_method"), QStringLiteral("DEBT") },
            { QStringLiteral("customer_id"), QStringLiteral("c1") }, { QStringLiteral("debt_amount"), 0.001 } };
        QTest::newRow("credit too small") << credit << QStringLiteral("debt.invalidAmount") << QString();
        // Payment methods must match exactly, so lower case is refused.
        QTest::newRow("lower-case method") << saleInput({ line(p1, 1, 10) }, QStringLiteral("cash"))
                                           << QStringLiteral("sale.invalidPaymentMethod") << QString();
        QTest::newRow("unknown method") << saleInput({ line(p1, 1, 10) }, QStringLiteral("CHEQUE"))
                                        << QStringLiteral("sale.invalidPaymentMethod") << QString();
    }

    void refusalsWriteNothing()
    {
        QFETCH(QJsonObject, input);
        QFETCH(QString, key);
        QFETCH(QString, code);
        Shop shop;
        shop.store.webSave(WebKeys::products, { product(QStringLiteral("p1"), 5) });
        // Taken after the product is stored, so only the sale's own writes could change it.
        const QString before = shop.snapshot();
        const auto failure = failureOf([&] { shop.sales.createSale(input); });
        QVERIFY(failure != nullptr);
        QCOMPARE(failureKey(failure), key);
        QCOMPARE(failureCode(failure), code);
        QCOMPARE(shop.snapshot(), before);
    }

    void stockRefusalNamesTheProduct()
    {
        Shop shop;
        shop.store.webSave(WebKeys::products, { product(QStringLiteral("p1"), 2.5) });
        // 3 units asked for with 2.5 in stock.
        const auto failure
            = failureOf([&] { shop.sales.createSale(saleInput({ line(QStringLiteral("p1"), 3, 10) })); });
        try {
            std::rethrow_exception(failure);
        } catch (const AppError& error) {
            // The error names the product and the stock that is left.
            QCOMPARE(error.params().value(QStringLiteral("value0")).toString(), QStringLiteral("Produit p1"));
            QCOMPARE(error.params().value(QStringLiteral("value1")).toDouble(), 2.5);
            return;
        } catch (...) {
        }
        // Reached only when the failure was not an AppError.
        QFAIL("the refusal is not an AppError");
    }

    // Random carts with centime prices, weights, line and cart discounts and tax: the total the
    // till shows is the net amount the sale records, to the centime. Every 50th is recorded.
    void cartTotalIsTheRecordedNetAmount()
    {
        Shop shop;
        QJsonArray products;
        for (int i = 0; i < 5; ++i)
            products.append(product(QStringLiteral("p%1").arg(i), 1e9));
        shop.store.webSave(WebKeys::products, products);
        // A fixed seed makes every run draw the same carts.
        QRandomGenerator random(20261214);
        // A random amount in centimes, from 0.01 up to just under maxUnits.
        const auto centimes = [&](int maxUnits) { return double(random.bounded(1, maxUnits * 100)) / 100.0; };
        const double taxes[] = { 0, 7.5, 9, 19 };
        for (int run = 0; run < 10000; ++run) {
            Cart cart;
            cart.setTaxPercent(taxes[random.bounded(4)]);
            const int lines = random.bounded(1, 6);
            for (int i = 0; i < lines; ++i) {
                CartLine line;
                line.productId = QStringLiteral("p%1").arg(i);
                line.productName = line.productId;
                // Prices are either under 20 or under 2000.
                line.baseUnitPrice = centimes(random.bounded(2) ? 20 : 2000);
                line.sellingPrice = *line.baseUnitPrice;
                line.costPrice = 1;
                const bool weighed = random.bounded(3) == 0;
                line.unit = weighed ? QStringLiteral("kg") : QStringLiteral("piece");
                // Weighed lines take 0.001 to 3.499 kg; other lines take 1 to 5 pieces.
                cart.addToCart(line, weighed ? double(random.bounded(1, 3500)) / 1000.0 : double(random.bounded(1, 6)));
                // One line in four gets a discount: a percent from 1 to 29, or an amount under 3.
                if (random.bounded(4) == 0)
                    cart.applyDiscount(line.productId,
                        random.bounded(2) ? QStringLiteral("percent") : QStringLiteral("amount"),
                        random.bounded(2) ? double(random.bounded(1, 30)) : centimes(3));
            }
            // One cart in three gets a cart discount.
            if (random.bounded(3) == 0)
                cart.applyDiscount(std::nullopt,
                    random.bounded(2) ? QStringLiteral("percent") : QStringLiteral("amount"),
                    random.bounded(2) ? double(random.bounded(1, 30)) : centimes(5));

            const QJsonObject input = saleInputFromCart(cart.state(), cart.taxPercent());
            // Compared in minor units, so floating-point noise cannot fail the test.
            const qint64 shown = toMinor(cart.getTotal());
            QCOMPARE(shown, toMinor(PricedSaleInput::of(input).amounts.netAmount));
            // A stock of 1e9 per product keeps the recorded sales from running out.
            if (run % 50 == 0) {
                const QString id = shop.sales.createSale(input);
                QCOMPARE(shown,
                    toMinor(shop.sales.getSaleById(id).toObject().value(QStringLiteral("net_amount")).toDouble()));
            }
        }
    }

    void untrackedProductKeepsItsStock()
    {
        Shop shop;
        // Stock 0 with stock_tracked 0.
        shop.store.webSave(WebKeys::products, { product(QStringLiteral("p1"), 0, 30, 0) });
        shop.sales.createSale(saleInput({ line(QStringLiteral("p1"), 4, 10) }));
        QCOMPARE(field(shop.stored(WebKeys::products), "stock_quantity"), 0.0);
        QCOMPARE(field(shop.stored(WebKeys::inventoryLogs), "quantity_change"), 0.0);
        // The line records that stock was not tracked when it was sold.
        QCOMPARE(field(shop.stored(WebKeys::saleItems), "stock_tracked_at_sale"), 0.0);
    }

    void sameOperationIdRecordsOneSale()
    {
        Shop shop;
        shop.store.webSave(WebKeys::products, { product(QStringLiteral("p1"), 5) });
        QJsonObject input = saleInput({ line(QStringLiteral("p1"), 1, 10) });
        input.insert(QStringLiteral("operation_id"), QStringLiteral("0b6f3a52-8c1e-4c59-9d1f-2a7e5b3c4d10"));
        // The operation id becomes the sale id.
        QCOMPARE(shop.sales.createSale(input), QStringLiteral("0b6f3a52-8c1e-4c59-9d1f-2a7e5b3c4d10"));
        // A retry with the same input returns the same id, and the sale and its stock change
        // happen once: 5 becomes 4.
        QCOMPARE(shop.sales.createSale(input), QStringLiteral("0b6f3a52-8c1e-4c59-9d1f-2a7e5b3c4d10"));
        QCOMPARE(shop.store.webLoad(WebKeys::sales).size(), 1);
        QCOMPARE(field(shop.stored(WebKeys::products), "stock_quantity"), 4.0);
        input.insert(QStringLiteral("notes"), QStringLiteral("autre"));
        // The same id with different content is refused.
        QCOMPARE(failureCode(failureOf([&] { shop.sales.createSale(input); })), QStringLiteral("operation_conflict"));

        // A credit entered as an amount, retried: its stored note carries a prefix the input lacks.
        shop.store.webSave(WebKeys::customers, { QJsonObject { { QStringLiteral("id"), QStringLiteral("c1") } } });
        const QJsonObject credit { { QStringLiteral("payment_method"), QStringLiteral("DEBT") },
            { QStringLiteral("customer_id"), QStringLiteral("c1") }, { QStringLiteral("debt_amount"), 1500 },
            { QStringLiteral("notes"), QStringLiteral("ardoise") },
            { QStringLiteral("operation_id"), QStringLiteral("7d2c9e14-3b6a-4f08-a1c5-9e8d7f6b5a43") } };
        QCOMPARE(shop.sales.createSale(credit), QStringLiteral("7d2c9e14-3b6a-4f08-a1c5-9e8d7f6b5a43"));
        // The retry still counts as the same operation.
        QCOMPARE(shop.sales.createSale(credit), QStringLiteral("7d2c9e14-3b6a-4f08-a1c5-9e8d7f6b5a43"));
        // One sale from each operation id.
        QCOMPARE(shop.store.webLoad(WebKeys::sales).size(), 2);
    }

    void creditWithoutProducts()
    {
        Shop shop;
        shop.store.webSave(WebKeys::customers,
            { QJsonObject { { QStringLiteral("id"), QStringLiteral("c1") }, { QStringLiteral("total_spent"), 0 } } });
        const QString id = shop.sales.createSale({ { QStringLiteral("payment_method"), QStringLiteral("DEBT") },
            { QStringLiteral("customer_id"), QStringLiteral("c1") }, { QStringLiteral("debt_amount"), 1500.456 } });
        const QJsonObject sale = shop.stored(WebKeys::sales);
        QCOMPARE(sale.value(QStringLiteral("id")).toString(), id);
        QCOMPARE(field(sale, "net_amount"), 1500.46);
        QCOMPARE(field(sale, "total_amount"), 1500.46);
        QCOMPARE(field(sale, "gross_profit"), 0.0);
        // The credit gets a note even though the input gave none.
        QVERIFY(!sale.value(QStringLiteral("notes")).toString().isEmpty());
        QCOMPARE(shop.store.webLoad(WebKeys::saleItems).size(), 0);
        QCOMPARE(shop.store.webLoad(WebKeys::inventoryLogs).size(), 0);
        QCOMPARE(field(shop.stored(WebKeys::customers), "debt_balance"), 1500.46);
        // A credit adds nothing to cash.
        QCOMPARE(shop.cashBalance(), 0.0);
    }

    void deletingPutsBackWhatWasNotReturned()
    {
        Shop shop;
        shop.store.webSave(WebKeys::products, { product(QStringLiteral("p1"), 10) });
        shop.store.webSave(WebKeys::customers,
            { QJsonObject { { QStringLiteral("id"), QStringLiteral("c1") }, { QStringLiteral("total_spent"), 0 } } });
        // 5 at 20 puts 100 in cash.
        QJsonObject input = saleInput({ line(QStringLiteral("p1"), 5, 20) });
        input.insert(QStringLiteral("customer_id"), QStringLiteral("c1"));
        const QString id = shop.sales.createSale(input);
        // Two came back earlier (restocked by the return).
        shop.store.webSave(WebKeys::returns,
            { QJsonObject { { QStringLiteral("id"), QStringLiteral("r1") }, { QStringLiteral("sale_id"), id },
                { QStringLiteral("product_id"), QStringLiteral("p1") }, { QStringLiteral("quantity"), 2 } } });
        QJsonArray products = shop.store.webLoad(WebKeys::products);
        // Stands in for the restock the return made: 10 less 5 plus 2 is 7.
        products.replace(0, product(QStringLiteral("p1"), 7));
        shop.store.webSave(WebKeys::products, products);
        QCOMPARE(shop.cashBalance(), 100.0);

        shop.sales.deleteSale(id);
        // Deleting puts back the 3 units not returned: 7 plus 3 is 10.
        QCOMPARE(field(shop.stored(WebKeys::products), "stock_quantity"), 10.0);
        const QJsonObject movement = shop.stored(WebKeys::inventoryLogs);
        QCOMPARE(movement.value(QStringLiteral("change_type")).toString(), QStringLiteral("ADJUSTMENT"));
        QCOMPARE(field(movement, "quantity_change"), 3.0);
        QCOMPARE(shop.store.webLoad(WebKeys::sales).size(), 0);
        QCOMPARE(shop.store.webLoad(WebKeys::saleItems).size(), 0);
        // The sale's returns are removed along with it.
        QCOMPARE(shop.store.webLoad(WebKeys::returns).size(), 0);
        // The customer's total and the cash go back to 0.
        QCOMPARE(field(shop.stored(WebKeys::customers), "total_spent"), 0.0);
        QCOMPARE(shop.cashBalance(), 0.0);
    }

    void unknownCostBecomesKnown()
    {
        Shop shop;
        shop.store.webSave(WebKeys::products, { product(QStringLiteral("p1"), 10, 0) });
        // With an unknown cost, the line earns no profit.
        shop.sales.createSale(saleInput({ line(QStringLiteral("p1"), 2, 100, 0) }));
        QCOMPARE(field(shop.stored(WebKeys::sales), "gross_profit"), 0.0);
        // With a cost of 30, 2 at 100 less 2 at 30 gives 140 profit and 60 cost.
        shop.sales.recalculateProductCostHistory(QStringLiteral("p1"), 30);
        QCOMPARE(field(shop.stored(WebKeys::saleItems), "total_item_profit"), 140.0);
        QCOMPARE(field(shop.stored(WebKeys::sales), "gross_profit"), 140.0);
        QCOMPARE(field(shop.stored(WebKeys::sales), "total_cost"), 60.0);

        // Profits recorded on unknown costs by older data are cleared at start.
        QJsonArray items = shop.store.webLoad(WebKeys::saleItems);
        // Makes the line look like older data: cost 0 but a profit of 15.
        QJsonObject stale = items.at(0).toObject();
        stale.insert(QStringLiteral("cost_price_at_sale"), 0);
        stale.insert(QStringLiteral("total_item_profit"), 15);
        items.replace(0, stale);
        shop.store.webSave(WebKeys::saleItems, items);
        shop.sales.correctUnknownCostProfits();
        QCOMPARE(field(shop.stored(WebKeys::saleItems), "total_item_profit"), 0.0);
        // Clearing the stale 15 takes it off the sale's profit too: 140 less 15 is 125.
        QCOMPARE(field(shop.stored(WebKeys::sales), "gross_profit"), 125.0);
    }

    void periodPurgeKeepsTheCashBalance()
    {
        Shop shop;
        shop.store.webSave(WebKeys::products, { product(QStringLiteral("p1"), 10) });
        // Two sales, at times 1000 and 5000; the purge of 0 to 2000 covers only the first.
        Clock::setFixed(1000);
        shop.sales.createSale(saleInput({ line(QStringLiteral("p1"), 1, 40) }));
        Clock::setFixed(5000);
        shop.sales.createSale(saleInput({ line(QStringLiteral("p1"), 1, 60) }));
        QCOMPARE(shop.sales.purgeSalesPeriod(0, 2000).value(QStringLiteral("sales")).toInt(), 1);
        QCOMPARE(shop.store.webLoad(WebKeys::sales).size(), 1);
        QCOMPARE(shop.store.webLoad(WebKeys::saleItems).size(), 1);
        // The balance still counts both sales, 40 plus 60.
        QCOMPARE(shop.cashBalance(), 100.0);
        // Stock is not put back by the purge: 10 less 2 is 8.
        QCOMPARE(field(shop.stored(WebKeys::products), "stock_quantity"), 8.0);
        // The first remaining sale is the one at 5000.
        QCOMPARE(shop.sales.getFirstSaleAt().toInteger(), 5000);
        // Purging the same period again finds nothing.
        QCOMPARE(shop.sales.purgeSalesPeriod(0, 2000).value(QStringLiteral("sales")).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSalesRepository)
#include "tst_sales_repository.moc"
