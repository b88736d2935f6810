/*
 * Tests the receipt and checkout helpers of the till by building carts, turning them into receipt
 * data, and checking the French text, sale inputs, notes, fingerprints and recorded sales. The
 * French language is selected once before any test, so every expected label is a French string.
 * Most receipt tests start from discountedCashReceipt, which runs a cart through checkoutAmounts
 * and paidSaleReceipt. Single fields are then changed to reach the credit, card, taxed and
 * named-customer cases. The last test records a paid sale and then a credit sale on a real data
 * directory, and checks stock and the customer balance between the two.
 */
#include "app/CurrencyFormat.h"
#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/pos/services/CheckoutRecorder.h"
#include "features/pos/services/CheckoutSale.h"
#include "features/pos/services/ReceiptText.h"
#include "features/pos/services/SaleRequestFingerprint.h"
#include "features/products/services/ProductsRepository.h"
#include "services/ServiceSet.h"
#include "support/TestSupport.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QJsonArray>
#include <QtTest>

#include <functional>

// QFETCH needs these declarations so that optional footers and cart-changing lambdas can travel in
// test data columns.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::function<void(Cart&, double&)>)

namespace {

// The line is sold at `price`, and its base, selling and original prices all start equal. The cost
// is half the price, so every line has a margin and no discount starts out applied.
CartLine line(const QString& id, const QString& name, double price, const QString& unit = QStringLiteral("piece"))
{
    CartLine made;
    made.productId = id;
    made.productName = name;
    made.unit = unit;
    made.baseUnitPrice = price;
    made.sellingPrice = price;
    made.costPrice = price / 2;
    made.originalPrice = price;
    return made;
}

// A receipt that ends in a newline yields an empty last entry, so the line counts below include
// every break that is printed.
QStringList linesOf(const QString& text)
{
    return text.split(u'\n');
}

// A rule is RECEIPT_RULE_LENGTH copies of one character, built the same way the printed separator
// lines are expected to look.
const QString kRule(RECEIPT_RULE_LENGTH, QChar(0x2500));
// The receipt heading shows only the part of this id before the first dash, as the "Facture n°"
// checks below show.
const QString kSaleId = QStringLiteral("1a2b3c4d-0000-4000-8000-000000000000");

// A cash sale of one line of 100 with a line discount of 10, paid with `received`.
ReceiptData discountedCashReceipt(double received, double taxPercent = 0)
{
    // Tax is set before anything is added, so the checkout amounts for a taxed case include it.
    // With 19, the tax is 19 % of the net 90, which is 17.1, and the total due is 107.1.
    Cart cart;
    cart.setTaxPercent(taxPercent);
    cart.addToCart(line(QStringLiteral("p1"), QStringLiteral("Savon"), 100));
    // A line discount of 10 on the single line of 100 gives a gross total of 100, a discount of 10
    // and a net of 90.
    cart.updateItemDiscount(QStringLiteral("p1"), 10);
    const SaleAmountsResult amounts = checkoutAmounts(cart.state(), cart.taxPercent());
    // cart.getTotal() is passed next to the received amount; the change expected later is received
    // minus this net, for example 200 - 90 = 110.
    return paidSaleReceipt(kSaleId, cart.state(), amounts, received, cart.getTotal(), std::nullopt, 1700000000000);
}

} // namespace

