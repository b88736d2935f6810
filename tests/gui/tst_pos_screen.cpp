/*
 * GUI tests of the point-of-sale screen, driven through real widgets and key events on a fresh
 * store. Till builds a ScreenTestEnvironment, seeds five products through the service set and
 * opens a PosScreen, waiting for its loaded signal before any test touches it. Keyboard freezes
 * the Clock and moves it per key, so the screen can tell hand typing from a scanner burst by
 * timestamps. Cart is a shared singleton, so Till's destructor and the cleanup slot both clear it.
 * Cleanup also resets the clock, the queued dialog answer and the photo cache. Tests check
 * outcomes through cart state, the sales repository and pixels read back from the window.
 */
#include "app/Clock.h"
#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/pos/ui/CheckoutPanel.h"
#include "features/pos/ui/CreditSaleDialog.h"
#include "features/pos/ui/DiscountDialog.h"
#include "features/pos/ui/PosCartDrawer.h"
#include "features/pos/ui/PosInvoicePanel.h"
#include "features/pos/ui/PosProductGrid.h"
#include "features/pos/ui/PosProductTile.h"
#include "features/pos/ui/PosScreen.h"
#include "features/pos/ui/QuantityDialog.h"
#include "features/pos/ui/ReceiptDialog.h"
#include "features/pos/ui/WaiverDialog.h"
#include "features/products/services/ProductsRepository.h"
#include "features/sales/services/ActiveSaleSession.h"
#include "features/sales/services/SalesRepository.h"
#include "services/ProtectedServices.h"
#include "shell/MainFrame.h"
#include "shell/kit/Button.h"
#include "shell/kit/CustomerFormDialog.h"
#include "shell/kit/IconButton.h"
#include "shell/kit/Input.h"
#include "shell/kit/Modal.h"
#include "shell/kit/ProductPhotoCache.h"
#include "shell/kit/SearchField.h"
#include "shell/navigation/DialogHost.h"
#include "store/PhotoStore.h"
#include "support/ui/ScreenTestEnvironment.h"
#include "support/ui/SolidPhoto.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <cstdlib>
#include <memory>

namespace {

// The colour the window last painted at `point` of `widget`: read back from the window, so a
// widget that was not repainted still shows what it showed before.
QColor paintedAt(QWidget* widget, const QPoint& point)
{
    // The grab is taken from the top-level window, so the point is first mapped from widget
    // coordinates to window coordinates.
    QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, point);
    // A 1x1 grab rectangle reads exactly one pixel; where grabbing is not possible the resulting
    // image is null.
    const QImage shot = window->screen()->grabWindow(window->winId(), at.x(), at.y(), 1, 1).toImage();
    // An invalid QColor stands for "nothing read", which near() never accepts.
    return shot.isNull() ? QColor() : shot.pixelColor(0, 0);
}

// Channel-by-channel match with a tolerance of 7 either way, so scaled or smoothed photos still
// count; for example (250,5,3) is near pure red but (240,0,0) is not. Alpha is ignored.
bool near(const QColor& a, const QColor& b)
{
    // An invalid colour never counts as near, so a QTRY on near() keeps retrying instead of
    // passing on a failed grab.
    return a.isValid() && std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8
        && std::abs(a.blue() - b.blue()) < 8;
}

// Serialises a rules object into compact JSON text, the form the pricing_rules field is given in
// when a product is created.
QString rules(const QJsonObject& document)
{
    return QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact));
}

// A till on a fresh store with a few products: milk by barcode, bread, cheese by weight, water
// by the carton of 12 and a product of which only 2 are left.
struct Till
{
    // Declared before screen, so the environment exists when the constructor seeds products and is
    // destroyed only after the screen.
    std::unique_ptr<ScreenTestEnvironment> env = std::make_unique<ScreenTestEnvironment>();
    std::unique_ptr<PosScreen> screen;
    // Maps each test key such as "milk" to the id createProduct returned; every lookup helper
    // compares product ids against these.
    QHash<QString, QString> ids;

