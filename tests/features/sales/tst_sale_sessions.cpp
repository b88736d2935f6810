/*
 * Tests SaleSessionsRepository directly against a local store, together with the helpers
 * buildSessionItems, dehydrateSession and shouldRestoreDraft. Before each test, init builds a new
 * data directory, context and repository, stores three sales that sessions can be closed by, and
 * fixes the clock so timestamps can be compared exactly. cleanup tears these down in reverse order
 * and resets the clock. A session is a JSON object with a state, a revision and lines. The tests
 * pin down how the revision counts writes, which fields a save keeps, how ended sessions ignore
 * saves and how incomplete stored records read back.
 */
#include "app/Clock.h"
#include "features/cart/services/Cart.h"
#include "features/sales/services/SaleSessionHelpers.h"
#include "features/sales/services/SaleSessionsRepository.h"
#include "settings/DeviceIdentity.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"
#include "wiring/BusinessContext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

namespace {

const QString kId = QStringLiteral("id");
const QString kState = QStringLiteral("state");
const QString kRevision = QStringLiteral("revision");
const QString kItems = QStringLiteral("items");

// One stored session line: 2 units at 50 with cost 30, and null original price and price revision.
QJsonArray oneLine(const QString& productId = QStringLiteral("p1"))
{
    return { QJsonObject { { QStringLiteral("product_id"), productId }, { QStringLiteral("product_name"), productId },
        { QStringLiteral("quantity"), 2 }, { QStringLiteral("unit_price"), 50 },
        { QStringLiteral("original_unit_price"), QJsonValue::Null }, { QStringLiteral("cost_price"), 30 },
        { QStringLiteral("item_discount"), 0 }, { QStringLiteral("price_revision"), QJsonValue::Null } } };
}

// Like a cart line from the till, but with an explicit quantity.
CartLine cartLine(const QString& id, double price, double quantity)
{
    CartLine line;
    line.productId = id;
    line.productName = QStringLiteral("Produit ") + id;
    line.unit = QStringLiteral("piece");
    line.baseUnitPrice = price;
    line.sellingPrice = price;
    line.costPrice = price / 2;
    line.quantity = quantity;
    return line;
}

} // namespace