// Each slot builds its own cart or receipt, so the tests share only the language chosen in
// initTestCase.
class TestReceiptText : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every other slot, so t() and the receipt builders return French labels
    // throughout.
    void initTestCase() { setTranslationLanguage(QStringLiteral("fr")); }

    // Pins the full printed layout: heading, invoice number, an empty customer line, a rule, the
    // item lines and another rule, then the totals, the payment lines and a final rule with the
    // footer. That makes 15 lines.
    void discountedLineShowsGrossThenDiscountThenNet()
    {
        // Receiving exactly the net of 90 leaves a change of 0. The change line is still printed
        // for a cash sale.
        const ReceiptData receipt = discountedCashReceipt(90);
        QCOMPARE(receipt.totalAmount, 100.0);
        QCOMPARE(receipt.discountAmount, 10.0);
        QCOMPARE(receipt.netAmount, 90.0);

        // An empty store name falls back to the brand heading, and "Merci" becomes the last line
        // as the footer.
        const QStringList lines = linesOf(receiptPrintText(receipt, QString(), QStringLiteral("Merci")));
        QCOMPARE(lines.at(0), QStringLiteral("TILLVANE POS"));
        QCOMPARE(lines.at(1), QStringLiteral("Facture n° 1a2b3c4d"));
        QCOMPARE(lines.at(3), QString()); // no customer: an empty line
        QCOMPARE(lines.at(4), kRule);
        // On the printed receipt each item line includes the translated unit ("pièce" for "piece")
        // before its quantity.
        QCOMPARE(lines.at(5), QStringLiteral("- Savon pièce × 1 = ") + formatCurrency(100));
        QCOMPARE(lines.at(6), kRule);
        QCOMPARE(lines.at(7), QStringLiteral("Sous-total : ") + formatCurrency(100));
        QCOMPARE(lines.at(8), QStringLiteral("Remise : ") + formatCurrency(10));
        QCOMPARE(lines.at(9), QStringLiteral("Net payé : ") + formatCurrency(90));
        QCOMPARE(lines.at(10), QStringLiteral("Mode de paiement : Espèces"));
        QCOMPARE(lines.at(11), QStringLiteral("Reçu : ") + formatCurrency(90));
        QCOMPARE(lines.at(12), QStringLiteral("Monnaie : ") + formatCurrency(0));
        QCOMPARE(lines.at(13), kRule);
        QCOMPARE(lines.at(14), QStringLiteral("Merci"));
        // Fixes the line count, so an added or dropped line anywhere on the receipt fails here
        // even when the lines checked above still match.
        QCOMPARE(lines.size(), 15);
    }

    // The heading is the store name only when that name has text other than spaces; an empty or
    // blank name gives the brand.
    void headingIsTheStoreNameOrTheBrand_data()
    {
        QTest::addColumn<QString>("storeName");
        QTest::addColumn<QString>("heading");
        QTest::newRow("none") << QString() << QStringLiteral("TILLVANE POS");
        QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("TILLVANE POS");
        QTest::newRow("named") << QStringLiteral("Épicerie Amine") << QStringLiteral("Épicerie Amine");
    }

    // Only the first printed line is compared, so the rest of the receipt has no effect here.
    void headingIsTheStoreNameOrTheBrand()
    {
        QFETCH(QString, storeName);
        QFETCH(QString, heading);
        QCOMPARE(linesOf(receiptPrintText(discountedCashReceipt(90), storeName, QString())).first(), heading);
    }

    // Each row names lines that must appear exactly and line prefixes that must not start any
    // line.
    void cashLinesTaxLineAndCustomer_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<double>("received");
        QTest::addColumn<double>("taxPercent");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // With 200 received on a net of 90, the change is 200 - 90 = 110. With tax at 0, no line
        // may start with "Taxe".
        QTest::newRow("cash with change") << QStringLiteral("CASH") << 200.0 << 0.0
                                          << QStringList { QStringLiteral("Reçu : ") + formatCurrency(200),
                                                 QStringLiteral("Monnaie : ") + formatCurrency(110) }
                                          << QStringList { QStringLiteral("Taxe") };
        // At 19 % the tax is 0.19 × 90 = 17.1 and the net paid is 90 + 17.1 = 107.1. Receiving
        // 107.1 therefore leaves no change.
        QTest::newRow("taxed") << QStringLiteral("CASH") << 107.1 << 19.0
                               << QStringList { QStringLiteral("Taxe (19 %) : ") + formatCurrency(17.1),
                                      QStringLiteral("Net payé : ") + formatCurrency(107.1),
                                      QStringLiteral("Monnaie : ") + formatCurrency(0) }
                               << QStringList {};
        // Credit and card sales print the method label but no received or change line, and the
        // test clears both values to match.
        QTest::newRow("credit") << QStringLiteral("DEBT") << 0.0 << 0.0
                                << QStringList { QStringLiteral("Mode de paiement : Crédit / dette") }
                                << QStringList { QStringLiteral("Reçu"), QStringLiteral("Monnaie") };
        QTest::newRow("card") << QStringLiteral("CARD") << 0.0 << 0.0
                              << QStringList { QStringLiteral("Mode de paiement : Carte bancaire") }
                              << QStringList { QStringLiteral("Reçu"), QStringLiteral("Monnaie") };
    }

    void cashLinesTaxLineAndCustomer()
    {
        QFETCH(QString, method);
        QFETCH(double, received);
        QFETCH(double, taxPercent);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);

        // The receipt is always built as cash, so a different method is written onto it
        // afterwards.
        ReceiptData receipt = discountedCashReceipt(received, taxPercent);
        receipt.paymentMethod = method;
        // For credit and card the cash values are emptied, so the printer must leave out the
        // "Reçu" and "Monnaie" lines, as the absent prefixes require.
        if (method != QLatin1String("CASH")) {
            receipt.cashReceived.reset();
            receipt.changeAmount.reset();
        }
        // An empty footer is passed, so the last line cannot match any of the expected or
        // forbidden texts by chance.
        const QStringList lines = linesOf(receiptPrintText(receipt, QString(), QString()));
        // On a failure, the message shows the wanted line followed by the whole printed receipt.
        for (const QString& wanted : present)
            QVERIFY2(lines.contains(wanted), qPrintable(wanted + QStringLiteral(" in\n") + lines.join(u'\n')));
        // Forbidden texts are checked as prefixes, so "Reçu" also rules out "Reçu : 0".
        for (const QString& unwanted : absent) {
            for (const QString& printed : lines)
                QVERIFY2(!printed.startsWith(unwanted), qPrintable(printed));
        }
    }

    // A footer that is absent, empty or only spaces all give the default thanks; only text that is
    // not blank is used as it is.
    void footerIsTheStoredTextOrTheThanks_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("footer");
        QTest::newRow("absent") << std::optional<QString>() << QStringLiteral("Merci de votre visite!");
        QTest::newRow("empty") << std::optional<QString>(QString()) << QStringLiteral("Merci de votre visite!");
        QTest::newRow("blank") << std::optional<QString>(QStringLiteral("  "))
                               << QStringLiteral("Merci de votre visite!");
        QTest::newRow("set") << std::optional<QString>(QStringLiteral("À bientôt")) << QStringLiteral("À bientôt");
    }

    // receiptFooter is called directly, with no receipt, so only the stored value decides the
    // result.
    void footerIsTheStoredTextOrTheThanks()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, footer);
        QCOMPARE(receiptFooter(stored), footer);
    }

    // The copy text differs from the printed text. It has no heading, it names the walk-in
    // customer, it leaves out the unit after the product name, and it ends with the tax line when
    // there is one.
    void copyTextNamesTheWalkInCustomerAndEndsWithTheTax()
    {
        // 100 received on a net of 90 makes the copy end with a change of 10.
        const QString plain = receiptCopyText(discountedCashReceipt(100));
        QVERIFY(plain.startsWith(QStringLiteral("Facture n° 1a2b3c4d\n")));
        QVERIFY(plain.contains(QStringLiteral("Client : Client de passage\n")));
        QVERIFY(plain.contains(QStringLiteral("- Savon × 1 = ") + formatCurrency(100)));
        QVERIFY(plain.contains(QStringLiteral("\nRemise : ") + formatCurrency(10) + u'\n'));
        // The copy ends with the last line and no trailing newline, so endsWith checks that change
        // is the final line of a cash copy.
        QVERIFY(plain.endsWith(QStringLiteral("Monnaie : ") + formatCurrency(10)));
        QVERIFY(!plain.contains(QStringLiteral("Taxe")));

        // Built with 0 received and 19 % tax, then switched to credit. The copy keeps the net of
        // 107.1, drops the received and change lines, and ends with the tax line.
        ReceiptData credit = discountedCashReceipt(0, 19);
        credit.paymentMethod = QStringLiteral("DEBT");
        credit.customerName = QStringLiteral("Karim");
        const QString taxed = receiptCopyText(credit);
        QVERIFY(taxed.contains(QStringLiteral("Client : Karim\n")));
        QVERIFY(!taxed.contains(QStringLiteral("Reçu")));
        // The tax line comes after "Net payé" in the copy, whereas on the printed receipt the
        // "taxed" row expects a separate "Taxe" line.
        QVERIFY(taxed.endsWith(QStringLiteral("Net payé : ") + formatCurrency(107.1)
            + QStringLiteral("\nTaxe (19 %) : ") + formatCurrency(17.1)));
    }

    // A cash payment short of the total is waived rather than owed, and one above the total gives
    // change. The two values are never both above zero in these rows.
    void cashWaiverAndChange_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("received");
        QTest::addColumn<double>("waiver");
        QTest::addColumn<double>("change");
        // 950 received on 1000 due gives a waiver of 50 and no change. 1200 received gives change
        // of 200 and no waiver.
        QTest::newRow("short") << 1000.0 << 950.0 << 50.0 << 0.0;
        QTest::newRow("over") << 1000.0 << 1200.0 << 0.0 << 200.0;
        QTest::newRow("exact") << 1000.0 << 1000.0 << 0.0 << 0.0;
        // 0.1 + 0.1 is not exactly 0.2 in binary floating point, so the expected waiver of 0.1
        // against 0.3 checks that this noise does not leak into the waiver or the change.
        QTest::newRow("float noise") << 0.3 << 0.1 + 0.1 << 0.1 << 0.0;
    }

    void cashWaiverAndChange()
    {
        QFETCH(double, total);
        QFETCH(double, received);
        QFETCH(double, waiver);
        QFETCH(double, change);
        QCOMPARE(cashWaiverFor(total, received), waiver);
        QCOMPARE(changeFor(total, received), change);
    }

    // Each row changes one input of a sale request, so the fingerprint must follow the quantity,
    // the cart discount, the customer, the received amount and the tax.
    void fingerprintFollowsEveryPartOfTheRequest_data()
    {
        // A lambda per row lets one test body apply a different change to either the cart or the
        // received amount.
        QTest::addColumn<std::function<void(Cart&, double&)>>("change");
        using Change = std::function<void(Cart&, double&)>;
        QTest::newRow("quantity") << Change([](Cart& cart, double&) { cart.updateQuantity(QStringLiteral("p1"), 3); });
        QTest::newRow("cart discount") << Change([](Cart& cart, double&) { cart.setCartDiscount(5); });
        QTest::newRow("customer") << Change(
            [](Cart& cart, double&) { cart.setSelectedCustomer(QStringLiteral("c1")); });
        QTest::newRow("received") << Change([](Cart&, double& received) { received = 951; });
        QTest::newRow("tax") << Change([](Cart& cart, double&) { cart.setTaxPercent(9); });
    }

    // The base cart has 2 of product p1 at 500, with 950 received.
    void fingerprintFollowsEveryPartOfTheRequest()
    {
        QFETCH(std::function<void(Cart&, double&)>, change);
        Cart cart;
        cart.addToCart(line(QStringLiteral("p1"), QStringLiteral("Lait"), 500), 2);
        double received = 950;
        const QString before = saleRequestFingerprint(cart.state(), received, cart.taxPercent());
        // Computing the fingerprint twice on the same inputs must give the same text, otherwise
        // the inequality checked later would prove nothing.
        QCOMPARE(saleRequestFingerprint(cart.state(), received, cart.taxPercent()), before);
        change(cart, received);
        // Comparing against the value taken before the change shows that this one input alone
        // moved the fingerprint.
        QVERIFY(saleRequestFingerprint(cart.state(), received, cart.taxPercent()) != before);
    }

    // Notes are joined with " · " in this order: the cart note, the cart discount reason, then
    // each line reason. A discount with an empty reason is skipped.
    void notesJoinTheNonEmptyReasonsAndTheWaiver()
    {
        Cart cart;
        cart.addToCart(line(QStringLiteral("p1"), QStringLiteral("Lait"), 500), 2);
        cart.addToCart(line(QStringLiteral("p2"), QStringLiteral("Pain"), 20));
        // With no note, no reasons and a waiver of 0, the result is empty. The waiver reason is
        // dropped because there is no waiver.
        QCOMPARE(checkoutNotes(cart.state(), 0, QStringLiteral("ignored without waiver")), QString());

        // This note comes first in the joined result, before any discount reason.
        cart.setNotes(QStringLiteral("Livraison"));
        cart.applyDiscount(std::nullopt, QStringLiteral("amount"), 10, QStringLiteral("Fidélité"));
        cart.applyDiscount(QStringLiteral("p1"), QStringLiteral("percent"), 10, QStringLiteral("Date proche"));
        // A discount with an empty reason is left out, so p2 adds nothing to the notes.
        cart.applyDiscount(QStringLiteral("p2"), QStringLiteral("amount"), 1, QString());
        // A waiver of 50 appends "Renonciation : " with the formatted amount. The reason is then
        // trimmed of its spaces and added after ". ".
        QCOMPARE(checkoutNotes(cart.state(), 50, QStringLiteral("  pas de monnaie ")),
            QStringLiteral("Livraison · Fidélité · Date proche · Renonciation : ") + formatCurrency(50)
                + QStringLiteral(". pas de monnaie"));
    }

    // The cart is 2 × 500 = 1000 and 950 is received, so the waiver is 50, and the net of the sale
    // falls to the 950 actually received.
    void waivedSaleInputIsDueTheReceivedAmount()
    {
        Cart cart;
        cart.addToCart(line(QStringLiteral("p1"), QStringLiteral("Lait"), 500), 2);
        // The waiver is worked out from the cart total before the input is built, as the checkout
        // does.
        const double waiver = cashWaiverFor(cart.getTotal(), 950);
        const QJsonObject input = paidSaleInput(cart.state(), 0, waiver, QString());
        QCOMPARE(input.value(QStringLiteral("cash_waiver")).toDouble(), 50.0);
        QCOMPARE(input.value(QStringLiteral("items")).toArray().size(), 1);
        QVERIFY(input.value(QStringLiteral("notes")).toString().startsWith(QStringLiteral("Renonciation : ")));
        // checkoutAmounts takes the waiver as a third argument and subtracts it: 1000 - 50 = 950.
        QCOMPARE(checkoutAmounts(cart.state(), 0, waiver).netAmount, 950.0);
    }

    // A credit sale given a debt amount records only that amount. It carries no items and no cart
    // discount, and uses a fixed note. Without an amount it carries the cart lines.
    void creditInputOfAnAmountCarriesNoLines()
    {
        Cart cart;
        cart.addToCart(line(QStringLiteral("p1"), QStringLiteral("Lait"), 500), 2);
        cart.setCartDiscount(100);
        // 300 is passed as the debt amount, so the items and the cart discount of 100 are left
        // out.
        const QJsonObject amountOnly = creditSaleInput(cart.state(), 19, QStringLiteral("c1"), 300.0);
        QCOMPARE(amountOnly.value(QStringLiteral("payment_method")).toString(), QStringLiteral("DEBT"));
        QCOMPARE(amountOnly.value(QStringLiteral("customer_id")).toString(), QStringLiteral("c1"));
        QCOMPARE(amountOnly.value(QStringLiteral("items")).toArray().size(), 0);
        QCOMPARE(amountOnly.value(QStringLiteral("debt_amount")).toDouble(), 300.0);
        // The cart discount is 0 here even though the cart has 100, because an amount-only credit
        // sale carries no lines for a discount to apply to.
        QCOMPARE(amountOnly.value(QStringLiteral("cart_discount")).toDouble(), 0.0);
        QCOMPARE(amountOnly.value(QStringLiteral("notes")).toString(), QStringLiteral("Vente à crédit (dette)"));

        // std::nullopt means no separate amount: the single line and the cart discount of 100 are
        // kept.
        const QJsonObject withItems = creditSaleInput(cart.state(), 19, QStringLiteral("c1"), std::nullopt);
        QCOMPARE(withItems.value(QStringLiteral("items")).toArray().size(), 1);
        QCOMPARE(withItems.value(QStringLiteral("cart_discount")).toDouble(), 100.0);
        // The "debt_amount" key is absent rather than set to 0 when no amount is given.
        QVERIFY(!withItems.contains(QStringLiteral("debt_amount")));
    }

    // The till's two recordings on a real store: the products as they were before, the stored
    // sale, the stock after it and, for a credit sale, the customer's new balance.
    void checkoutRecordsPaidAndCreditSales()
    {
        // The test data directory gives this test its own store, so products and customers created
        // here start from a known state.
        TestDataDir dir;
        BusinessContext context(dir.path());
        ServiceSet services = createLocalServices(context);
        // The tea starts with a stock of 10. Its selling price of 250 matches the cart line below,
        // so the net amounts are 3 × 250 = 750 and 2 × 250 = 500.
        const QString tea = services.products->createProduct(
            { { QStringLiteral("name"), QStringLiteral("Thé Zahrane") }, { QStringLiteral("selling_price"), 250 },
                { QStringLiteral("cost_price"), 150 }, { QStringLiteral("stock_quantity"), 10 } });
        const QString karim
            = services.customers->createCustomer({ { QStringLiteral("name"), QStringLiteral("Karim Belhadi") } });
        // Reads the stock from a product record as a double, for both the records returned by the
        // recorder and those fetched afterwards.
        const auto stockOf = [&](const QJsonValue& product) {
            return product.toObject().value(QStringLiteral("stock_quantity")).toDouble();
        };

        Cart cart;
        cart.addToCart(line(tea, QStringLiteral("Thé Zahrane"), 250), 3);
        // The product id list holds tea twice, yet productsBefore has one entry, so repeated ids
        // are read once.
        const RecordedCheckout paid
            = CheckoutRecorder::recordPaidSale(services, paidSaleInput(cart.state(), 0, 0, QString()), { tea, tea });
        // productsBefore holds the stock as it was before the sale, here 10. The stock fetched
        // after the sale shows the 3 removed.
        QCOMPARE(paid.productsBefore.size(), 1);
        QCOMPARE(stockOf(paid.productsBefore.first()), 10.0);
        QCOMPARE(paid.sale.value(QStringLiteral("id")).toString(), paid.saleId);
        QCOMPARE(paid.sale.value(QStringLiteral("net_amount")).toDouble(), 750.0);
        // 10 - 3 = 7 once the paid sale is recorded.
        QCOMPARE(stockOf(services.products->getProductById(tea)), 7.0);
        QVERIFY(paid.customers.isEmpty());

        // The same cart now holds 2 teas for the credit sale.
        cart.updateQuantity(tea, 2);
        const RecordedCheckout credit = CheckoutRecorder::recordCreditSale(
            services, creditSaleInput(cart.state(), 0, karim, std::nullopt), { tea });
        // The stock before the credit sale is the 7 left by the paid sale, so the recordings see
        // each other's stock changes.
        QCOMPARE(stockOf(credit.productsBefore.first()), 7.0);
        QCOMPARE(stockOf(services.products->getProductById(tea)), 5.0);
        QCOMPARE(credit.sale.value(QStringLiteral("payment_method")).toString(), QStringLiteral("DEBT"));
        QCOMPARE(credit.customers.size(), 1);
        // A customer with no earlier debt owes the full net of 2 × 250 = 500 after the credit
        // sale.
        QCOMPARE(credit.customers.first().toObject().value(QStringLiteral("debt_balance")).toDouble(), 500.0);
    }
};

// QTEST_MAIN creates the application object the test needs before running every slot in order.
QTEST_MAIN(TestReceiptText)
#include "tst_receipt_text.moc"