    // Products are created before open(), so the first load already contains all five.
    Till()
    {
        create(QStringLiteral("milk"),
            { { QStringLiteral("name"), QStringLiteral("Lait Candia") },
                { QStringLiteral("barcode"), QStringLiteral("613ABC001") }, { QStringLiteral("selling_price"), 120 } });
        create(QStringLiteral("bread"),
            { { QStringLiteral("name"), QStringLiteral("Pain rond") }, { QStringLiteral("selling_price"), 30 } });
        create(QStringLiteral("cheese"),
            { { QStringLiteral("name"), QStringLiteral("Fromage rouge") }, { QStringLiteral("selling_price"), 1200 },
                { QStringLiteral("unit"), QStringLiteral("kg") } });
        // The water's rules are disabled overall but hold one package, a carton of factor 12
        // priced 500, which the carton test selects as unit "pack:0".
        create(QStringLiteral("water"),
            { { QStringLiteral("name"), QStringLiteral("Eau Ifri") }, { QStringLiteral("selling_price"), 50 },
                { QStringLiteral("stock_quantity"), 500 },
                { QStringLiteral("pricing_rules"),
                    rules({ { QStringLiteral("enabled"), false }, { QStringLiteral("offers"), QJsonArray() },
                        { QStringLiteral("packages"),
                            QJsonArray { QJsonObject { { QStringLiteral("name"), QStringLiteral("carton") },
                                { QStringLiteral("factor"), 12 }, { QStringLiteral("price"), 500 } } } },
                        { QStringLiteral("customerPrices"), QJsonObject() } }) } });
        // Only 2 in stock, so a third unit goes beyond the stock.
        create(QStringLiteral("last"),
            { { QStringLiteral("name"), QStringLiteral("Huile Elio") }, { QStringLiteral("selling_price"), 650 },
                { QStringLiteral("stock_quantity"), 2 } });
        open();
    }

    // The screen is destroyed before the shared cart is cleared; the environment member goes only
    // after this body has run.
    ~Till()
    {
        screen.reset();
        Cart::instance().clearCart();
    }

    // Stock defaults to 100 when not given, and cost price is always half the selling price, e.g.
    // bread at 30 costs 15. awaitResult blocks until the service call returns the new id.
    void create(const QString& key, QJsonObject input)
    {
        if (!input.contains(QStringLiteral("stock_quantity")))
            input.insert(QStringLiteral("stock_quantity"), 100);
        input.insert(QStringLiteral("cost_price"), input.value(QStringLiteral("selling_price")).toDouble() / 2);
        ids.insert(key, awaitResult(env->services().call([input](ServiceSet& services) {
            return services.products->createProduct(input);
        })));
    }

    void open()
    {
        // Each call replaces any earlier screen held by the unique_ptr.
        screen = std::make_unique<PosScreen>(env->context(), &env->frame());
        // 1280 wide keeps the wide layout; the narrow-till test shrinks to 600 to switch it.
        screen->resize(1280, 760);
        // The spy is attached before show() so a loaded signal emitted during the first show is
        // not missed.
        QSignalSpy loaded(screen.get(), &PosScreen::loaded);
        screen->show();
        // QVERIFY here returns only from this helper, but a timeout is still recorded as a test
        // failure.
        QVERIFY(loaded.wait(20000));
    }

    void typeAndEnter(const QString& text)
    {
        // Focus goes to the search's own line edit first so both the characters and the Return
        // reach it.
        QLineEdit* edit = screen->searchField()->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Reads the cart, not the screen; a product with no line gives 0, so "absent" and "zero"
    // compare the same.
    double quantityOf(const QString& key) const
    {
        for (const CartLine& line : Cart::instance().state().items) {
            if (line.productId == ids.value(key))
                return line.quantity;
        }
        return 0;
    }

    // Searches the screen's loaded products, so values such as stock reflect the store only as of
    // the last load; an unknown key gives an empty object.
    QJsonObject product(const QString& key) const
    {
        for (const QJsonValue& value : screen->products()) {
            if (value.toObject().value(QStringLiteral("id")).toString() == ids.value(key))
                return value.toObject();
        }
        return {};
    }

    // The grid's tile of a product, when shown.
    PosProductTile* tile(const QString& key) const
    {
        // The grid lists only products matching the current search, so the tile index is the
        // position in this filtered list, not in the catalogue.
        const QJsonArray shown = screen->grid()->products();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (shown.at(i).toObject().value(QStringLiteral("id")).toString() == ids.value(key))
                return screen->grid()->tile(int(i));
        }
        return nullptr;
    }

