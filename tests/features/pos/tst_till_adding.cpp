/*
 * Tests how the till adds products to a cart, along with the helpers for tile colours, unit names,
 * quantity units and what Enter in the search field does. Products are JSON records built with
 * defaults, and extra fields replace or add keys. Pricing rules are stored as compact JSON text,
 * as the rules helper builds them. A fresh cart and the French language are set before every test,
 * so no cart contents carry over. The add outcomes show how the stock, weighed units and
 * packagings decide between adding at once and asking for a quantity or confirmation first.
 */
#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/pos/services/QuantityUnits.h"
#include "features/pos/services/SearchEnterDecision.h"
#include "features/pos/services/TileColor.h"
#include "features/pos/services/TillProductAdder.h"
#include "features/pos/services/UnitDisplay.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// Defaults are a stock, a price, a cost at half the price and the unit "piece". Keys in `extra`
// are inserted after, so they override any default with the same name.
QJsonObject product(const QString& id, double price, double stock, const QJsonObject& extra = {})
{
    QJsonObject record { { QStringLiteral("id"), id }, { QStringLiteral("name"), QStringLiteral("Produit ") + id },
        { QStringLiteral("selling_price"), price }, { QStringLiteral("cost_price"), price / 2 },
        { QStringLiteral("stock_quantity"), stock }, { QStringLiteral("price_revision"), 1 },
        { QStringLiteral("unit"), QStringLiteral("piece") } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        record.insert(it.key(), it.value());
    return record;
}

// Pricing rules are kept in the record as a compact JSON string, not as a nested object, so every
// rules value goes through this conversion.
QString rules(const QJsonObject& document)
{
    return QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact));
}

// A single packaging of 12 base units sold for 500, with offers and customer prices empty and the
// rules flag disabled. At the base price of 50, a carton costs less than 12 × 50 = 600.
const QJsonObject cartonOf12 { { QStringLiteral("pricing_rules"),
    rules({ { QStringLiteral("enabled"), false }, { QStringLiteral("offers"), QJsonArray() },
        { QStringLiteral("packages"),
            QJsonArray { QJsonObject { { QStringLiteral("name"), QStringLiteral("carton") },
                { QStringLiteral("factor"), 12 }, { QStringLiteral("price"), 500 } } } },
        { QStringLiteral("customerPrices"), QJsonObject() } }) } };

} // namespace

class TillAddingTest : public QObject
{
    Q_OBJECT

private slots:
    // init runs before each test, so every test starts with an empty cart.
    void init()
    {
        setTranslationLanguage(QStringLiteral("fr"));
        m_cart = std::make_unique<Cart>();
    }

