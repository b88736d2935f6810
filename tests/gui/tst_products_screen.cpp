/*
 * Drives ProductsScreen over a ScreenTestEnvironment in French and checks the product cards it
 * lists. It covers search and category filtering with their empty states, the suggested next SKU,
 * editing through the form, stored and inline photos, privacy masking, stock and profit display,
 * card density, and single and bulk deletion. Shop creates products through the service set with
 * default prices, records their ids by key, then builds and shows the screen and waits for its
 * first load. Photo colours are checked by grabbing one window pixel from the screen or by reading
 * the form preview's pixmap, with a small tolerance.
 */
#include "app/AppError.h"
#include "app/Translator.h"
#include "features/categories/services/CategoriesRepository.h"
#include "features/products/services/ProductFormRules.h"
#include "features/products/services/ProductsRepository.h"
#include "features/products/ui/ProductCard.h"
#include "features/products/ui/ProductForm.h"
#include "features/products/ui/ProductThumbnail.h"
#include "features/products/ui/ProductsScreen.h"
#include "features/settings/services/PrivacyPin.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "settings/Preferences.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/kit/Badge.h"
#include "shell/kit/Button.h"
#include "shell/kit/CategoryChips.h"
#include "shell/kit/EmptyState.h"
#include "shell/kit/IconButton.h"
#include "shell/kit/Input.h"
#include "shell/kit/ProductPhotoCache.h"
#include "shell/kit/SearchField.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"
#include "shell/theme/Theme.h"
#include "store/PhotoStore.h"
#include "support/ui/ScreenTestEnvironment.h"
#include "support/ui/SolidPhoto.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCheckBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <cstdlib>
#include <memory>

namespace {

// The colour the window last painted at the centre of `widget`: read back from the window, so a
// widget that was not repainted still shows what it showed before.
QColor paintedAtCentre(QWidget* widget)
{
    // Grabs a single 1×1 pixel of the window at the widget's centre; a failed grab gives an
    // invalid colour, which near() rejects.
    QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, widget->rect().center());
    const QImage shot = window->screen()->grabWindow(window->winId(), at.x(), at.y(), 1, 1).toImage();
    return shot.isNull() ? QColor() : shot.pixelColor(0, 0);
}

bool near(const QColor& a, const QColor& b)
{
    // Each channel must differ by less than 8, so (250, 3, 2) is near red (255, 0, 0), while an
    // invalid colour never is.
    return a.isValid() && std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8
        && std::abs(a.blue() - b.blue()) < 8;
}

QColor previewCentre(const ProductForm* form)
{
    // Reads the preview's own pixmap rather than the screen, so the result does not depend on the
    // form having been painted.
    const QImage image = form->photoPreview()->pixmap().toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

// A store with a few products and the products screen shown over it.
struct Shop
{
    // The environment lives on the heap; the screen is created later by open(), over the
    // environment's context and frame.
    std::unique_ptr<ScreenTestEnvironment> env = std::make_unique<ScreenTestEnvironment>();
    std::unique_ptr<ProductsScreen> screen;
    // Maps each test's short key to the id the store returned for it.
    QHash<QString, QString> ids;
    QString drinks;

    QString create(const QString& key, QJsonObject input)
    {
        // Products without prices get cost 10 and selling price 15, so tests only spell out the
        // fields they check.
        if (!input.contains(QStringLiteral("cost_price")))
            input.insert(QStringLiteral("cost_price"), 10);
        if (!input.contains(QStringLiteral("selling_price")))
            input.insert(QStringLiteral("selling_price"), 15);
        const QString id
            = awaitResult(env->services().call([input](ServiceSet& s) { return s.products->createProduct(input); }));
        ids.insert(key, id);
        return id;
    }

    void open()
    {
        // Each call builds a new screen; the spy is attached before show() so the first load is
        // not missed.
        screen = std::make_unique<ProductsScreen>(env->context(), &env->frame());
        QSignalSpy loaded(screen.get(), &ProductsScreen::loaded);
        screen->resize(900, 700);
        screen->show();
        // Waits up to 5 s for a load and for isLoading() to be false; a failing QVERIFY here
        // returns from this helper, not from the test.
        QVERIFY(QTest::qWaitFor([&] { return loaded.count() >= 1 && !screen->isLoading(); }, 5000));
    }

    void reload()
    {
        QSignalSpy loaded(screen.get(), &ProductsScreen::loaded);
        // Waits only for the loaded signal, not for isLoading().
        screen->reload();
        QVERIFY(QTest::qWaitFor([&] { return loaded.count() >= 1; }, 5000));
    }

    QStringList names() const
    {
        QStringList names;
        for (ProductCard* card : screen->cards())
            names.append(card->nameLabel()->text());
        // Sorted so comparisons do not depend on the order in which cards are listed.
        names.sort();
        return names;
    }

    QString shownMessage() const
    {
        DialogHost* host = DialogHost::current();
        if (!host || !host->isShowing())
            return {};
        // Finds the dialog text by the object name dialogMessage; it is empty while no dialog is
        // showing.
        auto* message = host->modal()->findChild<QLabel*>(QStringLiteral("dialogMessage"));
        return message ? message->text() : QString();
    }

    // The screen is released before the environment it was built over.
    ~Shop() { screen.reset(); }
};

} // namespace

class TestProductsScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setTranslationLanguage(QStringLiteral("fr")); }
    // Resets the photo cache singleton so cached images and its fetch count do not carry into the
    // next test.
    void cleanup()
    {
        DialogHost::clearNextAnswer();
        ProductPhotoCache::instance().reset();
    }

    void searchAndCategoryFilter_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("drinksOnly");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("emptyTitleKey");
        QTest::addColumn<QString>("emptyMessageKey");

        // There are three products: water in the Boissons category, milk with a barcode and coffee
        // with a SKU. Each row types a search and may pick the category chip first.
        QTest::newRow("everything") << QString() << false
                                    << QStringList { QStringLiteral("Café Bonal"), QStringLiteral("Eau Ifri"),
                                           QStringLiteral("Lait Candia") }
                                    << QString() << QString();
        // Search ignores surrounding spaces and case.
        QTest::newRow("name, any case") << QStringLiteral("  EAU ") << false
                                        << QStringList { QStringLiteral("Eau Ifri") } << QString() << QString();
        // 3000 is a substring of milk's barcode 6130004.
        QTest::newRow("part of a barcode") << QStringLiteral("3000") << false
                                           << QStringList { QStringLiteral("Lait Candia") } << QString() << QString();
        // Lower-case caf- matches the SKU CAF-12.
        QTest::newRow("sku") << QStringLiteral("caf-") << false << QStringList { QStringLiteral("Café Bonal") }
                             << QString() << QString();
        QTest::newRow("category") << QString() << true << QStringList { QStringLiteral("Eau Ifri") } << QString()
                                  << QString();
        QTest::newRow("nothing found") << QStringLiteral("zzz") << false << QStringList()
                                       << QStringLiteral("message339") << QStringLiteral("message039");
        // lait matches milk, but milk is outside the chosen category, so the empty state uses the
        // category title instead of message339.
        QTest::newRow("nothing in the category")
            << QStringLiteral("lait") << true << QStringList() << QStringLiteral("categories.filterEmptyTitle")
            << QStringLiteral("message039");
    }

    void searchAndCategoryFilter()
    {
        QFETCH(QString, search);
        QFETCH(bool, drinksOnly);
        QFETCH(QStringList, expected);
        QFETCH(QString, emptyTitleKey);
        QFETCH(QString, emptyMessageKey);

        Shop shop;
        const QString drinks = awaitResult(shop.env->services().call(
            [](ServiceSet& s) { return s.categories->createCategory(QStringLiteral("Boissons")); }));
        shop.create(QStringLiteral("water"),
            { { QStringLiteral("name"), QStringLiteral("Eau Ifri") }, { QStringLiteral("category_id"), drinks } });
        shop.create(QStringLiteral("milk"),
            { { QStringLiteral("name"), QStringLiteral("Lait Candia") },
                { QStringLiteral("barcode"), QStringLiteral("6130004") } });
        shop.create(QStringLiteral("coffee"),
            { { QStringLiteral("name"), QStringLiteral("Café Bonal") },
                { QStringLiteral("sku"), QStringLiteral("CAF-12") } });
        shop.open();

        // The chip is clicked before typing, so the search runs inside the category.
        if (drinksOnly)
            QTest::mouseClick(shop.screen->categoryChips()->chip(drinks), Qt::LeftButton);
        QTest::keyClicks(shop.screen->searchField()->lineEdit(), search);
        QCOMPARE(shop.names(), expected);
        // The empty state is visible exactly when no card is listed.
        QCOMPARE(shop.screen->emptyState()->isVisibleTo(shop.screen.get()), expected.isEmpty());
        if (expected.isEmpty()) {
            QCOMPARE(shop.screen->emptyState()->title(), t(emptyTitleKey));
            QCOMPARE(shop.screen->emptyState()->message(), t(emptyMessageKey));
        }
    }

    void emptyCatalogue()
    {
        Shop shop;
        shop.open();
        QVERIFY(shop.screen->cards().isEmpty());
        // An empty catalogue shows the same title as a fruitless search, but its own message key.
        QCOMPARE(shop.screen->emptyState()->title(), t(QStringLiteral("message339")));
        QCOMPARE(shop.screen->emptyState()->message(), t(QStringLiteral("message340")));
    }

    void addSuggestsTheNextSku()
    {
        // With no products the number is 1, shown with three digits as 001. A numeric SKU 1234
        // gives 1235, and a SKU with no digits gives 1.
        QCOMPARE(nextSkuNumber({}), 1);
        QCOMPARE(formatSkuNumber(nextSkuNumber({})), QStringLiteral("001"));
        QCOMPARE(nextSkuNumber({ QJsonObject { { QStringLiteral("sku"), QStringLiteral("1234") } } }), 1235);
        QCOMPARE(nextSkuNumber({ QJsonObject { { QStringLiteral("sku"), QStringLiteral("ABC") } } }), 1);

        Shop shop;
        shop.create(QStringLiteral("a"),
            { { QStringLiteral("name"), QStringLiteral("Pâtes") },
                { QStringLiteral("sku"), QStringLiteral("P-007") } });
        shop.create(QStringLiteral("b"),
            { { QStringLiteral("name"), QStringLiteral("Riz") }, { QStringLiteral("sku"), QStringLiteral("A12B40") } });
        // With P-007, A12B40 and a product with no SKU, the form suggests 041, one past the 40 in
        // A12B40.
        shop.create(QStringLiteral("c"), { { QStringLiteral("name"), QStringLiteral("Thé") } });
        shop.open();
        QTest::mouseClick(shop.screen->addButton(), Qt::LeftButton);
        ProductForm* form = shop.screen->form();
        QVERIFY(form->isVisible());
        // The add button opens the form for a new product, not for editing.
        QVERIFY(!form->isEditing());
        QCOMPARE(form->nextSkuLabel()->text(),
            t(QStringLiteral("product.nextSku"), { { QStringLiteral("number"), QStringLiteral("041") } }));
        QVERIFY(form->nameInput()->text().isEmpty());
    }

    void tappingACardEditsIt()
    {
        Shop shop;
        const QString id = shop.create(QStringLiteral("milk"),
            { { QStringLiteral("name"), QStringLiteral("Lait Candia") }, { QStringLiteral("selling_price"), 120 } });
        shop.open();
        ProductCard* card = shop.screen->card(id);
        QVERIFY(card);
        // Clicks near the card's top centre to open it for editing.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 10));
        ProductForm* form = shop.screen->form();
        QVERIFY(form->isVisible());
        QVERIFY(form->isEditing());
        QCOMPARE(form->nameInput()->text(), QStringLiteral("Lait Candia"));

        form->priceInput()->setText(QStringLiteral("130"));
        QSignalSpy loaded(shop.screen.get(), &ProductsScreen::loaded);
        // Saving reloads the screen and closes the form; the stored selling price is then 130.
        form->submit();
        QTRY_VERIFY(loaded.count() >= 1);
        QVERIFY(!form->isVisible());
        const QJsonObject product = awaitResult(
            shop.env->services().call([id](ServiceSet& s) { return s.products->getProductById(id).toObject(); }));
        QCOMPARE(product.value(QStringLiteral("selling_price")).toDouble(), 130.0);
    }

    // A stored photo is read through the service set once, whichever cards and previews show it;
    // an unknown one leaves the letter and is not asked for again on every paint; saving the form
    // without touching the photo keeps its reference.
    void storedPhotosShowOnCardsAndInTheForm()
    {
        Shop shop;
        ProductPhotoCache& photos = ProductPhotoCache::instance();
        // The cache reads photos through this environment's service set.
        photos.setServices(&shop.env->services(), &shop.env->frame());
        const QString red = solidPhoto(Qt::red);
        // Creation stores the data URI under this reference, which is what image_path holds
        // afterwards.
        const QString reference = PhotoStore::referenceFor(red);
        const QString olives = shop.create(QStringLiteral("olives"),
            { { QStringLiteral("name"), QStringLiteral("Olives") }, { QStringLiteral("image_path"), red } });
        // A second product with the same photo shows that one fetch serves both cards.
        const QString twin = shop.create(QStringLiteral("twin"),
            { { QStringLiteral("name"), QStringLiteral("Olives noires") }, { QStringLiteral("image_path"), red } });
        const QString ghost = shop.create(QStringLiteral("ghost"),
            { { QStringLiteral("name"), QStringLiteral("Sans photo lisible") },
                { QStringLiteral("image_path"), QStringLiteral("photo:sha256:") + QString(64, QLatin1Char('0')) } });
        const QString plain
            = shop.create(QStringLiteral("plain"), { { QStringLiteral("name"), QStringLiteral("Sel") } });

        // What the service answers: the data URI byte for byte, or null.
        const auto photoOf = [&](const QString& text) {
            return awaitResult(
                shop.env->services().call([text](ServiceSet& s) { return s.products->getPhotoDataUri(text); }));
        };
        // The service returns the data URI for a known reference, and null both for an unknown
        // reference and for a data URI passed in place of a reference.
        QCOMPARE(photoOf(reference), QJsonValue(red));
        QCOMPARE(
            photoOf(QStringLiteral("photo:sha256:") + QString(64, QLatin1Char('1'))), QJsonValue(QJsonValue::Null));
        QCOMPARE(photoOf(red), QJsonValue(QJsonValue::Null));

        shop.open();
        const auto thumbnailOf
            = [&](const QString& id) { return shop.screen->card(id)->findChild<ProductThumbnail*>(); };
        // QTRY_VERIFY is used because the photo arrives after the first paint.
        QTRY_VERIFY(near(paintedAtCentre(thumbnailOf(olives)), Qt::red));
        QTRY_VERIFY(near(paintedAtCentre(thumbnailOf(twin)), Qt::red));
        for (const QString& id : { ghost, plain }) {
            // Repainting first makes the grabbed pixel reflect the current paint; ghost and plain
            // must not show red.
            thumbnailOf(id)->repaint();
            QVERIFY(!near(paintedAtCentre(thumbnailOf(id)), Qt::red));
        }
        QCOMPARE(photos.fetchCount(), 2); // the shared photo and the unknown one

        // The form's preview is another size of the same photo.
        ProductCard* card = shop.screen->card(olives);
        // Opening the form shows the same photo in its preview, and fetchCount stays at 2, so the
        // preview reuses the cached photo.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 10));
        ProductForm* form = shop.screen->form();
        QVERIFY(form->isEditing());
        QTRY_VERIFY(near(previewCentre(form), Qt::red));
        QCOMPARE(photos.fetchCount(), 2);

        form->nameInput()->setText(QStringLiteral("Olives vertes"));
        QSignalSpy loaded(shop.screen.get(), &ProductsScreen::loaded);
        // Only the name changes; after the save, the stored image_path is still the reference, and
        // it still resolves to the same data URI.
        form->submit();
        QTRY_VERIFY(loaded.count() >= 1);
        const QJsonObject saved = awaitResult(shop.env->services().call(
            [olives](ServiceSet& s) { return s.products->getProductById(olives).toObject(); }));
        QCOMPARE(saved.value(QStringLiteral("name")).toString(), QStringLiteral("Olives vertes"));
        QCOMPARE(saved.value(QStringLiteral("image_path")).toString(), reference);
        QCOMPARE(photoOf(reference), QJsonValue(red));
    }

    // Records written before photos moved out still carry the data URI itself.
    void inlinePhotosStillShow()
    {
        Shop shop;
        shop.open();
        const QString green = solidPhoto(Qt::green);
        // A record built in memory, never stored, with the data URI itself in image_path.
        const QJsonObject old { { QStringLiteral("id"), QStringLiteral("old-1") },
            { QStringLiteral("name"), QStringLiteral("Ancien") }, { QStringLiteral("updated_at"), 1000 },
            { QStringLiteral("selling_price"), 15 }, { QStringLiteral("cost_price"), 10 },
            { QStringLiteral("image_path"), green } };
        ProductThumbnail thumbnail(old, shop.screen.get());
        thumbnail.show();
        // The thumbnail draws an inline data URI directly.
        QTRY_VERIFY(near(paintedAtCentre(&thumbnail), Qt::green));

        shop.screen->form()->openEdit(old, {}, {});
        QVERIFY(near(previewCentre(shop.screen->form()), Qt::green));
        // Neither the thumbnail nor the preview asked the cache for anything.
        QCOMPARE(ProductPhotoCache::instance().fetchCount(), 0);
    }

    void privacyMasksMoney_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::newRow("shown") << false;
        QTest::newRow("hidden") << true;
    }

    void privacyMasksMoney()
    {
        QFETCH(bool, hidden);
        Shop shop;
        // setPrivacyHidden saves asynchronously; waiting for its future before opening the screen
        // means the screen reads the new setting.
        QFuture<void> saved = shop.env->preferences().setPrivacyHidden(hidden);
        QVERIFY(QTest::qWaitFor([&] { return saved.isFinished(); }, 5000));
        const QString id = shop.create(QStringLiteral("milk"),
            { { QStringLiteral("name"), QStringLiteral("Lait Candia") }, { QStringLiteral("cost_price"), 100 },
                { QStringLiteral("selling_price"), 120 }, { QStringLiteral("discount_price"), 110 } });
        shop.open();
        ProductCard* card = shop.screen->card(id);
        QVERIFY(card);
        QCOMPARE(card->nameLabel()->text(), QStringLiteral("Lait Candia"));
        // Each money label contains MASKED_VALUE exactly when privacy is hidden; the name is never
        // masked.
        for (ThemedLabel* money :
            { card->priceLabel(), card->regularPriceLabel(), card->costLabel(), card->profitLabel() })
            QCOMPARE(money->text().contains(MASKED_VALUE), hidden);
        // With privacy off, the shown price is the discount price 110; the regular price label
        // stays visible in both cases.
        QVERIFY(card->priceLabel()->text().contains(QStringLiteral("110")) != hidden);
        QVERIFY(card->regularPriceLabel()->isVisibleTo(card));
    }

    void cardShowsStockAndProfit()
    {
        Shop shop;
        // Four stock cases: untracked, zero stock, low stock with a cost of 20 above the default
        // selling price of 15, and a product allowed to have no cost.
        const QString untracked = shop.create(QStringLiteral("u"),
            { { QStringLiteral("name"), QStringLiteral("Pain") }, { QStringLiteral("stock_tracked"), false } });
        const QString empty = shop.create(QStringLiteral("e"),
            { { QStringLiteral("name"), QStringLiteral("Sel") }, { QStringLiteral("stock_quantity"), 0 } });
        const QString low = shop.create(QStringLiteral("l"),
            { { QStringLiteral("name"), QStringLiteral("Huile") }, { QStringLiteral("stock_quantity"), 3 },
                { QStringLiteral("cost_price"), 20 } });
        const QString costless = shop.create(QStringLiteral("c"),
            { { QStringLiteral("name"), QStringLiteral("Sac") }, { QStringLiteral("stock_quantity"), 40 },
                { QStringLiteral("cost_price"), 0 }, { QStringLiteral("allow_missing_cost"), true } });
        shop.open();
        QCOMPARE(shop.screen->card(untracked)->stockBadge()->text(), t(QStringLiteral("stock.untracked")));
        QCOMPARE(shop.screen->card(empty)->stockBadge()->text(), t(QStringLiteral("message153")));
        // Stock 3 shows a warning badge, and selling at 15 below the cost of 20 colours the profit
        // with the danger colour.
        QCOMPARE(shop.screen->card(low)->stockBadge()->variant(), Badge::Variant::Warning);
        QCOMPARE(shop.screen->card(low)->profitLabel()->colorName(), &Theme::Colors::danger);
        // With a cost of 0 allowed, the badge shows the plain quantity and the profit reads as
        // unknown.
        QCOMPARE(shop.screen->card(costless)->stockBadge()->text(), QStringLiteral("40"));
        QCOMPARE(shop.screen->card(costless)->profitLabel()->text(), t(QStringLiteral("product.profitUnknown")));
        // A product created without a SKU shows the message303 text in its SKU label.
        QCOMPARE(shop.screen->card(empty)->skuLabel()->text(), t(QStringLiteral("message303")));
    }

    void aScreenShowsADozenRowsWithAQuietDelete()
    {
        Shop shop;
        for (int i = 0; i < 20; ++i)
            shop.create(QString::number(i), { { QStringLiteral("name"), QStringLiteral("Article %1").arg(i) } });
        shop.open();
        // At 1280×800 with 20 products, each card must be at most 64 px tall, and at least 10 must
        // be wholly visible at once.
        shop.screen->resize(1280, 800);
        QTRY_COMPARE(shop.screen->cards().size(), 20);
        QApplication::processEvents();
        int whole = 0;
        for (ProductCard* card : shop.screen->cards()) {
            QVERIFY2(card->height() <= 64, qPrintable(QString::number(card->height())));
            // A card counts as whole when its visible region's bounding rectangle equals its full
            // rectangle.
            if (card->visibleRegion().boundingRect() == card->rect())
                ++whole;
        }
        QVERIFY2(whole >= 10, qPrintable(QString::number(whole)));
        // The delete button uses the Ghost variant.
        QCOMPARE(shop.screen->cards().first()->deleteButton()->variant(), Button::Variant::Ghost);
    }

    void singleDeleteAsksFirst()
    {
        Shop shop;
        const QString id = shop.create(QStringLiteral("milk"), { { QStringLiteral("name"), QStringLiteral("Lait") } });
        shop.open();
        ProductCard* card = shop.screen->card(id);
        // The delete button is revealed through the more button.
        QTest::mouseClick(card->moreButton(), Qt::LeftButton);
        QVERIFY(card->deleteButton()->isVisibleTo(card));

        // Declining the confirmation keeps the product, which is checked after an explicit reload.
        DialogHost::setNextAnswer(false);
        QTest::mouseClick(card->deleteButton(), Qt::LeftButton);
        shop.reload();
        QCOMPARE(shop.screen->cards().size(), 1);

        DialogHost::setNextAnswer(true);
        QSignalSpy loaded(shop.screen.get(), &ProductsScreen::loaded);
        // The card is looked up again by id after the reload before its buttons are clicked.
        QTest::mouseClick(shop.screen->card(id)->moreButton(), Qt::LeftButton);
        QTest::mouseClick(shop.screen->card(id)->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(loaded.count() >= 1);
        QVERIFY(shop.screen->cards().isEmpty());
    }

    void bulkDeleteReportsAFailure()
    {
        Shop shop;
        // Newest first on screen: c, b, a.
        shop.create(QStringLiteral("a"), { { QStringLiteral("name"), QStringLiteral("A") } });
        shop.create(QStringLiteral("b"), { { QStringLiteral("name"), QStringLiteral("B") } });
        shop.create(QStringLiteral("c"), { { QStringLiteral("name"), QStringLiteral("C") } });
        shop.create(QStringLiteral("kept"), { { QStringLiteral("name"), QStringLiteral("Zeste") } });
        shop.open();
        const QString failing = shop.ids.value(QStringLiteral("a"));
        // Replaces the screen's delete step: deleting a throws AppError with the team.dataBlocked
        // key, while the others are deleted through the products repository.
        shop.screen->setDeleter([failing](ServiceSet& s, const QString& id) {
            if (id == failing)
                throw AppError(QStringLiteral("team.dataBlocked"));
            s.products->deleteProduct(id);
        });

        QTest::mouseClick(shop.screen->selectButton(), Qt::LeftButton);
        QVERIFY(shop.screen->isSelecting());
        QVERIFY(shop.screen->card(failing)->checkBox()->isVisibleTo(shop.screen->card(failing)));
        // Selecting everything, then narrowing the filter, keeps only what is still listed.
        QTest::mouseClick(shop.screen->selectAllButton(), Qt::LeftButton);
        // Select-all picks all four listed products.
        QCOMPARE(shop.screen->selectedIds().size(), 4);
        QTest::keyClicks(shop.screen->searchField()->lineEdit(), QStringLiteral("Zeste"));
        // Filtering to Zeste drops from the selection every product that is no longer listed.
        QCOMPARE(shop.screen->selectedIds(), QSet<QString> { shop.ids.value(QStringLiteral("kept")) });
        QTest::mouseClick(shop.screen->searchField()->clearButton(), Qt::LeftButton);
        // Clearing the search lists all four again, but the dropped ids stay unselected.
        QCOMPARE(shop.screen->cards().size(), 4);
        // In select mode, a click on the kept card toggles it off, leaving nothing selected.
        QTest::mouseClick(
            shop.screen->card(shop.ids.value(QStringLiteral("kept"))), Qt::LeftButton, {}, QPoint(20, 10));
        QVERIFY(shop.screen->selectedIds().isEmpty());
        for (const QString& key : { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") })
            shop.screen->card(shop.ids.value(key))->checkBox()->setChecked(true);
        // Checking a, b and c directly selects three, and the count label says so.
        QCOMPARE(shop.screen->selectedCountLabel()->text(),
            t(QStringLiteral("products.selectedCount"), { { QStringLiteral("count"), 3 } }));

        DialogHost::setNextAnswer(true);
        QSignalSpy loaded(shop.screen.get(), &ProductsScreen::loaded);
        QTest::mouseClick(shop.screen->deleteSelectedButton(), Qt::LeftButton);
        QTRY_VERIFY(loaded.count() >= 1);
        // b and c are deleted and a fails. The message is the bulkFailed text with count 2,
        // followed by the thrown error's text on a new line.
        const QString expected = t(QStringLiteral("products.bulkFailed"), { { QStringLiteral("count"), 2 } })
            + QLatin1Char('\n') + t(QStringLiteral("team.dataBlocked"));
        QTRY_COMPARE(shop.shownMessage(), expected);
        // A and Zeste remain, only the failed id stays selected, and select mode stays on.
        QCOMPARE(shop.names(), (QStringList { QStringLiteral("A"), QStringLiteral("Zeste") }));
        QCOMPARE(shop.screen->selectedIds(), QSet<QString> { failing });
        QVERIFY(shop.screen->isSelecting());
    }
};

QTEST_MAIN(TestProductsScreen)
#include "tst_products_screen.moc"