class TestSaleSessions : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<TestDataDir>();
        m_context = std::make_unique<BusinessContext>(m_dir->path());
        // The repository gets the device identity, whose id each created session carries as
        // owner_device_id.
        m_sessions = std::make_unique<SaleSessionsRepository>(m_context->store(), m_context->deviceIdentity());
        // The sales that the sessions below are closed by.
        QJsonArray sales;
        // Sale s is the one the open-session test closes by.
        for (const char* id : { "sale-1", "sale-2", "s" })
            sales.append(QJsonObject {
                { kId, QLatin1String(id) }, { QStringLiteral("payment_method"), QStringLiteral("CARD") } });
        m_context->store().webSave(WebKeys::sales, sales);
        // Every timestamp written before a test changes the clock is 1,000,000.
        Clock::setFixed(1'000'000);
    }

    void cleanup()
    {
        // Destroyed in reverse order of construction, because the repository was built from the
        // context's store and identity, which live in the directory.
        m_sessions.reset();
        m_context.reset();
        m_dir.reset();
        Clock::reset();
    }

    void createdSessionIsOpenEmptyAndFirst()
    {
        // Created first, so the check below can show that the newest session is stored at index 0.
        const QJsonObject older = m_sessions->createSession();
        const QJsonObject created = m_sessions->createSession({ { QStringLiteral("customer_id"), QStringLiteral("c1") },
            { QStringLiteral("payment_method"), QStringLiteral("DEBT") }, { QStringLiteral("notes"), QString() } });

        QCOMPARE(created.value(kState).toString(), QStringLiteral("open"));
        // A new session starts at revision 0, with no lines and no cart discount.
        QCOMPARE(created.value(kRevision).toInt(-1), 0);
        QCOMPARE(created.value(QStringLiteral("cart_discount")).toDouble(-1), 0.0);
        QCOMPARE(created.value(kItems).toArray().size(), 0);
        QCOMPARE(
            created.value(QStringLiteral("owner_device_id")).toString(), m_context->deviceIdentity().getDeviceId());
        QCOMPARE(created.value(QStringLiteral("customer_id")).toString(), QStringLiteral("c1"));
        // A notes field given as an empty string is kept, while label, never given, stays absent.
        QVERIFY(created.contains(QStringLiteral("notes")));
        QVERIFY(!created.contains(QStringLiteral("label")));
        // Fields that are not given are left out rather than stored as null.
        QVERIFY(!older.contains(QStringLiteral("customer_id")));
        QCOMPARE(created.value(QStringLiteral("created_at")).toInteger(), 1'000'000);

        const QJsonArray stored = m_context->store().webLoad(WebKeys::saleSessions);
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.at(0).toObject().value(kId), created.value(kId));
    }

    // Each save, close and cancel raises the revision by one: 0, 1, 2 and then 3 here.
    void revisionCountsSavesClosesAndCancels()
    {
        const QString id = m_sessions->createSession().value(kId).toString();
        Clock::setFixed(2'000'000);
        QJsonObject saved = m_sessions->saveSession(id, { { kItems, oneLine() } });
        QCOMPARE(saved.value(kRevision).toInt(), 1);
        QCOMPARE(saved.value(QStringLiteral("updated_at")).toInteger(), 2'000'000);
        saved = m_sessions->saveSession(id, { { QStringLiteral("notes"), QStringLiteral("n") } });
        QCOMPARE(saved.value(kRevision).toInt(), 2);
        QCOMPARE(saved.value(kItems).toArray(), oneLine()); // lines stay when not given

        m_sessions->closeSession(id, QStringLiteral("sale-1"));
        const QJsonObject closed = m_sessions->getSession(id).toObject();
        QCOMPARE(closed.value(kState).toString(), QStringLiteral("closed"));
        QCOMPARE(closed.value(QStringLiteral("sale_id")).toString(), QStringLiteral("sale-1"));
        QCOMPARE(closed.value(kRevision).toInt(), 3);

        const QString other = m_sessions->createSession().value(kId).toString();
        m_sessions->cancelSession(other);
        // Cancelling a new session takes it from revision 0 to 1.
        QCOMPARE(m_sessions->getSession(other).toObject().value(kRevision).toInt(), 1);
        QCOMPARE(m_sessions->getSession(other).toObject().value(kState).toString(), QStringLiteral("cancelled"));

        // Unknown ids are ignored and sessions are never removed.
        m_sessions->closeSession(QStringLiteral("nope"), QStringLiteral("sale-2"));
        m_sessions->cancelSession(QStringLiteral("nope"));
        // Two sessions: the close and cancel on an unknown id created nothing.
        QCOMPARE(m_sessions->listSessions().size(), 2);
    }

    void savingGivenFieldsIncludingEmptyOnes()
    {
        const QString id
            = m_sessions
                  ->createSession({ { QStringLiteral("customer_id"), QStringLiteral("c1") },
                      { QStringLiteral("notes"), QStringLiteral("old") }, { QStringLiteral("cart_discount"), 5 } })
                  .value(kId)
                  .toString();
        // A given null and a given empty string are both applied, and the state can be set to
        // checkout through a save.
        const QJsonObject saved = m_sessions->saveSession(id,
            { { QStringLiteral("customer_id"), QJsonValue::Null }, { QStringLiteral("notes"), QString() },
                { QStringLiteral("state"), QStringLiteral("checkout") } });
        QVERIFY(saved.value(QStringLiteral("customer_id")).isNull());
        // The absent default would show if notes had been dropped instead of emptied.
        QCOMPARE(saved.value(QStringLiteral("notes")).toString(QStringLiteral("absent")), QString());
        QCOMPARE(saved.value(QStringLiteral("cart_discount")).toDouble(), 5.0); // not given: kept
        // A session at checkout still takes saves.
        QCOMPARE(m_sessions->saveSession(id, { { QStringLiteral("cart_discount"), 7 } }).value(kRevision).toInt(), 2);
    }

    void savingAnEndedSessionChangesNothing_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("closed") << true;
        QTest::newRow("cancelled") << false;
    }

    // After a close or a cancel, a save returns the stored session unchanged and writes nothing,
    // whether or not it tries to reopen it.
    void savingAnEndedSessionChangesNothing()
    {
        QFETCH(bool, close);
        const QString id = m_sessions->createSession().value(kId).toString();
        if (close)
            m_sessions->closeSession(id, QStringLiteral("sale-1"));
        else
            m_sessions->cancelSession(id);
        const QJsonArray before = m_context->store().webLoad(WebKeys::saleSessions);

        // A new clock value would show in updated_at if the save had written anything.
        Clock::setFixed(5'000'000);
        const QJsonObject answered = m_sessions->saveSession(id,
            { { kItems, oneLine() }, { kState, QStringLiteral("open") },
                { QStringLiteral("notes"), QStringLiteral("x") } });
        // The only stored session is at index 0.
        QCOMPARE(answered, before.at(0).toObject());
        QCOMPARE(m_context->store().webLoad(WebKeys::saleSessions), before);
    }

    // Saving to an id the store lacks creates a new open session from the given fields, with
    // defaults for the rest.
    void savingAnUnknownIdCreatesASessionWithTheLines()
    {
        const QJsonObject created = m_sessions->saveSession(QStringLiteral("lost"),
            { { kItems, oneLine() }, { QStringLiteral("payment_method"), QStringLiteral("CARD") } });
        QVERIFY(!created.value(kId).toString().isEmpty());
        QCOMPARE(created.value(kState).toString(), QStringLiteral("open"));
        QCOMPARE(created.value(kItems).toArray(), oneLine());
        QCOMPARE(created.value(QStringLiteral("payment_method")).toString(), QStringLiteral("CARD"));
        QCOMPARE(created.value(QStringLiteral("cart_discount")).toDouble(-1), 0.0);
        // The returned session is the same as the one stored.
        QCOMPARE(m_sessions->getSession(created.value(kId).toString()).toObject(), created);
    }

    // The open session is the open one with the latest updated_at: first is saved at 3,000,000,
    // after second was created at 2,000,000, so first wins.
    void openSessionIsTheLatestUpdatedOpenOne()
    {
        QVERIFY(m_sessions->getOpenSession().isNull());
        const QString first = m_sessions->createSession().value(kId).toString();
        Clock::setFixed(2'000'000);
        const QString second = m_sessions->createSession().value(kId).toString();
        Clock::setFixed(3'000'000);
        m_sessions->saveSession(first, { { kItems, oneLine() } }); // updated after the second was made
        QCOMPARE(m_sessions->getOpenSession().toObject().value(kId).toString(), first);

        Clock::setFixed(4'000'000);
        m_sessions->cancelSession(first); // later, but no longer open
        QCOMPARE(m_sessions->getOpenSession().toObject().value(kId).toString(), second);
        m_sessions->closeSession(second, QStringLiteral("s"));
        // With no open session left, the result is null.
        QVERIFY(m_sessions->getOpenSession().isNull());
    }

    // A stored record with only an id, a state and updated_at reads back with revision 0,
    // cart_discount 0 and empty lines on every read path.
    void sessionsReadBackCompleteWhateverWasStored()
    {
        m_context->store().webSave(WebKeys::saleSessions,
            { QJsonObject { { kId, QStringLiteral("bare") }, { kState, QStringLiteral("open") },
                { QStringLiteral("updated_at"), 1 } } });
        for (const QJsonObject& session : { m_sessions->getSession(QStringLiteral("bare")).toObject(),
                 m_sessions->getOpenSession().toObject(), m_sessions->listSessions().at(0).toObject() }) {
            QCOMPARE(session.value(kRevision), QJsonValue(0));
            QCOMPARE(session.value(QStringLiteral("cart_discount")), QJsonValue(0));
            QCOMPARE(session.value(kItems), QJsonValue(QJsonArray()));
        }
        // An unknown id reads as null.
        QVERIFY(m_sessions->getSession(QStringLiteral("missing")).isNull());
        // The filled-in revision 0 is the base for the next save, which gives 1.
        QCOMPARE(m_sessions->saveSession(QStringLiteral("bare"), {}).value(kRevision).toInt(), 1);
    }

    // Cart lines turn into stored lines and back without losing prices, discounts, cost or
    // revision.
    void sessionLinesRoundTripThroughTheCart()
    {
        Cart cart;
        CartLine kept = cartLine(QStringLiteral("a"), 40, 7);
        kept.quantityOffers = { { 3, 100 } }; // 280 gross, 240 with the offer
        kept.originalPrice = 45;
        kept.priceRevision = 4;
        cart.addToCart(kept, 7);
        cart.addToCart(cartLine(QStringLiteral("b"), 12.5, 1));
        cart.updateItemDiscount(QStringLiteral("b"), 2.5);

        const QJsonArray items = buildSessionItems(cart.state().items);
        QCOMPARE(items.size(), 2);
        // Line a, added first, is at index 1, because b, added later, comes first.
        const QJsonObject a = items.at(1).toObject();
        QCOMPARE(a.value(QStringLiteral("product_id")).toString(), QStringLiteral("a"));
        QCOMPARE(a.value(QStringLiteral("unit_price")).toDouble(), 40.0);
        // The 40 the offer takes off 280 is stored as the line discount.
        QCOMPARE(a.value(QStringLiteral("item_discount")).toDouble(), 40.0);
        QCOMPARE(a.value(QStringLiteral("original_unit_price")).toDouble(), 45.0);
        QCOMPARE(a.value(QStringLiteral("price_revision")).toInt(), 4);
        // A cost of 20 is half of the price of 40, as cartLine sets it.
        QCOMPARE(a.value(QStringLiteral("cost_price")).toDouble(), 20.0);
        const QJsonObject b = items.at(0).toObject();
        // Unset optional fields are written as JSON null.
        QVERIFY(b.value(QStringLiteral("original_unit_price")).isNull());
        QVERIFY(b.value(QStringLiteral("price_revision")).isNull());

        // dehydrateSession reads a stored session into a draft of optional fields and cart lines.
        const SaleSessionDraft draft
            = dehydrateSession({ { kId, QStringLiteral("s1") }, { QStringLiteral("customer_id"), QStringLiteral("c1") },
                { QStringLiteral("payment_method"), QStringLiteral("CARD") },
                { QStringLiteral("notes"), QStringLiteral("n") }, { kItems, items } });
        QCOMPARE(draft.id, QStringLiteral("s1"));
        QCOMPARE(draft.customerId, std::optional<QString>(QStringLiteral("c1")));
        QCOMPARE(draft.paymentMethod, std::optional<QString>(QStringLiteral("CARD")));
        QCOMPARE(draft.notes, std::optional<QString>(QStringLiteral("n")));
        // A cart_discount that is absent reads as 0.
        QCOMPARE(draft.cartDiscount, 0.0);
        QCOMPARE(draft.items.size(), 2);
        const CartLine& back = draft.items.at(1);
        QCOMPARE(back.productId, QStringLiteral("a"));
        QCOMPARE(back.quantity, 7.0);
        QCOMPARE(back.sellingPrice, 40.0);
        QCOMPARE(back.costPrice, 20.0);
        QCOMPARE(back.itemDiscount, 40.0);
        QCOMPARE(back.originalPrice, std::optional<double>(45));
        QCOMPARE(back.priceRevision, std::optional<int>(4));
        // Null values in the stored line come back as nullopt.
        QCOMPARE(draft.items.at(0).originalPrice, std::nullopt);
        QCOMPARE(draft.items.at(0).priceRevision, std::nullopt);

        // A line stored without its discount reads as undiscounted.
        QJsonObject bare = oneLine().at(0).toObject();
        bare.remove(QStringLiteral("item_discount"));
        QCOMPARE(dehydrateSession({ { kItems, QJsonArray { bare } } }).items.at(0).itemDiscount, 0.0);
    }

    // cartCount is a double, because weighed lines make fractional counts.
    void restoreOnlyOpenSessionsWithLinesIntoAnEmptyCart_data()
    {
        QTest::addColumn<double>("cartCount");
        QTest::addColumn<QJsonValue>("session");
        QTest::addColumn<bool>("restore");

        const QJsonObject open { { kState, QStringLiteral("open") }, { kItems, oneLine() } };
        QJsonObject checkout = open;
        checkout.insert(kState, QStringLiteral("checkout"));
        QJsonObject empty = open;
        empty.insert(kItems, QJsonArray());

        QTest::newRow("open with lines, empty cart") << 0.0 << QJsonValue(open) << true;
        // Any count above zero blocks the restore, including a half unit.
        QTest::newRow("cart has items") << 0.5 << QJsonValue(open) << false;
        QTest::newRow("no session") << 0.0 << QJsonValue(QJsonValue::Null) << false;
        // Only an open session is restored, not one at checkout.
        QTest::newRow("at checkout") << 0.0 << QJsonValue(checkout) << false;
        QTest::newRow("no lines") << 0.0 << QJsonValue(empty) << false;
    }

    void restoreOnlyOpenSessionsWithLinesIntoAnEmptyCart()
    {
        QFETCH(double, cartCount);
        QFETCH(QJsonValue, session);
        QFETCH(bool, restore);
        QCOMPARE(shouldRestoreDraft(cartCount, session), restore);
    }

private:
    // Held by pointer so that init can give each test new objects and cleanup can release them in
    // order.
    std::unique_ptr<TestDataDir> m_dir;
    std::unique_ptr<BusinessContext> m_context;
    std::unique_ptr<SaleSessionsRepository> m_sessions;
};

QTEST_GUILESS_MAIN(TestSaleSessions)
#include "tst_sale_sessions.moc"