    // The expected indices pin the colour for each name, including an Arabic name and the empty
    // name, which maps to 0. Any change to the hash shows up here.
    void tileColourFollowsTheNameHash_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::newRow("short") << QStringLiteral("abc") << 2;
        QTest::newRow("wraps past 32 bits") << QStringLiteral("Lait Candia 1L") << 7;
        QTest::newRow("arabic") << QStringLiteral("حليب") << 5;
        QTest::newRow("empty") << QString() << 0;
    }
    void tileColourFollowsTheNameHash()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QCOMPARE(tileColorIndex(name), index);
    }

    // Unit names are trimmed and matched regardless of case (" KG " gives the kilogram label). A
    // unit without a translation, such as "sachet", is shown as it is.
    void unitNamesAreShownTranslated()
    {
        QCOMPARE(unitDisplayName(QStringLiteral(" KG ")), t(QStringLiteral("weight.kg")));
        QCOMPARE(unitDisplayName(QStringLiteral("حبة")), t(QStringLiteral("message180")));
        QCOMPARE(unitDisplayName(QStringLiteral("sachet")), QStringLiteral("sachet"));
    }

    void addingFollowsStockAndUnits()
    {
        // Group quantity when none is given.
        const QJsonObject group = product(QStringLiteral("g"), 10, 100,
            { { QStringLiteral("pricing_rules"),
                rules({ { QStringLiteral("group"),
                    QJsonObject { { QStringLiteral("quantity"), 6 }, { QStringLiteral("cost"), 30 },
                        { QStringLiteral("price"), 60 } } } }) } });
        // With no quantity given, a product whose rules set a group quantity of 6 is added 6 at a
        // time.
        QCOMPARE(addProductToCart(*m_cart, group).outcome, TillAddResult::Outcome::Added);
        QCOMPARE(m_cart->state().items.first().quantity, 6.0);

        // Out of stock adds nothing; a weighed product asks for its quantity first.
        QCOMPARE(
            addProductToCart(*m_cart, product(QStringLiteral("o"), 10, 0)).outcome, TillAddResult::Outcome::OutOfStock);
        // A product sold by the kg is not added; the till must ask for a weight first.
        QCOMPARE(addProductToCart(*m_cart,
                     product(QStringLiteral("w"), 300, 5, { { QStringLiteral("unit"), QStringLiteral("kg") } }))
                     .outcome,
            TillAddResult::Outcome::NeedsQuantity);
        // A product with a packaging also asks for a quantity, since the unit to sell is still to
        // be chosen.
        QCOMPARE(addProductToCart(*m_cart, product(QStringLiteral("c"), 50, 100, cartonOf12)).outcome,
            TillAddResult::Outcome::NeedsQuantity);
        // Only the group product went in: the out-of-stock, weighed and packaged products left the
        // cart unchanged.
        QCOMPARE(m_cart->state().items.size(), 1);
    }

    // With a stock of 2, adding 2 succeeds. Adding one more would go beyond the stock, so it
    // returns Oversell and leaves the quantity at 2.
    void goingBeyondTheStockAsksFirst()
    {
        const QJsonObject two = product(QStringLiteral("two"), 100, 2);
        QCOMPARE(addProductToCart(*m_cart, two, { 2.0 }).outcome, TillAddResult::Outcome::Added);
        const TillAddResult more = addProductToCart(*m_cart, two);
        QCOMPARE(more.outcome, TillAddResult::Outcome::Oversell);
        QCOMPARE(m_cart->state().items.first().quantity, 2.0);
        // Replacing with what is in stock is fine; the cashier may still accept the oversell.
        QCOMPARE(addProductToCart(*m_cart, two, { 1.0, true }).outcome, TillAddResult::Outcome::Added);
        // The option pair {1.0, true} sets the line to 1, replacing the 2 rather than adding to
        // it. That is within stock, so it is Added.
        QCOMPARE(m_cart->state().items.first().quantity, 1.0);
        // putProductInCart puts the product in directly, without the stock check. The quantity
        // carried by the Oversell result plus 2 leaves the line at 4, above the stock of 2.
        putProductInCart(*m_cart, two, more.quantity + 2, false);
        QCOMPARE(m_cart->state().items.first().quantity, 4.0);
    }

    // A kg product offers the choices kg and g. 250 g becomes 0.25 kg in base units and costs 1200
    // × 0.25 = 300.
    void weighedQuantityEntersInKilograms()
    {
        const QJsonObject cheese
            = product(QStringLiteral("w"), 1200, 10, { { QStringLiteral("unit"), QStringLiteral("kg") } });
        const QuantityUnits units(cheese);
        QCOMPARE(units.defaultKey(), QStringLiteral("kg"));
        QCOMPARE(units.choices().size(), 2);
        const std::optional<double> base = units.baseQuantity(QStringLiteral("g"), 250);
        QVERIFY(base);
        QCOMPARE(*base, 0.25);
        QCOMPARE(units.price(QStringLiteral("g"), 250), std::optional<double>(300));
        // productFor gives the product as sold in grams, and the base quantity of 0.25 is what
        // reaches the cart.
        QCOMPARE(addProductToCart(*m_cart, units.productFor(QStringLiteral("g")), { *base }).outcome,
            TillAddResult::Outcome::Added);
        QCOMPARE(m_cart->state().items.first().quantity, 0.25);
        // An entry of 100001 kg gets no price, so too large a quantity is refused before it can be
        // added.
        QCOMPARE(units.price(QStringLiteral("kg"), 100001), std::nullopt);
    }

    // Packagings come after the base unit in the choices, keyed "pack:" plus their index. Two
    // cartons are 24 base units.
    void packagingsAreChargedTheirOwnPrice()
    {
        const QJsonObject water = product(QStringLiteral("c"), 50, 1000, cartonOf12);
        const QuantityUnits units(water);
        QCOMPARE(units.choices().last().key, QStringLiteral("pack:0"));
        QCOMPARE(units.baseQuantity(QStringLiteral("pack:0"), 2), std::optional<double>(24));
        // Two cartons are charged 2 × 500 = 1000, the packaging price, not 24 × 50 = 1200.
        QCOMPARE(units.price(QStringLiteral("pack:0"), 2), std::optional<double>(1000));
        QCOMPARE(addProductToCart(*m_cart, units.productFor(QStringLiteral("pack:0")), { 24.0 }).outcome,
            TillAddResult::Outcome::Added);
        QCOMPARE(m_cart->state().items.first().quantity, 24.0);
        // The cart total is also 1000, so the cart keeps the packaging price on the line of 24.
        QCOMPARE(m_cart->getTotal(), 1000.0);
    }

    // Covers each Enter action: a barcode match, a blank query, a single result, finishing the
    // sale, forgetting a repeat, several results and no result.
    void enterInTheSearchField()
    {
        const QJsonObject milk
            = product(QStringLiteral("m"), 100, 10, { { QStringLiteral("barcode"), QStringLiteral("613ABC") } });
        const QJsonObject bread = product(QStringLiteral("b"), 20, 10);
        const QJsonArray loaded { milk, bread };
        using Action = SearchEnterDecision::Action;

        // "613abc" finds the barcode "613ABC", so barcodes match regardless of case, and the
        // matching product is returned with the action.
        auto byCode = SearchEnterDecision::decide(QStringLiteral("613abc"), loaded, {}, {}, false, false);
        QCOMPARE(byCode.action, Action::AddByBarcode);
        QCOMPARE(byCode.product.value(QStringLiteral("id")).toString(), QStringLiteral("m"));

        // A query of only spaces does nothing, even though there are results and the fifth flag is
        // true.
        QCOMPARE(
            SearchEnterDecision::decide(QStringLiteral("  "), loaded, loaded, {}, true, false).action, Action::Nothing);
        QCOMPARE(SearchEnterDecision::decide(QStringLiteral("pain"), loaded, { bread }, {}, false, false).action,
            Action::AddSingleResult);
        // The same single result with "pain" given as the fourth argument and the fifth flag true
        // completes the sale instead of adding the bread again.
        QCOMPARE(
            SearchEnterDecision::decide(QStringLiteral("pain"), loaded, { bread }, QStringLiteral("pain"), true, false)
                .action,
            Action::CompleteSale);
        // When the sixth flag is also true, the repeat is forgotten rather than completing the
        // sale.
        QCOMPARE(
            SearchEnterDecision::decide(QStringLiteral("pain"), loaded, { bread }, QStringLiteral("pain"), true, true)
                .action,
            Action::ForgetRepeat);
        // Two results with no barcode match are Ambiguous, and no results at all is NoMatch.
        QCOMPARE(SearchEnterDecision::decide(QStringLiteral("p"), loaded, loaded, {}, false, false).action,
            Action::Ambiguous);
        QCOMPARE(
            SearchEnterDecision::decide(QStringLiteral("zz"), loaded, {}, {}, false, false).action, Action::NoMatch);
    }

private:
    // Recreated in init, so each test gets its own empty cart.
    std::unique_ptr<Cart> m_cart;
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TillAddingTest)
#include "tst_till_adding.moc"