    QJsonArray sales() const
    {
        // Reads every sale from the repository on each call, so QTRY loops can poll it until a
        // sale appears.
        return awaitResult(env->services().call([](ServiceSet& services) { return services.sales->getAllSales(); }));
    }

    void reload()
    {
        // Same pattern as open(): spy first, then reload, then wait.
        QSignalSpy loaded(screen.get(), &PosScreen::loaded);
        screen->reload();
        QVERIFY(loaded.wait(20000));
    }
};

// Keys as the window system delivers them: to whatever has the focus, at the clock's time. A
// person leaves a human pause between keys; a scanner types the whole code at once and Enter.
struct Keyboard
{
    // Starts from the real time; the constructor freezes the clock there so only this struct moves
    // it from then on.
    qint64 now = Clock::nowMs();

    Keyboard() { Clock::setFixed(now); }
    ~Keyboard() { Clock::reset(); }

    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    // Each key lands 180 ms after the previous one, and one more step follows the last key, so the
    // text reads as typed at a human pace.
    void typeByHand(const QString& text)
    {
        for (QChar c : text) {
            Clock::setFixed(now += 180);
            // toLatin1 selects QTest's char overload, so only Latin-1 text types correctly.
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        }
        Clock::setFixed(now += 180);
    }

    // A one-second gap separates the scan from earlier keys; then every character and the Return
    // arrive with no clock change between them.
    void scan(const QString& code)
    {
        Clock::setFixed(now += 1000);
        for (QChar c : code)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
};

} // namespace

class TestPosScreen : public QObject
{
    Q_OBJECT

private slots:
    // French for the whole run, so t() lookups in the tests give the same texts the screen shows.
    void initTestCase() { setTranslationLanguage(QStringLiteral("fr")); }

    // Runs after every test function and after each data row.
    void cleanup()
    {
        Clock::reset();
        DialogHost::clearNextAnswer();
        Cart::instance().clearCart();
        ProductPhotoCache::instance().reset();
    }

    void gridShowsTheCatalogueAndTilesAdd()
    {
        Till till;
        // The five seeded products, shown while the search is empty.
        QCOMPARE(till.screen->grid()->products().size(), 5);
        PosProductTile* bread = till.tile(QStringLiteral("bread"));
        QVERIFY(bread);
        // An ordinary tile adds one unit at once, without the quantity dialog.
        QTest::mouseClick(bread, Qt::LeftButton);
        QCOMPARE(Cart::instance().state().items.size(), 1);
        QCOMPARE(till.quantityOf(QStringLiteral("bread")), 1.0);
        QVERIFY(!till.screen->quantityDialog()->isVisible());
        // A product sold by weight asks its quantity first and adds nothing yet.
        PosProductTile* cheese = till.tile(QStringLiteral("cheese"));
        QVERIFY(cheese);
        QTest::mouseClick(cheese, Qt::LeftButton);
        QVERIFY(till.screen->quantityDialog()->isVisible());
        QCOMPARE(Cart::instance().state().items.size(), 1);
    }

