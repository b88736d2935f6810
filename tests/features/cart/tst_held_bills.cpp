/*
 * Tests for holding carts as named bills and resuming them, for the store that keeps those bills
 * in local storage, and for the bill search filter and held bill total. Each test gets a fresh
 * data directory and LocalStore from init, with French texts so the generated bill name reads
 * "Facture 10:42". The tests treat store loading and writing as asynchronous, waiting with QTRY_
 * macros or idle() before reading bills() or the storage.
 */
#include "app/Clock.h"
#include "app/DateFormat.h"
#include "app/JsonText.h"
#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/cart/services/HeldBillsFilter.h"
#include "features/cart/services/HeldBillsStore.h"
#include "store/LocalStore.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds a line whose cost is half the price, whose original price is 5 above it and whose
// revision is 2, so a resumed line can be checked for keeping each of these distinct values. The
// quantity comes from the addToCart call.
CartLine productLine(const QString& id, double price)
{
    CartLine line;
    line.productId = id;
    line.productName = QStringLiteral("Produit ") + id;
    line.unit = QStringLiteral("piece");
    line.baseUnitPrice = price;
    line.sellingPrice = price;
    line.costPrice = price / 2;
    line.originalPrice = price + 5;
    line.priceRevision = 2;
    return line;
}

// The per-line values a held and resumed cart must reproduce. The defaulted == operator lets two
// whole lists be compared at once.
struct LineFigures
{
    QString productId;
    double quantity;
    double sellingPrice;
    double itemDiscount;
    double costPrice;
    std::optional<double> originalPrice;
    std::optional<int> priceRevision;
    bool operator==(const LineFigures&) const = default;
};

QList<LineFigures> figuresOf(const Cart& cart)
{
    QList<LineFigures> figures;
    for (const CartLine& line : cart.state().items)
        figures.append({ line.productId, line.quantity, line.sellingPrice, line.itemDiscount, line.costPrice,
            line.originalPrice, line.priceRevision });
    return figures;
}

// Builds a stored bill with an empty item list and no cart discount. selectedCustomerId is added
// only when a customer value is passed, so the default Undefined gives a bill with no customer
// key.
QJsonObject bill(const QString& name, const QJsonValue& customerId = QJsonValue::Undefined, const QString& notes = {})
{
    QJsonObject made { { QStringLiteral("name"), name }, { QStringLiteral("notes"), notes },
        { QStringLiteral("items"), QJsonArray() }, { QStringLiteral("cartDiscount"), 0 } };
    if (!customerId.isUndefined())
        made.insert(QStringLiteral("selectedCustomerId"), customerId);
    return made;
}

// A stored line holding just a price, a quantity and a line discount, which is enough for the
// totals below: 40 × 7 − 40 plus 12.5 × 2 gives 265.
QJsonObject storedLine(double price, double quantity, double discount)
{
    return { { QStringLiteral("sellingPrice"), price }, { QStringLiteral("quantity"), quantity },
        { QStringLiteral("itemDiscount"), discount } };
}

} // namespace

class TestHeldBills : public QObject
{
    Q_OBJECT

private slots:
    // Fresh storage for each test keeps one test's bills out of the next. French is set because
    // the expected bill name is French.
    void init()
    {
        m_dir = std::make_unique<TestDataDir>();
        m_store = std::make_unique<LocalStore>(m_dir->databasePath());
        Translator::setLanguage(Language::French);
    }

    // The store is released before the directory that holds its database, and Clock::reset undoes
    // any fixed time.
    void cleanup()
    {
        m_store.reset();
        m_dir.reset();
        Clock::reset();
    }

