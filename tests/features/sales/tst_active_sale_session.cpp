/*
 * Tests ActiveSaleSession, which mirrors a Cart into a stored sale session through
 * ProtectedServices. Cart changes are gathered over a quiet period into one save, emptying the
 * cart cancels the session, a recorded sale closes it, and focusing an empty till brings back the
 * saved lines. Shop wraps the local services with a gate that can refuse a set number of checks,
 * so a test can make the next wrapped call fail. The tests wait with the QTRY macros and use the
 * future from idle() to know that every queued write has finished before they inspect the store.
 */
#include "app/DataLock.h"
#include "features/cart/services/Cart.h"
#include "features/sales/services/ActiveSaleSession.h"
#include "features/sales/services/SaleSessionHelpers.h"
#include "features/sales/services/SaleSessionsRepository.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSemaphore>
#include <QtTest>

#include <atomic>

namespace {

// Builds a priced line for one product; the cost is half the price, so a price of 100 gives a cost
// of 50.
CartLine productLine(const QString& id, double price)
{
    CartLine line;
    line.productId = id;
    line.productName = QStringLiteral("Produit ") + id;
    line.unit = QStringLiteral("piece");
    line.baseUnitPrice = price;
    line.sellingPrice = price;
    line.costPrice = price / 2;
    line.originalPrice = price;
    line.priceRevision = 1;
    return line;
}

// One data directory seen through the wrapped service set. The gate can refuse the next checks,
// which makes the next wrapped call fail as a blocked call would.
struct Shop
{
    TestDataDir dir;
    BusinessContext context { dir.path() };
    // Number of upcoming gate checks to refuse; each refused check lowers it by one, so setting it
    // to 1 fails one call and lets later calls through.
    std::atomic<int> refusals { 0 };
    // The gate lambda reads refusals through this, which is declared above services and so is
    // initialised before the gate can run.
    ProtectedServices services { createLocalServices(context), [this] {
                                    if (refusals.load() <= 0)
                                        return true;
                                    --refusals;
                                    return false;
                                } };

    // The sale that the sessions are closed by.
    Shop()
    {
        context.store().webSave(WebKeys::sales,
            { QJsonObject { { QStringLiteral("id"), QStringLiteral("sale-1") },
                { QStringLiteral("payment_method"), QStringLiteral("CARD") } } });
    }

    QJsonArray sessions()
    {
        // awaitResult blocks until the future from the wrapped call is ready.
        return awaitResult(services.call([](ServiceSet& s) { return s.saleSessions->listSessions(); }));
    }
    QJsonObject onlySession()
    {
        const QJsonArray all = sessions();
        // Zero or several sessions give an empty object, so the checks fail instead of picking
        // one.
        return all.size() == 1 ? all.at(0).toObject() : QJsonObject();
    }
};

QString stateOf(const QJsonObject& session)
{
    return session.value(QStringLiteral("state")).toString();
}

int revisionOf(const QJsonObject& session)
{
    // A missing revision reads as -1, which keeps it apart from a new session's revision 0.
    return session.value(QStringLiteral("revision")).toInt(-1);
}

QStringList productIdsOf(const QJsonObject& session)
{
    QStringList ids;
    for (const QJsonValue& item : session.value(QStringLiteral("items")).toArray())
        ids.append(item.toObject().value(QStringLiteral("product_id")).toString());
    return ids;
}

} // namespace

class TestActiveSaleSession : public QObject
{
    Q_OBJECT

private slots:
    // Seven cart changes made back to back must give one created session and a single save.
    void burstOfChangesIsOneSave()
    {
        Shop shop;
        Cart cart;
        ActiveSaleSession active(cart, shop.services);
        cart.addToCart(productLine(QStringLiteral("a"), 100));
        cart.updateQuantity(QStringLiteral("a"), 3);
        cart.addToCart(productLine(QStringLiteral("b"), 20));
        cart.setSelectedCustomer(QStringLiteral("c1"));
        cart.setPaymentMethod(QStringLiteral("DEBT"));
        cart.setNotes(QStringLiteral("note"));
        cart.setCartDiscount(10);

        QTRY_COMPARE(stateOf(shop.onlySession()), QStringLiteral("open"));
        // Waits until the queue has drained, so later reads see every write.
        QTRY_VERIFY(active.idle().isFinished());
        // A second save the burst left waiting would be written now.
        active.savePendingChangesNow();
        QTRY_VERIFY(active.idle().isFinished());

        const QJsonObject session = shop.onlySession();
        QCOMPARE(revisionOf(session), 1); // created, then saved once
        // The stored lines match the cart's final state, not an intermediate one.
        QCOMPARE(session.value(QStringLiteral("items")).toArray(), buildSessionItems(cart.state().items));
        QCOMPARE(session.value(QStringLiteral("customer_id")).toString(), QStringLiteral("c1"));
        QCOMPARE(session.value(QStringLiteral("payment_method")).toString(), QStringLiteral("DEBT"));
        QCOMPARE(session.value(QStringLiteral("notes")).toString(), QStringLiteral("note"));
        QCOMPARE(session.value(QStringLiteral("cart_discount")).toDouble(), 10.0);

        // The next change writes to the same session; a cleared customer is cleared there too.
        cart.setSelectedCustomer(std::nullopt);
        QTRY_COMPARE(revisionOf(shop.onlySession()), 2);
        // The cleared customer is stored as JSON null; a removed key would read as undefined and
        // fail isNull.
        QVERIFY(shop.onlySession().value(QStringLiteral("customer_id")).isNull());
    }