    // Stored photos come through the service set after the first paint, once per photo however many
    // tiles and sizes show it; a photo still inline in an older record shows the same way.
    void tilesShowStoredAndInlinePhotos()
    {
        Till till;
        ProductPhotoCache& photos = ProductPhotoCache::instance();
        // The cache is a singleton; pointing it at this environment's services lets it fetch
        // stored photos, and cleanup resets it afterwards.
        photos.setServices(&till.env->services(), &till.env->frame());
        // Both new products get the same inline photo data.
        const QString red = solidPhoto(Qt::red);
        till.create(QStringLiteral("olives"),
            { { QStringLiteral("name"), QStringLiteral("Olives vertes") }, { QStringLiteral("selling_price"), 200 },
                { QStringLiteral("image_path"), red } });
        till.create(QStringLiteral("twin"),
            { { QStringLiteral("name"), QStringLiteral("Olives noires") }, { QStringLiteral("selling_price"), 220 },
                { QStringLiteral("image_path"), red } });
        QSignalSpy loaded(till.screen.get(), &PosScreen::loaded);
        // Reload so the two new products appear in the grid.
        till.screen->reload();
        QVERIFY(loaded.wait(20000));
        // Once saved, the inline photo has become a PhotoStore reference, so tiles must fetch it
        // through the cache.
        QVERIFY(PhotoStore::isReference(
            till.product(QStringLiteral("olives")).value(QStringLiteral("image_path")).toString()));

        // Finds tiles through each tile's own product rather than the grid's list, unlike
        // Till::tile.
        const auto tileOf = [&](const QString& key) -> PosProductTile* {
            for (int i = 0; i < till.screen->grid()->products().size(); ++i) {
                PosProductTile* tile = till.screen->grid()->tile(i);
                if (tile && tile->product().value(QStringLiteral("id")).toString() == till.ids.value(key))
                    return tile;
            }
            return nullptr;
        };
        // A point a quarter of the way down the tile is taken as inside the photo area.
        const auto photoCentre = [](PosProductTile* tile) { return QPoint(tile->width() / 2, tile->height() / 4); };
        PosProductTile* olives = tileOf(QStringLiteral("olives"));
        PosProductTile* twin = tileOf(QStringLiteral("twin"));
        PosProductTile* bread = tileOf(QStringLiteral("bread"));
        QVERIFY(olives && twin && bread);
        // QTRY because the photo arrives only after the first paint.
        QTRY_VERIFY(near(paintedAt(olives, photoCentre(olives)), Qt::red));
        QTRY_VERIFY(near(paintedAt(twin, photoCentre(twin)), Qt::red));
        // Bread has no photo, so its tile must not be red there; checked once, without retrying.
        QVERIFY(!near(paintedAt(bread, photoCentre(bread)), Qt::red));
        // Two tiles show the same reference, yet exactly one fetch was made.
        QCOMPARE(photos.fetchCount(), 1);

        // Smaller tiles need another size: made from the photo already read.
        till.screen->grid()->setCompactTiles(true);
        QTRY_VERIFY(near(paintedAt(olives, photoCentre(olives)), Qt::red));
        // Forces a paint at the compact size so any new fetch would have started before the count
        // is checked.
        olives->repaint();
        QCOMPARE(photos.fetchCount(), 1);

        // Bread is given inline green data directly, not stored, and the count staying at 1 shows
        // inline data needs no fetch.
        QJsonObject inlined = till.product(QStringLiteral("bread"));
        inlined.insert(QStringLiteral("image_path"), solidPhoto(Qt::green));
        bread->setProduct(inlined);
        QTRY_VERIFY(near(paintedAt(bread, photoCentre(bread)), Qt::green));
        QCOMPARE(photos.fetchCount(), 1);
    }

    void enterOnABarcodeInAnotherCaseAddsTheProduct()
    {
        Till till;
        // A lowercase barcode still matches the uppercase one, and the search text is cleared
        // after the add.
        till.typeAndEnter(QStringLiteral("613abc001"));
        QCOMPARE(till.quantityOf(QStringLiteral("milk")), 1.0);
        QVERIFY(till.screen->searchField()->text().isEmpty());
    }

    void enterTwiceOnASingleResultCompletesTheSale()
    {
        Till till;
        till.typeAndEnter(QStringLiteral("pain"));
        QCOMPARE(till.quantityOf(QStringLiteral("bread")), 1.0);
        // After the first Enter the product is only in the cart; no sale exists yet.
        QVERIFY(till.sales().isEmpty());
        till.typeAndEnter(QStringLiteral("pain"));
        // The sale does not appear at once, hence the long poll; the cart empties once it is
        // recorded.
        QTRY_COMPARE_WITH_TIMEOUT(till.sales().size(), 1, 20000);
        QTRY_VERIFY(Cart::instance().state().items.isEmpty());
    }

    void searchWithSeveralOrNoResultsAddsNothing()
    {
        Till till;
        till.typeAndEnter(QStringLiteral("e")); // several names hold an "e"
        // Clears the word left by the first search before the second one.
        till.screen->searchField()->setText(QString());
        till.typeAndEnter(QStringLiteral("zzz"));
        QVERIFY(Cart::instance().state().items.isEmpty());
    }

