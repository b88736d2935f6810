/*
 * Unit tests for the cart service, its tax helpers and the conversion of a cart state into a sale
 * request object. Each test builds its own Cart, drives it through the public mutators (addToCart,
 * updateQuantity, applyDiscount, setCartDiscount and others), then checks the recomputed lines,
 * the totals and the changed signal. Only processWideTaxPercent touches the shared
 * Cart::instance(). Data-driven cases pair a _data method that fills the QTest table with a method
 * that fetches the columns, so each QFETCH must use the name and type its column was added with.
 */
#include "features/cart/services/Cart.h"
#include "features/cart/services/CartTax.h"
#include "features/cart/services/CartToSaleInput.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Builds a one-unit line whose base, selling and original prices all equal the given price, with
// cost at half of it and price revision 3. Later checks rely on these values; saleInput, for
// example, expects cost_price 20 for a price of 40.
CartLine line(const QString& id, double price, const QList<PricingOffer>& offers = {})
{
    CartLine made;
    made.productId = id;
    made.productName = QStringLiteral("Produit ") + id;
    made.unit = QStringLiteral("piece");
    made.quantity = 1;
    made.baseUnitPrice = price;
    made.sellingPrice = price;
    made.costPrice = price / 2;
    made.originalPrice = price;
    made.priceRevision = 3;
    made.quantityOffers = offers;
    return made;
}

// Product ids shared by the tests. kA is usually added first, so after further adds it sits at the
// end of the items list.
const QString kA = QStringLiteral("a");
const QString kB = QStringLiteral("b");

} // namespace

class TestCart : public QObject
{
    Q_OBJECT

private slots:
    // The second add for kA brings a price of 99 and a new name, and neither may replace the first
    // line's values; only its quantity is added and rounded. getItemCount sums the quantities of
    // both lines: 0.3 for kA plus 1 for kB gives 1.3.
    void addingMergesLinesOfOneProduct()
    {
        Cart cart;
        cart.addToCart(line(kA, 10, { { 3, 25 } }), 0.1);
        CartLine again = line(kA, 99, { { 3, 25 }, { 6, 45 } });
        again.productName = QStringLiteral("renamed");
        cart.addToCart(again, 0.2);
        cart.addToCart(line(kB, 5));

        const CartState& state = cart.state();
        QCOMPARE(state.items.size(), 2);
        QCOMPARE(state.items.at(0).productId, kB); // newest line first
        const CartLine& merged = state.items.at(1);
        QCOMPARE(merged.quantity, 0.3);
        QVERIFY(merged.quantity == 0.3); // rounded to 3 decimals, not 0.30000000000000004
        // The first line's fields stay; offers are a union without the repeated one.
        QCOMPARE(merged.productName, QStringLiteral("Produit a"));
        QCOMPARE(*merged.baseUnitPrice, 10.0);
        QCOMPARE(merged.quantityOffers.size(), 2);
        QCOMPARE(merged.quantityOffers.at(1).quantity, 6);
        QCOMPARE(cart.getItemCount(), 1.3);
    }