    // Emptying the cart cancels its session, and a later till does not restore it.
    void emptyingCancelsAndNothingComesBack()
    {
        Shop shop;
        {
            Cart cart;
            ActiveSaleSession active(cart, shop.services);
            cart.addToCart(productLine(QStringLiteral("a"), 100));
            QTRY_COMPARE(productIdsOf(shop.onlySession()), QStringList { QStringLiteral("a") });
            cart.clearCart();
            QTRY_COMPARE(stateOf(shop.onlySession()), QStringLiteral("cancelled"));
            // Waits for the cancel to be written before the session object is destroyed at the end
            // of the scope.
            QTRY_VERIFY(active.idle().isFinished());
        }

        Cart restarted;
        ActiveSaleSession active(restarted, shop.services);
        active.tillFocused();
        QTRY_VERIFY(active.idle().isFinished());
        QVERIFY(restarted.state().items.isEmpty());
        // Focusing an empty till creates no new session.
        QCOMPARE(shop.sessions().size(), 1);
    }

    void savedLinesComeBackOnAnEmptyTill()
    {
        Shop shop;
        Cart before;
        QList<CartLine> lines;
        {
            ActiveSaleSession active(before, shop.services);
            CartLine offered = productLine(QStringLiteral("a"), 40);
            // The quantity offer and the discounts below must survive the round trip, which the
            // subtotal and total checks prove.
            offered.quantityOffers = { { 3, 100 } };
            before.addToCart(offered, 7);
            before.addToCart(productLine(QStringLiteral("b"), 12.5), 2);
            before.setSelectedCustomer(QStringLiteral("c1"));
            before.setPaymentMethod(QStringLiteral("CARD"));
            before.setNotes(QStringLiteral("note"));
            before.setCartDiscount(5);
            QTRY_COMPARE(revisionOf(shop.onlySession()), 1);
            QTRY_VERIFY(active.idle().isFinished());
        } // the till goes away with the cart still full, as in a crash

        Cart after;
        ActiveSaleSession active(after, shop.services);
        active.tillFocused();
        QTRY_COMPARE(after.state().items.size(), 2);
        // Line b, added last, comes first, in the order the cart keeps its lines.
        QCOMPARE(after.state().items.at(0).productId, QStringLiteral("b"));
        QCOMPARE(after.getSubtotal(), before.getSubtotal());
        QCOMPARE(after.getTotal(), before.getTotal());
        QCOMPARE(after.state().selectedCustomerId, before.state().selectedCustomerId);
        QCOMPARE(after.state().paymentMethod, QStringLiteral("CARD"));
        QCOMPARE(after.state().notes, QStringLiteral("note"));
        QCOMPARE(after.state().cartDiscount, 5.0);

        // Restoring is not a change to write back; the next real change goes to the same session.
        active.savePendingChangesNow();
        QTRY_VERIFY(active.idle().isFinished());
        // Revision 1 shows that restoring the lines wrote nothing back.
        QCOMPARE(revisionOf(shop.onlySession()), 1);
        after.removeFromCart(QStringLiteral("b"));
        QTRY_COMPARE(revisionOf(shop.onlySession()), 2);
        QCOMPARE(productIdsOf(shop.onlySession()), QStringList { QStringLiteral("a") });

        // Focus with a full cart leaves the cart alone.
        active.tillFocused();
        QTRY_VERIFY(active.idle().isFinished());
        // The single line left after removing b is still there, so focus did not replace it.
        QCOMPARE(after.state().items.size(), 1);
    }