    void weighedProductEnteredInGramsGoesInAsKilograms()
    {
        Till till;
        // addProduct returns false when it opens the quantity dialog instead of adding.
        QVERIFY(!till.screen->addProduct(till.product(QStringLiteral("cheese"))));
        QuantityDialog* dialog = till.screen->quantityDialog();
        QVERIFY(dialog->isVisible());
        // Choosing grams makes 250 go in as 0.25 kg.
        dialog->chooseUnit(QStringLiteral("g"));
        QTest::keyClicks(dialog->quantityInput()->lineEdit(), QStringLiteral("250"));
        QTest::keyClick(dialog->quantityInput()->lineEdit(), Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(till.quantityOf(QStringLiteral("cheese")), 0.25);
    }

    void aQuantityBeyondTheLimitIsRefused()
    {
        Till till;
        till.screen->addProduct(till.product(QStringLiteral("cheese")));
        QuantityDialog* dialog = till.screen->quantityDialog();
        // Queues the answer for the notice shown on refusal, so no modal blocks the test.
        DialogHost::setNextAnswer(true); // the notice
        QTest::keyClicks(dialog->quantityInput()->lineEdit(), QStringLiteral("100001"));
        // Too large a value: the dialog stays open, shows the weight error and adds nothing.
        dialog->confirm();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->quantityInput()->error(), t(QStringLiteral("weight.invalid")));
        QVERIFY(Cart::instance().state().items.isEmpty());
    }

    void twoCartonsPutTwentyFourUnitsForTheCartonPrice()
    {
        Till till;
        till.screen->addProduct(till.product(QStringLiteral("water")));
        QuantityDialog* dialog = till.screen->quantityDialog();
        QVERIFY(dialog->isVisible());
        // "pack:0" selects the first package, the carton of 12: 2 cartons put 24 units in at 500
        // each, a total of 1000 rather than 24 × 50 = 1200.
        dialog->chooseUnit(QStringLiteral("pack:0"));
        QTest::keyClicks(dialog->quantityInput()->lineEdit(), QStringLiteral("2"));
        dialog->confirm();
        QCOMPARE(till.quantityOf(QStringLiteral("water")), 24.0);
        QCOMPARE(Cart::instance().getTotal(), 1000.0);
    }

    void goingBeyondTheStockAsksBeforeAdding()
    {
        Till till;
        const QJsonObject oil = till.product(QStringLiteral("last"));
        // Two units, the whole stock, go in without asking.
        QVERIFY(till.screen->addProduct(oil, { 2.0 }));
        // Refused: nothing changes.
        DialogHost::setNextAnswer(false);
        QVERIFY(!till.screen->addProduct(oil));
        QCOMPARE(till.quantityOf(QStringLiteral("last")), 2.0);
        // Accepted: the third goes in beyond the stock.
        DialogHost::setNextAnswer(true);
        till.screen->addProduct(oil);
        QCOMPARE(till.quantityOf(QStringLiteral("last")), 3.0);

        // The cashier's choice governs the sale: it is recorded, the stock falls below zero and
        // the product shows as out of stock.
        till.screen->checkout()->confirmCashSale();
        QTRY_COMPARE(till.sales().size(), 1);
        // Stock 2 minus 3 sold leaves -1, read from the reloaded products.
        QTRY_COMPARE(till.product(QStringLiteral("last")).value(QStringLiteral("stock_quantity")).toDouble(), -1.0);
        PosProductTile* oilTile = till.tile(QStringLiteral("last"));
        QVERIFY(oilTile);
        // The tile's accessible name carries the translated text the screen uses for that state.
        QVERIFY(oilTile->accessibleName().contains(t(QStringLiteral("message153"))));
    }