    void addingIgnoresBadQuantities_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -1.0;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    }

    // Each bad quantity must be dropped both for a product already in the cart and for a new one.
    // The earlier line stays at 2 and no changed signal is emitted. The spy is attached after the
    // valid first add so that add is not counted.
    void addingIgnoresBadQuantities()
    {
        QFETCH(double, quantity);
        Cart cart;
        cart.addToCart(line(kA, 10), 2);
        QSignalSpy spy(&cart, &Cart::changed);
        cart.addToCart(line(kA, 10), quantity);
        cart.addToCart(line(kB, 10), quantity);
        QCOMPARE(cart.state().items.size(), 1);
        QCOMPARE(cart.state().items.at(0).quantity, 2.0);
        QCOMPARE(spy.count(), 0);
    }

    // A line added with an itemDiscount but no manualDiscount takes that value as its manual
    // discount, so the subtotal is 2 × 50 − 7 = 93. When manualDiscount is given as well it wins:
    // the new kB line, now first, ends with an item discount of 2 rather than 7.
    void newLineTakesItsDiscountAsManualDiscount()
    {
        Cart cart;
        CartLine carried = line(kA, 50);
        carried.itemDiscount = 7;
        cart.addToCart(carried, 2);
        QCOMPARE(*cart.state().items.at(0).manualDiscount, 7.0);
        QCOMPARE(cart.state().items.at(0).itemDiscount, 7.0);
        QCOMPARE(cart.getSubtotal(), 93.0);

        CartLine explicitManual = line(kB, 50);
        explicitManual.itemDiscount = 7;
        explicitManual.manualDiscount = 2;
        cart.addToCart(explicitManual);
        QCOMPARE(cart.state().items.at(0).itemDiscount, 2.0);
    }

    // Each row gives a line price, a quantity, an optional quantity offer and one manual discount
    // action. It also gives the expected offer discount, the total line discount (offer plus
    // manual) and the cart subtotal. For example, 7 at 40 with 3 for 100 costs 2 × 100 + 40 = 240,
    // an offer discount of 40. A 10 % discount then comes off that 240, adding 24 for a total of
    // 64.
    void lineDiscounts_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<int>("offerQuantity"); // 0: no offer
        QTest::addColumn<double>("offerPrice");
        QTest::addColumn<QString>("action"); // how the manual discount is set
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("offerDiscount");
        QTest::addColumn<double>("itemDiscount");
        QTest::addColumn<double>("subtotal");

        const QString none = QStringLiteral("none");
        const QString percent = QStringLiteral("percent");
        const QString amount = QStringLiteral("amount");
        const QString itemAmount = QStringLiteral("itemAmount");
        QTest::newRow("40 x 7, 3 for 100") << 40.0 << 7.0 << 3 << 100.0 << none << 0.0 << 40.0 << 40.0 << 240.0;
        QTest::newRow("offer then 10 %") << 40.0 << 7.0 << 3 << 100.0 << percent << 10.0 << 40.0 << 64.0 << 216.0;
        // Amount discounts are capped at the line's gross 7 × 40 = 280, so a request for 500 or
        // 1000 brings the subtotal to 0 rather than below it.
        QTest::newRow("amount above offer price")
            << 40.0 << 7.0 << 3 << 100.0 << amount << 500.0 << 40.0 << 280.0 << 0.0;
        QTest::newRow("item amount above offer price")
            << 40.0 << 7.0 << 3 << 100.0 << itemAmount << 1000.0 << 40.0 << 280.0 << 0.0;
        // updateItemDiscount with a negative amount leaves no discount at all, so 2 × 12.5 = 25
        // stays.
        QTest::newRow("negative item amount is none")
            << 12.5 << 2.0 << 0 << 0.0 << itemAmount << -5.0 << 0.0 << 0.0 << 25.0;
        QTest::newRow("amount, no offer") << 12.5 << 2.0 << 0 << 0.0 << amount << 5.0 << 0.0 << 5.0 << 20.0;
        // 50 % of 9.99 is 4.995, which rounds up to 5.00 and leaves 4.99.
        QTest::newRow("percent half rounds up") << 9.99 << 1.0 << 0 << 0.0 << percent << 50.0 << 0.0 << 5.0 << 4.99;
        // With 3 at 9.99 and an offer of 2 for 15, the offer saves 29.97 − 24.99 = 4.98. The 100 %
        // discount then takes the rest, so the whole 29.97 is discounted.
        QTest::newRow("100 % makes it free") << 9.99 << 3.0 << 2 << 15.0 << percent << 100.0 << 4.98 << 29.97 << 0.0;
        // Weighed quantities use whole offer groups only. 2.5 kg holds one group of 2 for 70 plus
        // 0.5 × 40 = 20, giving 90 instead of 100.
        QTest::newRow("weighed 2.5 with 2 for 70") << 40.0 << 2.5 << 2 << 70.0 << none << 0.0 << 10.0 << 10.0 << 90.0;
        // Two units cannot fill a group of 3, so the offer gives nothing.
        QTest::newRow("offer beyond quantity unused") << 40.0 << 2.0 << 3 << 100.0 << none << 0.0 << 0.0 << 0.0 << 80.0;
        // Here the offer would be cheaper (3 for 2 against 3 × 1), yet at 200000 units the
        // expected offer discount is 0 and the full 200000 stays.
        QTest::newRow("quantity past offer range")
            << 1.0 << 200000.0 << 3 << 2.0 << none << 0.0 << 0.0 << 0.0 << 200000.0;
    }

    // The line's selling price must stay unchanged by any discount. The subtotal is compared with
    // a 1e-9 tolerance because offers and percentages produce fractional values, and it must never
    // be negative.
    void lineDiscounts()
    {
        QFETCH(double, price);
        QFETCH(double, quantity);
        QFETCH(int, offerQuantity);
        QFETCH(double, offerPrice);
        QFETCH(QString, action);
        QFETCH(double, value);
        QFETCH(double, offerDiscount);
        QFETCH(double, itemDiscount);
        QFETCH(double, subtotal);

        Cart cart;
        QList<PricingOffer> offers;
        // An offer quantity of 0 stands for no offer, so the offer list stays empty.
        if (offerQuantity > 0)
            offers.append({ offerQuantity, offerPrice });
        cart.addToCart(line(kA, price, offers), quantity);
        // "itemAmount" goes through updateItemDiscount, while "percent" and "amount" go through
        // applyDiscount with a line id and a reason. "none" leaves only the offer in effect.
        if (action == QLatin1String("itemAmount"))
            cart.updateItemDiscount(kA, value);
        else if (action != QLatin1String("none"))
            cart.applyDiscount(kA, action, value, QStringLiteral("fidèle"));

        const CartLine& computed = cart.state().items.at(0);
        QCOMPARE(computed.sellingPrice, price);
        QCOMPARE(computed.offerDiscount, offerDiscount);
        QCOMPARE(computed.itemDiscount, itemDiscount);
        QVERIFY2(std::fabs(cart.getSubtotal() - subtotal) < 1e-9, qPrintable(QString::number(cart.getSubtotal())));
        QVERIFY(cart.getSubtotal() >= -1e-9);
    }

    void lineDiscountInputsAreChecked_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("value");
        QTest::newRow("percent above 100") << QStringLiteral("percent") << 100.5;
        QTest::newRow("negative amount") << QStringLiteral("amount") << -1.0;
        QTest::newRow("NaN") << QStringLiteral("amount") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("unknown mode") << QStringLiteral("fixed") << 5.0;
    }

    // A valid 10 % line discount (10 of 100) is set first. Each bad mode or value must then be
    // rejected both for the line and, with std::nullopt, for the whole cart. No signal may follow,
    // the line keeps its 10 and no cart discount value is stored.
    void lineDiscountInputsAreChecked()
    {
        QFETCH(QString, mode);
        QFETCH(double, value);
        Cart cart;
        cart.addToCart(line(kA, 100));
        cart.applyDiscount(kA, QStringLiteral("percent"), 10);
        QSignalSpy spy(&cart, &Cart::changed);
        cart.applyDiscount(kA, mode, value);
        cart.applyDiscount(std::nullopt, mode, value);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(cart.state().items.at(0).itemDiscount, 10.0);
        QVERIFY(!cart.state().discountValue);
    }

    // A customer price replaces the selling price only while that customer is selected. With c1,
    // the kA line (index 1, the older one) costs 80, so 2 × 80 + 10 = 170. A customer without an
    // entry (c2), or no customer at all, restores the base 100, giving 2 × 100 + 10 = 210.
    void customerPrices()
    {
        Cart cart;
        CartLine special = line(kA, 100);
        special.customerPrices.insert(QStringLiteral("c1"), 80);
        cart.addToCart(special, 2);
        cart.addToCart(line(kB, 10));

        cart.setSelectedCustomer(QStringLiteral("c1"));
        QCOMPARE(cart.state().items.at(1).sellingPrice, 80.0);
        QCOMPARE(cart.state().items.at(0).sellingPrice, 10.0);
        QCOMPARE(cart.getSubtotal(), 170.0);

        cart.setSelectedCustomer(QStringLiteral("c2"));
        QCOMPARE(cart.state().items.at(1).sellingPrice, 100.0);

        cart.setSelectedCustomer(QStringLiteral("c1"));
        cart.setSelectedCustomer(std::nullopt);
        QVERIFY(!cart.state().selectedCustomerId);
        QCOMPARE(cart.state().items.at(1).sellingPrice, 100.0);
        QCOMPARE(cart.getSubtotal(), 210.0);
    }

    // Updates set the quantity rather than add to it. NaN is ignored, while zero or a negative
    // quantity removes the line.
    void quantityUpdates()
    {
        Cart cart;
        cart.addToCart(line(kA, 10), 2);
        cart.addToCart(line(kB, 10), 2);
        cart.updateQuantity(kA, 4.5);
        QCOMPARE(cart.state().items.at(1).quantity, 4.5);
        cart.updateQuantity(kA, std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(cart.state().items.at(1).quantity, 4.5);
        cart.updateQuantity(kA, 0);
        QCOMPARE(cart.state().items.size(), 1);
        cart.updateQuantity(kB, -3);
        QVERIFY(cart.state().items.isEmpty());
    }

    // setItemPricing replaces only the fields set in CartLinePricing. Here the base price becomes
    // 50 and the offer list is new, while the c1 customer price survives. The offer is recomputed
    // at once: 7 × 50 = 350 against 2 × 100 + 50 = 250, an offer discount of 100.
    void itemPricingMergesOnlyGivenFields()
    {
        Cart cart;
        CartLine priced = line(kA, 40);
        priced.customerPrices.insert(QStringLiteral("c1"), 35);
        cart.addToCart(priced, 7);

        CartLinePricing fields;
        fields.baseUnitPrice = 50;
        fields.quantityOffers = QList<PricingOffer> { { 3, 100 } };
        cart.setItemPricing(kA, fields);
        const CartLine& merged = cart.state().items.at(0);
        QCOMPARE(merged.sellingPrice, 50.0);
        QCOMPARE(merged.customerPrices.value(QStringLiteral("c1")), 35.0);
        QCOMPARE(merged.offerDiscount, 350.0 - 250.0);
    }

    // The expected cart discount is the amount actually applied, capped at the subtotal.
    void cartDiscount_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("mode"); // "set": setCartDiscount
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("cartDiscount");
        QTest::addColumn<double>("total");

        QTest::newRow("amount above subtotal") << 150.0 << QStringLiteral("set") << 200.0 << 150.0 << 0.0;
        QTest::newRow("amount within") << 150.0 << QStringLiteral("set") << 30.0 << 30.0 << 120.0;
        // 10 % of 999.99 is 99.999, which is rounded to 100.00 and leaves 899.99.
        QTest::newRow("10 % of 999.99") << 999.99 << QStringLiteral("percent") << 10.0 << 100.0 << 899.99;
        QTest::newRow("applied amount above") << 20.0 << QStringLiteral("amount") << 25.0 << 20.0 << 0.0;
        QTest::newRow("percent 100") << 20.0 << QStringLiteral("percent") << 100.0 << 20.0 << 0.0;
        // A percent above 100 and a negative amount are both rejected, so no discount is applied.
        QTest::newRow("percent 101 ignored") << 20.0 << QStringLiteral("percent") << 101.0 << 0.0 << 20.0;
        QTest::newRow("negative set ignored") << 20.0 << QStringLiteral("set") << -5.0 << 0.0 << 20.0;
    }

    // With a single undiscounted line, the cart discount is the whole of getTotalDiscount. With no
    // tax set, the total is the subtotal minus that discount.
    void cartDiscount()
    {
        QFETCH(double, price);
        QFETCH(QString, mode);
        QFETCH(double, value);
        QFETCH(double, cartDiscount);
        QFETCH(double, total);

        Cart cart;
        cart.addToCart(line(kA, price));
        if (mode == QLatin1String("set"))
            cart.setCartDiscount(value);
        else
            cart.applyDiscount(std::nullopt, mode, value, QStringLiteral("promo"));
        QCOMPARE(cart.state().cartDiscount, cartDiscount);
        QVERIFY2(std::fabs(cart.getTotal() - total) < 1e-9, qPrintable(QString::number(cart.getTotal())));
        QCOMPARE(cart.getTotalDiscount(), cartDiscount);
    }

    // The cart discount is recomputed on every line change. An entry of 100 on 3 × 50 = 150 drops
    // to 50 when the quantity falls to 1, since the subtotal is then 50.
    void cartDiscountFollowsTheLines()
    {
        Cart cart;
        cart.addToCart(line(kA, 50), 3);
        cart.setCartDiscount(100);
        cart.updateQuantity(kA, 1);
        QCOMPARE(cart.state().cartDiscount, 50.0);
        // The entered value is kept, so the discount comes back when the subtotal does.
        cart.updateQuantity(kA, 4);
        QCOMPARE(cart.state().cartDiscount, 100.0);

        // A cart percentage also follows the lines: 10 % of 4 × 50 + 100 = 300 is 30.
        cart.applyDiscount(std::nullopt, QStringLiteral("percent"), 10);
        cart.addToCart(line(kB, 100));
        QCOMPARE(cart.state().cartDiscount, 30.0);
    }

    // 19 % of 100.5 is 19.095, rounded to 19.10. Next, 1.25 kg at 40 (50) less 10 adds 40, so the
    // subtotal is 100.5 + 40 = 140.5. getTotalDiscount counts both the line's 10 and the cart's
    // 0.5. Tax is taken on the subtotal less the cart discount only.
    void totalsWithTax()
    {
        Cart cart;
        cart.setTaxPercent(19);
        cart.addToCart(line(kA, 100.5));
        QCOMPARE(cart.getTaxAmount(), 19.1);
        QCOMPARE(cart.getTotal(), 119.6);

        CartLine weighed = line(kB, 40);
        weighed.unit = QStringLiteral("kg");
        cart.addToCart(weighed, 1.25);
        cart.applyDiscount(kB, QStringLiteral("amount"), 10);
        cart.setCartDiscount(0.5);
        QCOMPARE(cart.getItemCount(), 2.25);
        QCOMPARE(cart.getSubtotal(), 140.5);
        QCOMPARE(cart.getTotalDiscount(), 10.5);
        // Base 140, 19 % = 26.60.
        QCOMPARE(cart.getTaxAmount(), 26.6);
        QCOMPARE(cart.getTotal(), 166.6);
    }

    // clampTaxPercent accepts JSON numbers or text, allowing a comma or surrounding spaces. It
    // clamps the result to 0–100 and rounds to two decimals, so 12.345 becomes 12.35. Non-numeric
    // text, empty text, null and booleans all give 0.
    void taxHelpers_data()
    {
        QTest::addColumn<QJsonValue>("input");
        QTest::addColumn<double>("percent");
        QTest::newRow("19") << QJsonValue(19) << 19.0;
        QTest::newRow("text with comma") << QJsonValue(QStringLiteral("0,5")) << 0.5;
        QTest::newRow("padded text") << QJsonValue(QStringLiteral(" 7.25 ")) << 7.25;
        QTest::newRow("above 100") << QJsonValue(150) << 100.0;
        QTest::newRow("text above 100") << QJsonValue(QStringLiteral("150")) << 100.0;
        QTest::newRow("three decimals") << QJsonValue(12.345) << 12.35;
        QTest::newRow("negative") << QJsonValue(-3) << 0.0;
        QTest::newRow("not a number") << QJsonValue(QStringLiteral("abc")) << 0.0;
        QTest::newRow("empty text") << QJsonValue(QString()) << 0.0;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0.0;
        QTest::newRow("boolean") << QJsonValue(true) << 0.0;
    }

    void taxHelpers()
    {
        QFETCH(QJsonValue, input);
        QFETCH(double, percent);
        QCOMPARE(clampTaxPercent(input), percent);
    }

    // taxAmountFor and totalWithTax clamp the percent as well, so 250 acts as 100 and a base of 10
    // gains 10. A zero or negative base gives no tax and a total of 0.
    void taxAmounts_data()
    {
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("total");
        QTest::newRow("19 % of 100.50") << 100.5 << 19.0 << 19.1 << 119.6;
        QTest::newRow("zero percent") << 100.5 << 0.0 << 0.0 << 100.5;
        QTest::newRow("percent clamped") << 10.0 << 250.0 << 10.0 << 20.0;
        QTest::newRow("negative base") << -20.0 << 19.0 << 0.0 << 0.0;
        QTest::newRow("zero base") << 0.0 << 19.0 << 0.0 << 0.0;
    }

    void taxAmounts()
    {
        QFETCH(double, base);
        QFETCH(double, percent);
        QFETCH(double, tax);
        QFETCH(double, total);
        QCOMPARE(taxAmountFor(base, percent), tax);
        QCOMPARE(totalWithTax(base, percent), total);
    }

    // setCartTaxPercent and getCartTaxPercent work on the process-wide Cart::instance(), so the
    // spy counts only the changes this test causes. For these inputs, text gives the same results
    // as clampTaxPercent: "150" gives 100 and "abc" gives 0.
    void processWideTaxPercent()
    {
        QSignalSpy spy(&Cart::instance(), &Cart::changed);
        setCartTaxPercent(QStringLiteral("150"));
        QCOMPARE(getCartTaxPercent(), 100.0);
        setCartTaxPercent(QStringLiteral("abc"));
        QCOMPARE(getCartTaxPercent(), 0.0);
        setCartTaxPercent(0);
        QCOMPARE(spy.count(), 2); // the repeated 0 changes nothing
    }

    // Every mutator must emit changed exactly once when it alters the cart. It must not emit at
    // all when it does nothing, as with an unknown product id, an unlisted payment method or
    // removing a line already removed.
    void changedOncePerOperation()
    {
        struct Step
        {
            const char* name;
            std::function<void(Cart&)> run;
            int expected;
        };
        // The steps run in order on one cart, so each step sees what the earlier ones left. For
        // example, "remove unknown" removes kA again after "remove" has already taken it out.
        const QList<Step> steps {
            { "add", [](Cart& c) { c.addToCart(line(kB, 5)); }, 1 },
            { "add to existing", [](Cart& c) { c.addToCart(line(kA, 5), 2); }, 1 },
            { "quantity", [](Cart& c) { c.updateQuantity(kA, 3); }, 1 },
            { "quantity of unknown", [](Cart& c) { c.updateQuantity(QStringLiteral("x"), 3); }, 0 },
            { "pricing",
                [](Cart& c) {
                    // A pricing change with 7.0 in the first field and the other fields left
                    // empty.
                    c.setItemPricing(kA, CartLinePricing { 7.0, {}, {} });
                },
                1 },
            { "item discount", [](Cart& c) { c.updateItemDiscount(kA, 1); }, 1 },
            { "line percent", [](Cart& c) { c.applyDiscount(kA, QStringLiteral("percent"), 5); }, 1 },
            { "cart discount", [](Cart& c) { c.setCartDiscount(2); }, 1 },
            { "cart percent", [](Cart& c) { c.applyDiscount(std::nullopt, QStringLiteral("percent"), 5); }, 1 },
            { "customer", [](Cart& c) { c.setSelectedCustomer(QStringLiteral("c1")); }, 1 },
            { "payment", [](Cart& c) { c.setPaymentMethod(QStringLiteral("DEBT")); }, 1 },
            { "unknown payment", [](Cart& c) { c.setPaymentMethod(QStringLiteral("CHEQUE")); }, 0 },
            { "notes", [](Cart& c) { c.setNotes(QStringLiteral("livraison")); }, 1 },
            { "tax", [](Cart& c) { c.setTaxPercent(9); }, 1 },
            { "replace", [](Cart& c) { c.replaceItems({ line(kA, 1) }); }, 1 },
            { "remove", [](Cart& c) { c.removeFromCart(kA); }, 1 },
            { "remove unknown", [](Cart& c) { c.removeFromCart(kA); }, 0 },
            { "clear", [](Cart& c) { c.clearCart(); }, 1 },
        };
        // The cart starts with one kA line, so the steps that address kA have a line to work on.
        Cart cart;
        cart.addToCart(line(kA, 5));
        QSignalSpy spy(&cart, &Cart::changed);
        for (const Step& step : steps) {
            // Clearing the spy before each step makes the count that step's own.
            spy.clear();
            step.run(cart);
            QVERIFY2(spy.count() == step.expected,
                qPrintable(QStringLiteral("%1: %2 signals").arg(QLatin1String(step.name)).arg(spy.count())));
        }
    }

    // 10 % of 2 × 100 gives a cart discount of 20. clearCart must reset the items, the cart
    // discount with its mode, value and reason, the customer and the notes, and bring the payment
    // method back to CASH.
    void clearResetsEveryField()
    {
        Cart cart;
        cart.setTaxPercent(19);
        cart.addToCart(line(kA, 100), 2);
        cart.applyDiscount(std::nullopt, QStringLiteral("percent"), 10, QStringLiteral("fidèle"));
        cart.setSelectedCustomer(QStringLiteral("c1"));
        cart.setPaymentMethod(QStringLiteral("CARD"));
        cart.setNotes(QStringLiteral("à livrer"));
        QCOMPARE(cart.state().cartDiscount, 20.0);

        cart.clearCart();
        const CartState& state = cart.state();
        QVERIFY(state.items.isEmpty());
        QCOMPARE(state.cartDiscount, 0.0);
        QVERIFY(!state.discountMode);
        QVERIFY(!state.discountValue);
        QVERIFY(!state.discountReason);
        QVERIFY(!state.selectedCustomerId);
        QCOMPARE(state.paymentMethod, QStringLiteral("CASH"));
        QVERIFY(state.notes.isEmpty());
        QCOMPARE(cart.getTotal(), 0.0);
        QCOMPARE(cart.getItemCount(), 0.0);
    }

    // toJson and fromJson must round-trip every field, including customer prices, the discount
    // mode, value and reason, and the price revision. Even the stale itemDiscount survives the
    // round trip, and is replaced only when replaceItems recomputes the line.
    void linesSurviveJsonAndAreRecomputed()
    {
        CartLine full = line(kA, 40, { { 3, 100 } });
        full.customerPrices.insert(QStringLiteral("c1"), 38);
        full.quantity = 7;
        full.manualDiscount = 4;
        full.discountMode = QStringLiteral("percent");
        full.discountValue = 10;
        full.discountReason = QStringLiteral("abîmé");
        full.itemDiscount = 999; // stale: recomputed when put back

        const CartLine back = CartLine::fromJson(full.toJson());
        QCOMPARE(back.toJson(), full.toJson());
        QCOMPARE(back.customerPrices.value(QStringLiteral("c1")), 38.0);
        QCOMPARE(*back.priceRevision, 3);

        CartLine bare = line(kB, 10);
        bare.originalPrice.reset();
        bare.priceRevision.reset();
        const QJsonObject bareJson = bare.toJson();
        // Unset optional fields are left out of the JSON, and reading such an object back leaves
        // them unset.
        QVERIFY(!bareJson.contains(QStringLiteral("originalPrice")));
        QVERIFY(!bareJson.contains(QStringLiteral("discountMode")));
        const CartLine bareBack = CartLine::fromJson(bareJson);
        QVERIFY(!bareBack.originalPrice && !bareBack.priceRevision && !bareBack.discountValue);

        Cart cart;
        // replaceItems keeps the given order, unlike addToCart, so kB stays second.
        cart.replaceItems({ back, bareBack });
        // The percent mode decides the manual part: the offer's 40 plus 10 % of the remaining 240
        // gives 64, so neither the stored 999 nor the manual 4 counts. The subtotal is then 216 +
        // 10 = 226.
        QCOMPARE(cart.state().items.at(0).itemDiscount, 64.0);
        QCOMPARE(cart.state().items.at(1).productId, kB);
        QCOMPARE(cart.getSubtotal(), 226.0);
    }

    // saleInputFromCart copies the payment method, the cart discount and the given tax percent,
    // with 150 clamped to 100. It leaves out customer_id and notes while they are unset. Items
    // follow the cart order, newest first.
    void saleInput()
    {
        Cart cart;
        cart.addToCart(line(kA, 40, { { 3, 100 } }), 7);
        CartLine unknownOrigin = line(kB, 12.5);
        unknownOrigin.originalPrice.reset();
        unknownOrigin.priceRevision.reset();
        cart.addToCart(unknownOrigin, 2);
        cart.setCartDiscount(5);

        QJsonObject input = saleInputFromCart(cart.state(), 150);
        QCOMPARE(input.value(QStringLiteral("payment_method")).toString(), QStringLiteral("CASH"));
        QCOMPARE(input.value(QStringLiteral("cart_discount")).toDouble(), 5.0);
        QCOMPARE(input.value(QStringLiteral("tax_percent")).toDouble(), 100.0);
        QVERIFY(!input.contains(QStringLiteral("customer_id")));
        QVERIFY(!input.contains(QStringLiteral("notes")));

        const QJsonArray items = input.value(QStringLiteral("items")).toArray();
        QCOMPARE(items.size(), 2);
        const QJsonObject plain = items.at(0).toObject();
        QCOMPARE(plain.value(QStringLiteral("product_id")).toString(), kB);
        // A line without an original price or revision still carries both keys, each set to JSON
        // null.
        QVERIFY(plain.value(QStringLiteral("original_unit_price")).isNull());
        QVERIFY(plain.value(QStringLiteral("product_price_revision")).isNull());
        const QJsonObject offered = items.at(1).toObject();
        // The offered line must equal this object exactly, so it carries no other keys. It sends
        // quantity 7, price 40, cost 20, and an offer discount of 40 that is also its whole item
        // discount.
        const QJsonObject expected { { QStringLiteral("product_id"), kA }, { QStringLiteral("quantity"), 7 },
            { QStringLiteral("selling_price"), 40 }, { QStringLiteral("cost_price"), 20 },
            { QStringLiteral("item_discount"), 40 }, { QStringLiteral("offer_discount"), 40 },
            { QStringLiteral("original_unit_price"), 40 }, { QStringLiteral("product_price_revision"), 3 } };
        QCOMPARE(offered, expected);

        cart.setSelectedCustomer(QStringLiteral("c9"));
        cart.setPaymentMethod(QStringLiteral("DEBT"));
        cart.setNotes(QStringLiteral("payé demain"));
        // Once set, the customer, payment method and notes appear in the input, and a tax percent
        // within range passes through unchanged.
        input = saleInputFromCart(cart.state(), 19);
        QCOMPARE(input.value(QStringLiteral("customer_id")).toString(), QStringLiteral("c9"));
        QCOMPARE(input.value(QStringLiteral("payment_method")).toString(), QStringLiteral("DEBT"));
        QCOMPARE(input.value(QStringLiteral("notes")).toString(), QStringLiteral("payé demain"));
        QCOMPARE(input.value(QStringLiteral("tax_percent")).toDouble(), 19.0);
    }
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestCart)
#include "tst_cart.moc"