    // The subtotal adds 7 at 40 with 3 for 100 (240), 2 at the c-ali price of 70 (140), and 4 ×
    // 12.5 = 50 less 10 % (45). Holding empties the cart and clears the customer. The stored total
    // is the subtotal less the cart discount of 15.
    void heldCartComesBackWithTheTotalsItHad()
    {
        Cart cart;
        CartLine offered = productLine(QStringLiteral("offer"), 40);
        offered.quantityOffers = { { 3, 100 } }; // 7 for 240 instead of 280
        cart.addToCart(offered, 7);
        CartLine special = productLine(QStringLiteral("special"), 80);
        special.customerPrices.insert(QStringLiteral("c-ali"), 70);
        cart.addToCart(special, 2);
        cart.addToCart(productLine(QStringLiteral("percent"), 12.5), 4);
        cart.applyDiscount(QStringLiteral("percent"), QStringLiteral("percent"), 10);
        cart.setSelectedCustomer(QStringLiteral("c-ali"));
        cart.setPaymentMethod(QStringLiteral("DEBT"));
        cart.setNotes(QStringLiteral("livrer demain"));
        cart.setCartDiscount(15);

        const QList<LineFigures> before = figuresOf(cart);
        const double subtotal = cart.getSubtotal();
        const double total = cart.getTotal();
        QCOMPARE(subtotal, 240.0 + 140.0 + 45.0);

        HeldBillsStore held(m_store->storage());
        QTRY_VERIFY(held.isLoaded());
        // Fixing the clock makes the generated bill name predictable.
        Clock::setFixed(QDateTime(QDate(2024, 5, 2), QTime(10, 42)).toMSecsSinceEpoch());
        const std::optional<QString> id = held.holdCurrentCart(cart);
        QVERIFY(id);
        QVERIFY(cart.state().items.isEmpty());
        QVERIFY(!cart.state().selectedCustomerId);
        QTRY_COMPARE(held.bills().size(), 1);
        const QJsonObject stored = held.bills().at(0).toObject();
        QCOMPARE(stored.value(QStringLiteral("name")).toString(), QStringLiteral("Facture 10:42"));
        QCOMPARE(stored.value(QStringLiteral("cartDiscount")).toDouble(), 15.0);
        QCOMPARE(heldBillTotal(stored), subtotal - 15);

        // The cashier serves someone else meanwhile.
        cart.addToCart(productLine(QStringLiteral("other"), 3));
        // Resuming replaces the other line rather than merging with it, since the figures must
        // equal those that were held.
        QVERIFY(held.resumeBill(*id, cart));

        QCOMPARE(figuresOf(cart), before);
        QCOMPARE(cart.getSubtotal(), subtotal);
        QCOMPARE(cart.state().cartDiscount, 15.0);
        QCOMPARE(cart.getTotal(), total);
        QCOMPARE(cart.state().selectedCustomerId, std::optional<QString>(QStringLiteral("c-ali")));
        QCOMPARE(cart.state().paymentMethod, QStringLiteral("DEBT"));
        QCOMPARE(cart.state().notes, QStringLiteral("livrer demain"));
        // Offers and customer prices do not come back: their effect is in the line discount and price.
        for (const CartLine& line : cart.state().items) {
            QVERIFY(line.quantityOffers.isEmpty());
            QVERIFY(line.customerPrices.isEmpty());
        }
        // A resumed bill leaves the store, so a second resume with the same id fails.
        QTRY_VERIFY(held.bills().isEmpty());
        QVERIFY(!held.resumeBill(*id, cart));
    }

    // Holding an empty cart returns no id. Waiting for idle() ensures no pending write could still
    // emit changed or add a bill.
    void emptyCartHoldsNothing()
    {
        Cart cart;
        HeldBillsStore held(m_store->storage());
        QTRY_VERIFY(held.isLoaded());
        QSignalSpy changes(&held, &HeldBillsStore::changed);
        QVERIFY(!held.holdCurrentCart(cart));
        QTRY_VERIFY(held.idle().isFinished());
        QCOMPARE(changes.size(), 0);
        QVERIFY(held.bills().isEmpty());
    }

    // Each id must be 13 digits, a dash and six lower-case letters or digits. The stored document
    // wraps the bills in state next to version 0. A new store reading it lists the bills newest
    // first and keeps the removal, and clearBills is persisted as well.
    void billsSurviveANewStore()
    {
        QStringList ids;
        {
            HeldBillsStore held(m_store->storage());
            ids << held.holdBill(bill(QStringLiteral("first")));
            ids << held.holdBill(bill(QStringLiteral("second")));
            ids << held.holdBill(bill(QStringLiteral("third")));
            held.removeBill(ids.at(1));
            QTRY_COMPARE(held.bills().size(), 2);
        }
        for (const QString& id : ids)
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d{13}-[0-9a-z]{6}$")).match(id).hasMatch(), qPrintable(id));

        const QJsonValue document = parseJsonText(*m_store->storage().getItem(HeldBillsStore::storageKey));
        QCOMPARE(document[QStringLiteral("version")], QJsonValue(0));
        QCOMPARE(document[QStringLiteral("state")][QStringLiteral("bills")].toArray().size(), 2);

        HeldBillsStore reopened(m_store->storage());
        QTRY_VERIFY(reopened.isLoaded());
        QCOMPARE(reopened.bills().size(), 2);
        QCOMPARE(reopened.bills().at(0).toObject().value(QStringLiteral("id")).toString(), ids.at(2)); // newest first
        QCOMPARE(reopened.bills().at(1).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("first"));
        QVERIFY(reopened.bills().at(1).toObject().value(QStringLiteral("created_at")).isDouble());

        reopened.clearBills();
        QTRY_VERIFY(reopened.bills().isEmpty());
        HeldBillsStore cleared(m_store->storage());
        QTRY_VERIFY(cleared.isLoaded());
        QVERIFY(cleared.bills().isEmpty());
    }