    void enterInTheSearchSearchesAndEscapeClosesTheDialog()
    {
        Till till;
        till.screen->addProduct(till.product(QStringLiteral("bread")));
        // Enter with a word in the search searches (and adds the one product found), no sale.
        QLineEdit* edit = till.screen->searchField()->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("pain"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(till.quantityOf(QStringLiteral("bread")), 2.0);
        // Lets pending data work settle, so an unwanted sale would already be recorded before the
        // check.
        QVERIFY(waitForDataLockIdle());
        QVERIFY(till.sales().isEmpty());
        // Escape closes the open dialog even from the search field.
        till.screen->addProduct(till.product(QStringLiteral("cheese")));
        QVERIFY(till.screen->quantityDialog()->isVisible());
        QTest::keyClick(till.screen->quantityDialog()->quantityInput()->lineEdit(), Qt::Key_Escape);
        QVERIFY(!till.screen->quantityDialog()->isVisible());
    }

    void aScannerTypingOutsideTheSearchStillAddsTheProduct()
    {
        Till till;
        // Focus on the first tile, away from the search.
        PosProductTile* tile = till.screen->grid()->tile(0);
        tile->setFocus();
        QTest::keyClicks(tile, QStringLiteral("613ABC001"));
        // The typed characters moved the focus into the search field, so the Return is sent there.
        QVERIFY(till.screen->searchField()->isFieldFocused());
        QTest::keyClick(till.screen->searchField()->lineEdit(), Qt::Key_Return);
        QCOMPARE(till.quantityOf(QStringLiteral("milk")), 1.0);
    }

    // Wherever the focus is, a scanner's code adds its product: it never becomes the cash paid
    // and its Enter never sells.
    void aScanAddsTheProductWhereverTheFocusIs_data()
    {
        // Each row names where the focus sits when the scan arrives.
        QTest::addColumn<QString>("focus");
        QTest::newRow("amount paid, with an amount typed") << QStringLiteral("amount");
        QTest::newRow("a tile") << QStringLiteral("tile");
        QTest::newRow("the receipt of the last sale") << QStringLiteral("receipt");
        QTest::newRow("the search, with a word typed") << QStringLiteral("search");
    }

    void aScanAddsTheProductWhereverTheFocusIs()
    {
        QFETCH(QString, focus);
        Till till;
        till.create(QStringLiteral("soda"),
            { { QStringLiteral("name"), QStringLiteral("Hamoud Selecto") },
                { QStringLiteral("barcode"), QStringLiteral("6130001471302") },
                { QStringLiteral("selling_price"), 90 } });
        // Reload so the new soda is among the loaded products.
        till.reload();
        // Clock frozen from here, so hand typing and the scan differ only by their timestamps.
        Keyboard keys;
        QVERIFY(till.screen->addProduct(till.product(QStringLiteral("bread")), { 2.0 }));
        QLineEdit* amount = till.screen->checkout()->receivedInput()->lineEdit();
        // Sales that exist before the scan; only the receipt row records one.
        qsizetype salesBefore = 0;
        if (focus == QLatin1String("amount")) {
            amount->setFocus();
            keys.typeByHand(QStringLiteral("500"));
        } else if (focus == QLatin1String("tile")) {
            till.tile(QStringLiteral("bread"))->setFocus();
        } else if (focus == QLatin1String("search")) {
            till.screen->searchField()->focusField();
            keys.typeByHand(QStringLiteral("pa"));
        } else {
            till.screen->searchField()->focusField();
            keys.press(Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(till.sales().size(), 1, 20000);
            QTRY_VERIFY(till.screen->checkout()->receiptDialog()->isVisible());
            salesBefore = 1;
        }

        // The scan goes to whatever widget has focus.
        keys.scan(QStringLiteral("6130001471302"));
        QCOMPARE(till.quantityOf(QStringLiteral("soda")), 1.0);
        QVERIFY(waitForDataLockIdle());
        QCOMPARE(till.sales().size(), salesBefore);
        QVERIFY(!till.screen->checkout()->receiptDialog()->isVisible());
        // The sale goes on as it was; after a receipt the scan starts the next one.
        QCOMPARE(till.quantityOf(QStringLiteral("bread")), focus == QLatin1String("receipt") ? 0.0 : 2.0);
        // A typed amount survives only in the amount row; elsewhere the field stays empty.
        QCOMPARE(amount->text(), focus == QLatin1String("amount") ? QStringLiteral("500") : QString());
        QVERIFY(till.screen->searchField()->text().isEmpty());

        // The same code scanned again is one more, never the Enter that sells.
        keys.scan(QStringLiteral("6130001471302"));
        QCOMPARE(till.quantityOf(QStringLiteral("soda")), 2.0);
        QVERIFY(waitForDataLockIdle());
        QCOMPARE(till.sales().size(), salesBefore);
    }

    // Enter sells only from the empty search, the amount paid or the sell button, and the next
    // sale starts in the search.
    void enterSellsFromThePaymentPlaces_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("received");
        // Two breads cost 2 × 30 = 60; when nothing is typed the cash received equals that total,
        // and with 200 typed it is 200.
        QTest::newRow("empty search") << QStringLiteral("search") << QString() << 60.0;
        QTest::newRow("amount typed by hand") << QStringLiteral("amount") << QStringLiteral("200") << 200.0;
        QTest::newRow("sell button") << QStringLiteral("sell") << QString() << 60.0;
    }

    void enterSellsFromThePaymentPlaces()
    {
        QFETCH(QString, focus);
        QFETCH(QString, typed);
        QFETCH(double, received);
        Till till;
        Keyboard keys;
        QVERIFY(till.screen->addProduct(till.product(QStringLiteral("bread")), { 2.0 }));
        if (focus == QLatin1String("search"))
            till.screen->searchField()->focusField();
        else if (focus == QLatin1String("amount"))
            till.screen->checkout()->receivedInput()->lineEdit()->setFocus();
        else
            till.screen->checkout()->confirmButton()->setFocus();
        // An empty string types nothing but still advances the clock by 180 ms.
        keys.typeByHand(typed);
        keys.press(Qt::Key_Return);

        ReceiptDialog* receipt = till.screen->checkout()->receiptDialog();
        QTRY_VERIFY_WITH_TIMEOUT(receipt->isVisible(), 20000);
        QCOMPARE(receipt->receipt().cashReceived, received);
        QVERIFY(Cart::instance().state().items.isEmpty());
        // Escape closes the receipt and returns the focus to the search for the next sale.
        keys.press(Qt::Key_Escape);
        QVERIFY(!receipt->isVisible());
        QVERIFY(till.screen->searchField()->isFieldFocused());
        QVERIFY(waitForDataLockIdle());
        QCOMPARE(till.sales().size(), 1);
    }

    // Enter on a focused control presses that control; the sale waits.
    void enterOnAControlPressesIt_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("a tile") << QStringLiteral("tile");
        QTest::newRow("the search's clear button") << QStringLiteral("clear");
    }

