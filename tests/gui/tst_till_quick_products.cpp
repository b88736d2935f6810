/*
 * Checks how the till treats products made at the counter through the quick product dialog. Such a
 * product is listed first and goes in the cart; it is deleted from the catalogue when removed or
 * cleared unsold, and kept once sold. An empty shop is offered starter products. Till builds a
 * PosScreen in a test environment, optionally seeds one product and waits for the loaded signal;
 * makeAtTheCounter fills in and submits the dialog, then waits for the cart. Cart and DialogHost's
 * preset answer are process-wide, so cleanup resets both.
 */
#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/pos/ui/CheckoutPanel.h"
#include "features/pos/ui/PosInvoicePanel.h"
#include "features/pos/ui/PosScreen.h"
#include "features/pos/ui/QuickProductDialog.h"
#include "features/products/services/ProductsRepository.h"
#include "features/sales/services/SalesRepository.h"
#include "services/ProtectedServices.h"
#include "shell/MainFrame.h"
#include "shell/kit/Button.h"
#include "shell/kit/Input.h"
#include "shell/navigation/DialogHost.h"
#include "support/ui/ScreenTestEnvironment.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// A till with one product, on which the cashier makes products at the counter.
struct Till
{
    std::unique_ptr<ScreenTestEnvironment> env = std::make_unique<ScreenTestEnvironment>();
    std::unique_ptr<PosScreen> screen;

    explicit Till(bool withProduct = true)
    {
        if (withProduct) {
            awaitResult(env->services().call([](ServiceSet& services) {
                return services.products->createProduct(
                    { { QStringLiteral("name"), QStringLiteral("Pain rond") }, { QStringLiteral("selling_price"), 30 },
                        { QStringLiteral("cost_price"), 20 }, { QStringLiteral("stock_quantity"), 100 } });
            }));
        }
        screen = std::make_unique<PosScreen>(env->context(), &env->frame());
        screen->resize(1280, 760);
        // The spy is attached before show(), so a loaded signal emitted while showing is not
        // missed.
        QSignalSpy loaded(screen.get(), &PosScreen::loaded);
        screen->show();
        // Waits up to 20 s; on timeout the QVERIFY fails the test and returns from the constructor
        // early.
        QVERIFY(loaded.wait(20000));
    }

    ~Till()
    {
        screen.reset();
        // Runs after the screen has been deleted, so no screen is left reacting to the cart being
        // emptied.
        Cart::instance().clearCart();
    }

    // Makes "Sachet" at 150 through the dialog and answers its id once it is in the cart.
    QString makeAtTheCounter()
    {
        QuickProductDialog* dialog = screen->quickProductDialog();
        // Opens the dialog empty and sets the price, then the name, before add() submits; the
        // product is expected to land in the cart, which is empty at this point.
        dialog->openEmpty();
        dialog->priceInput()->setText(QStringLiteral("150"));
        dialog->nameInput()->setText(QStringLiteral("Sachet"));
        dialog->add();
        const auto inCart = [] { return Cart::instance().state().items.size() == 1; };
        // Returns an empty id when the cart does not reach one line within 20 s; each test checks
        // the id with QVERIFY.
        if (!QTest::qWaitFor(inCart, 20000))
            return QString();
        // With exactly one line, that line's productId is the id of the product just made.
        return Cart::instance().state().items.first().productId;
    }

    bool stored(const QString& id)
    {
        // A product found by id comes back as a JSON object; any other result counts as not
        // stored.
        return awaitResult(env->services().call([id](ServiceSet& services) {
            return services.products->getProductById(id);
        })).isObject();
    }
};

} // namespace

class TestTillQuickProducts : public QObject
{
    Q_OBJECT

private slots:
    // Set once for the whole class; no test here changes the language.
    void initTestCase() { setTranslationLanguage(QStringLiteral("fr")); }