    void unreadableStorageStartsEmpty_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warns");
        QTest::newRow("not json") << QStringLiteral("{\"state\": {\"bills\": [") << true;
        QTest::newRow("no state") << QStringLiteral("{\"version\":0}") << false;
        QTest::newRow("bills not a list") << QStringLiteral("{\"state\":{\"bills\":7},\"version\":0}") << false;
    }

    // Text that is not JSON logs a warning starting "Error loading held bills:", while valid JSON
    // of the wrong shape is dropped silently. In every case the store starts empty and can still
    // hold new bills.
    void unreadableStorageStartsEmpty()
    {
        QFETCH(QString, text);
        QFETCH(bool, warns);
        m_store->storage().setItem(HeldBillsStore::storageKey, text);
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error loading held bills:")));
        HeldBillsStore held(m_store->storage());
        QTRY_VERIFY(held.isLoaded());
        QVERIFY(held.bills().isEmpty());

        held.holdBill(bill(QStringLiteral("new")));
        QTRY_COMPARE(held.bills().size(), 1);
    }

    // A bare number or #n selects by bill number only, so " 2 " does not match names that contain
    // a 2. Words must all match, in any order and case, against the display name, the bill's own
    // name or its notes.
    void searchFindsBillsByNumberOrWords_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("empty keeps all") << QStringLiteral("  ") << QList<int> { 1, 2, 3, 4 };
        QTest::newRow("#n") << QStringLiteral("#2") << QList<int> { 2 };
        QTest::newRow("n, not the 2 inside names") << QStringLiteral(" 2 ") << QList<int> { 2 };
        QTest::newRow("number out of range") << QStringLiteral("#9") << QList<int> {};
        QTest::newRow("customer and own name") << QStringLiteral("ali facture") << QList<int> { 2 };
        QTest::newRow("words in any order and case") << QStringLiteral("10:42 ALI") << QList<int> { 2 };
        QTest::newRow("every word must match") << QStringLiteral("ali 12:00") << QList<int> {};
        QTest::newRow("notes") << QStringLiteral("livraison") << QList<int> { 3 };
        QTest::newRow("gone customer shows own name") << QStringLiteral("facture 12") << QList<int> { 3, 4 };
    }

    // Bill numbers are 1-based positions in the input list, and each result must carry the bill at
    // that position. The display name is the customer's name when known and the bill's own name
    // otherwise, so bill 3, whose customer is missing from the map, is found as "Facture 12:00".
    void searchFindsBillsByNumberOrWords()
    {
        QFETCH(QString, query);
        QFETCH(QList<int>, numbers);
        const QJsonArray bills { bill(QStringLiteral("Facture 09:15"), QStringLiteral("c-sara")),
            bill(QStringLiteral("Facture 10:42"), QStringLiteral("c-ali")),
            bill(QStringLiteral("Facture 12:00"), QStringLiteral("c-gone"), QStringLiteral("Livraison samedi")),
            bill(QStringLiteral("Facture 12:30")) };
        const QHash<QString, QString> customers { { QStringLiteral("c-ali"), QStringLiteral("Ali") },
            { QStringLiteral("c-sara"), QStringLiteral("Sara") } };
        const auto displayName = [&customers](const QJsonObject& held) {
            const QString customerId = held.value(QStringLiteral("selectedCustomerId")).toString();
            return customers.value(customerId, held.value(QStringLiteral("name")).toString());
        };

        QList<int> found;
        for (const NumberedHeldBill& entry : filterHeldBills(bills, query, displayName)) {
            QCOMPARE(entry.bill, bills.at(entry.number - 1).toObject());
            found.append(entry.number);
        }
        QCOMPARE(found, numbers);
    }

    // heldBillTotal sums price × quantity less each line discount, then subtracts the cart
    // discount and stops at 0. So 265 − 65 = 200, while 300 would go below zero and gives 0.
    void totalIsNeverBelowZero_data()
    {
        QTest::addColumn<QJsonArray>("lines");
        QTest::addColumn<double>("cartDiscount");
        QTest::addColumn<double>("total");
        const QJsonArray lines { storedLine(40, 7, 40), storedLine(12.5, 2, 0) };
        QTest::newRow("lines less their discounts") << lines << 0.0 << 265.0;
        QTest::newRow("less the cart discount") << lines << 65.0 << 200.0;
        QTest::newRow("discount above the lines") << lines << 300.0 << 0.0;
        QTest::newRow("no lines") << QJsonArray() << 0.0 << 0.0;
    }

    void totalIsNeverBelowZero()
    {
        QFETCH(QJsonArray, lines);
        QFETCH(double, cartDiscount);
        QFETCH(double, total);
        QCOMPARE(
            heldBillTotal({ { QStringLiteral("items"), lines }, { QStringLiteral("cartDiscount"), cartDiscount } }),
            total);
    }

private:
    // Recreated in init and released in cleanup; m_store opens the database path inside m_dir.
    std::unique_ptr<TestDataDir> m_dir;
    std::unique_ptr<LocalStore> m_store;
};

QTEST_MAIN(TestHeldBills)
#include "tst_held_bills.moc"