    void enterOnAControlPressesIt()
    {
        QFETCH(QString, control);
        Till till;
        Keyboard keys;
        QVERIFY(till.screen->addProduct(till.product(QStringLiteral("bread"))));
        till.screen->searchField()->focusField();
        // "lait" matches the milk, whose tile then takes the focus.
        keys.typeByHand(QStringLiteral("lait"));
        if (control == QLatin1String("tile"))
            till.tile(QStringLiteral("milk"))->setFocus();
        else
            till.screen->searchField()->clearButton()->setFocus();
        keys.press(Qt::Key_Return);

        // Enter on the tile adds milk and keeps the word; on the clear button it empties the
        // search and adds nothing.
        QCOMPARE(till.quantityOf(QStringLiteral("milk")), control == QLatin1String("tile") ? 1.0 : 0.0);
        QCOMPARE(
            till.screen->searchField()->text(), control == QLatin1String("tile") ? QStringLiteral("lait") : QString());
        QCOMPARE(till.quantityOf(QStringLiteral("bread")), 1.0);
        QVERIFY(waitForDataLockIdle());
        QVERIFY(till.sales().isEmpty());
        QVERIFY(!till.screen->checkout()->receiptDialog()->isVisible());
    }

    void escapeWithNoDialogClearsTheSearch()
    {
        Till till;
        Keyboard keys;
        till.screen->searchField()->focusField();
        keys.typeByHand(QStringLiteral("pain"));
        // Only bread matches "pain".
        QCOMPARE(till.screen->grid()->products().size(), 1);
        keys.press(Qt::Key_Escape);
        QVERIFY(till.screen->searchField()->text().isEmpty());
        // With the search cleared all five show again.
        QCOMPARE(till.screen->grid()->products().size(), 5);
    }