    void cleanup()
    {
        // Drops any preset dialog answer a test left unused, so it cannot answer the next test's
        // question.
        DialogHost::clearNextAnswer();
        Cart::instance().clearCart();
    }

    // Made at the counter, the product shows first and goes in the cart; taken out unsold, it
    // leaves the catalogue again.
    void aProductRemovedUnsoldIsDeleted()
    {
        Till till;
        const QString id = till.makeAtTheCounter();
        QVERIFY(!id.isEmpty());
        QVERIFY(!till.screen->quickProductDialog()->isVisible());
        // A product made at the counter is expected at the head of the screen's product list and
        // tracked as the only quick product.
        QCOMPARE(till.screen->products().first().toObject().value(QStringLiteral("id")).toString(), id);
        QCOMPARE(till.screen->quickProductIds(), QSet<QString> { id });
        QVERIFY(till.stored(id));

        // Emits the invoice panel's signal directly instead of clicking a row.
        emit till.screen->invoice()->removeRequested(id);
        QVERIFY(Cart::instance().state().items.isEmpty());
        QVERIFY(till.screen->quickProductIds().isEmpty());
        // Deletion is polled for up to 20 s, checking each time through the product service.
        QTRY_VERIFY_WITH_TIMEOUT(!till.stored(id), 20000);
    }

    // Emptying the cart (after the question) deletes it too and clears the amount received.
    void aClearedCartDeletesItAndTheReceivedAmount()
    {
        Till till;
        const QString id = till.makeAtTheCounter();
        QVERIFY(!id.isEmpty());
        till.screen->checkout()->receivedInput()->setText(QStringLiteral("200"));

        // Preset so that the question asked before emptying the cart is answered yes.
        DialogHost::setNextAnswer(true);
        emit till.screen->invoice()->clearRequested();
        QVERIFY(Cart::instance().state().items.isEmpty());
        QCOMPARE(till.screen->checkout()->receivedInput()->text(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!till.stored(id), 20000);
    }

    // Sold, it stays in the catalogue and is no longer the till's to delete.
    void aSoldProductStays()
    {
        Till till;
        const QString id = till.makeAtTheCounter();
        QVERIFY(!id.isEmpty());
        // Once confirmed as a cash sale, the cart empties, the product stops being tracked as
        // quick and exactly one sale must exist.
        till.screen->checkout()->confirmCashSale();
        QTRY_VERIFY_WITH_TIMEOUT(Cart::instance().state().items.isEmpty(), 20000);
        QVERIFY(till.screen->quickProductIds().isEmpty());
        QTRY_COMPARE(awaitResult(till.env->services().call([](ServiceSet& services) {
            return services.sales->getAllSales();
        })).size(),
            1);
        QVERIFY(till.stored(id));
    }

    // An empty shop is offered the starter products; one press puts them in the catalogue.
    void anEmptyShopGetsTheStarterProducts()
    {
        Till till(false);
        // Found by object name; it is expected to be visible because the shop starts with no
        // products.
        auto* starter = till.screen->findChild<Button*>(QStringLiteral("posDemoProducts"));
        QVERIFY(starter);
        QVERIFY(starter->isVisible());
        DialogHost::setNextAnswer(true); // the "added" notice
        QTest::mouseClick(starter, Qt::LeftButton);
        // Six starter products are expected; once added, the offer button hides and the sorted
        // barcodes are checked at both ends.
        QTRY_COMPARE_WITH_TIMEOUT(till.screen->products().size(), 6, 20000);
        QVERIFY(!starter->isVisible());
        QStringList barcodes;
        for (const QJsonValue& product : till.screen->products())
            barcodes << product.toObject().value(QStringLiteral("barcode")).toString();
        barcodes.sort();
        QCOMPARE(barcodes.first(), QStringLiteral("6130001001"));
        QCOMPARE(barcodes.last(), QStringLiteral("6130001006"));
    }
};

QTEST_MAIN(TestTillQuickProducts)
#include "tst_till_quick_products.moc"