    // The session is read only after the cashier has already changed the cart; the newer cart wins
    // and is saved into the existing session.
    void cartChangedBeforeTheReadKeepsTheNewCart()
    {
        Shop shop;
        const QString id = awaitResult(shop.services.call([](ServiceSet& s) {
            const QString created = s.saleSessions->createSession().value(QStringLiteral("id")).toString();
            Cart old;
            old.addToCart(productLine(QStringLiteral("old"), 9));
            s.saleSessions->saveSession(created, { { QStringLiteral("items"), buildSessionItems(old.state().items) } });
            return created;
        }));

        Cart cart;
        ActiveSaleSession active(cart, shop.services);
        // The data lock is busy, so the open session is read only after the cashier's first scan.
        QSemaphore busy;
        // The lambda holds the data lock until the semaphore is released, so the read started by
        // tillFocused must wait.
        const QFuture<void> blocker = withLocalDataLock([&busy] { busy.acquire(); });
        active.tillFocused();
        cart.addToCart(productLine(QStringLiteral("new"), 3));
        busy.release();
        QTRY_COMPARE(productIdsOf(shop.onlySession()), QStringList { QStringLiteral("new") });
        // The same id shows that the new lines went into the existing open session, not into a new
        // one.
        QCOMPARE(shop.onlySession().value(QStringLiteral("id")).toString(), id);
        // The old line is not merged into the cart.
        QCOMPARE(cart.state().items.size(), 1);
    }

    // Closing the session before it has been created must still leave it closed, with the lines it
    // had at the sale.
    void saleWhileASaveIsWaitingEndsClosed()
    {
        Shop shop;
        Cart cart;
        ActiveSaleSession active(cart, shop.services);
        cart.addToCart(productLine(QStringLiteral("a"), 100));
        // Recorded at once: no session exists yet and its save still waits for the quiet period.
        active.closeActiveSession(QStringLiteral("sale-1"));
        // Clearing after a close does not turn the session into a cancelled one.
        cart.clearCart();

        QTRY_COMPARE(stateOf(shop.onlySession()), QStringLiteral("closed"));
        QTRY_VERIFY(active.idle().isFinished());
        const QJsonObject session = shop.onlySession();
        QCOMPARE(stateOf(session), QStringLiteral("closed"));
        QCOMPARE(session.value(QStringLiteral("sale_id")).toString(), QStringLiteral("sale-1"));
        QCOMPARE(productIdsOf(session), QStringList { QStringLiteral("a") });

        // The next sale starts a session of its own.
        cart.addToCart(productLine(QStringLiteral("b"), 5));
        // The next scan opens a second session.
        QTRY_COMPARE(shop.sessions().size(), 2);
    }

    // A refused save or close is logged as a warning, and later writes still go through.
    void failuresAreLoggedAndDoNotStopTheQueue()
    {
        Shop shop;
        Cart cart;
        ActiveSaleSession active(cart, shop.services);
        cart.addToCart(productLine(QStringLiteral("a"), 100));
        QTRY_COMPARE(revisionOf(shop.onlySession()), 1);
        QTRY_VERIFY(active.idle().isFinished());

        // Declares the warning the refused save logs, so QtTest expects it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error saving sale session:")));
        shop.refusals = 1;
        cart.updateQuantity(QStringLiteral("a"), 2);
        // The refusal has been used once the counter is back at zero.
        QTRY_COMPARE(shop.refusals.load(), 0);
        QTRY_VERIFY(active.idle().isFinished());
        cart.updateQuantity(QStringLiteral("a"), 3);
        // Revision 2: the refused save did not count, and the next save did.
        QTRY_COMPARE(revisionOf(shop.onlySession()), 2);

        // A refused close leaves the session open but without lines, so it is never offered again.
        QTRY_VERIFY(active.idle().isFinished());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error closing sale session:")));
        shop.refusals = 1;
        active.closeActiveSession(QStringLiteral("sale-1"));
        cart.clearCart();
        QTRY_VERIFY(active.idle().isFinished());
        // Revision 3 comes from the save of the emptied cart, which went through after the refused
        // close.
        QTRY_COMPARE(revisionOf(shop.onlySession()), 3);
        const QJsonObject session = shop.onlySession();
        QCOMPARE(stateOf(session), QStringLiteral("open"));
        QVERIFY(productIdsOf(session).isEmpty());

        Cart restarted;
        ActiveSaleSession next(restarted, shop.services);
        next.tillFocused();
        QTRY_VERIFY(next.idle().isFinished());
        // An open session with no lines is not restored.
        QVERIFY(restarted.state().items.isEmpty());
    }
};

QTEST_MAIN(TestActiveSaleSession)
#include "tst_active_sale_session.moc"