    void aNarrowTillPutsTheInvoiceInASheetAndPaysInADialog()
    {
        Till till;
        QVERIFY(till.screen->addProduct(till.product(QStringLiteral("bread")), { 2.0 }));
        // 600 wide switches to the narrow layout, where the invoice moves into the drawer.
        till.screen->resize(600, 760);
        QVERIFY(till.screen->isNarrow());
        PosCartDrawer* drawer = till.screen->cartDrawer();
        QVERIFY(drawer->isVisible());
        QVERIFY(drawer->isAncestorOf(till.screen->invoice()));
        // The collapsed height is computed from the screen height of 760.
        QCOMPARE(drawer->height(), PosCartDrawer::collapsedHeight(760, false));
        QCOMPARE(till.screen->grid()->columnCount(), 2);

        // A tap on the handle expands the sheet, a drag down collapses it again.
        QTest::mouseClick(drawer, Qt::LeftButton, {}, QPoint(drawer->width() / 2, 10));
        QVERIFY(drawer->isExpanded());
        // Expanded is 70% of 760, truncated to 532.
        QCOMPARE(drawer->height(), int(0.7 * 760));
        QTest::mousePress(drawer, Qt::LeftButton, {}, QPoint(drawer->width() / 2, 10));
        // The move is built by hand so it carries the left button as held, dragging 80 pixels down
        // from the press.
        QMouseEvent move(QEvent::MouseMove, QPointF(drawer->width() / 2, 90),
            drawer->mapToGlobal(QPointF(drawer->width() / 2, 90)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(drawer, &move);
        QTest::mouseRelease(drawer, Qt::LeftButton, {}, QPoint(drawer->width() / 2, 90));
        QVERIFY(!drawer->isExpanded());

        // The payment panel lives in its dialog; selling from it closes the dialog.
        QVERIFY(drawer->checkoutButton()->title().contains(QStringLiteral("60")));
        QTest::mouseClick(drawer->checkoutButton(), Qt::LeftButton);
        QVERIFY(till.screen->paymentDialog()->isVisible());
        QVERIFY(till.screen->paymentDialog()->isAncestorOf(till.screen->checkout()));
        till.screen->checkout()->confirmCashSale();
        QTRY_COMPARE_WITH_TIMEOUT(till.sales().size(), 1, 20000);
        QTRY_VERIFY(!till.screen->paymentDialog()->isVisible());

        // Wide again: the invoice and the payment panel are back beside the grid.
        till.screen->resize(1280, 760);
        QVERIFY(!till.screen->isNarrow());
        QVERIFY(!drawer->isVisible());
        QVERIFY(!drawer->isAncestorOf(till.screen->invoice()));
        QVERIFY(!till.screen->paymentDialog()->isAncestorOf(till.screen->checkout()));
    }

    void aCartLeftByAKilledTillComesBackOnTheNextStart()
    {
        // The helper's directory comes from the environment; without it the test fails rather than
        // skips.
        const QString binDir = qEnvironmentVariable("TILLVANE_TEST_BIN_DIR");
        QVERIFY2(!binDir.isEmpty(), "TILLVANE_TEST_BIN_DIR is not set (run through ctest)");
        TestDataDir dir;
        QProcess till;
        // The helper runs against the same data directory this test reopens later.
        till.start(QDir(binDir).filePath(QStringLiteral("helper_till_cart")), { dir.path() });
        QVERIFY(till.waitForStarted());
        QByteArray output;
        // Output is gathered across polls because "ready" may arrive split over several reads; the
        // wait also ends if the helper exits.
        const auto readyOrGone = [&] {
            output += till.readAllStandardOutput();
            return output.contains("ready") || till.state() == QProcess::NotRunning;
        };
        QTRY_VERIFY_WITH_TIMEOUT(readyOrGone(), 30000);
        // If the helper exited on its own, fail here instead of killing it.
        QCOMPARE(till.state(), QProcess::Running);
        till.kill(); // no clean shutdown: the session is left open as a crash would leave it
        QVERIFY(till.waitForFinished());

        // Empties this process's cart so the three lines can only come from the restored session.
        Cart::instance().clearCart();
        // A fresh environment on the same data directory plays the next start.
        ScreenTestEnvironment env(dir.path());
        PosScreen screen(env.context(), &env.frame());
        screen.show();
        QTRY_COMPARE_WITH_TIMEOUT(Cart::instance().state().items.size(), 3, 20000);
        QStringList names;
        for (const CartLine& line : Cart::instance().state().items)
            names.append(line.productName);
        names.sort();
        // Sorted so the comparison does not depend on cart order.
        QCOMPARE(names, QStringList({ QStringLiteral("Café"), QStringLiteral("Lait"), QStringLiteral("Pain") }));
    }
};

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestPosScreen)
#include "tst_pos_screen.moc"
