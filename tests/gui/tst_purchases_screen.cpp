/*
 * GUI tests drive the purchases screen the way a user would, then check both the widgets and what
 * was written back to the local store. A fixture registers the screens and seeds the store under
 * the data lock. It opens the screen through the router and waits for its loaded signal before any
 * test clicks or types. Notices are read from the frame's shared modal as "title|message" and then
 * dismissed, and confirmations are answered ahead of time through DialogHost. The clock, language
 * and layout direction are process-wide, so the fixture sets them and cleanup resets them.
 * Expected texts are built from the same translation keys the screen uses rather than from literal
 * wording.
 */
#include "app/Clock.h"
#include "app/CurrencyFormat.h"
#include "app/DataLock.h"
#include "app/Translator.h"
#include "features/purchases/ui/PurchaseCard.h"
#include "features/purchases/ui/PurchaseDialog.h"
#include "features/purchases/ui/PurchasesScreen.h"
#include "features/purchases/ui/PurchasesScreens.h"
#include "features/purchases/ui/SupplierCard.h"
#include "features/purchases/ui/SupplierDialog.h"
#include "services/ProtectedServices.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/kit/Badge.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/ChoiceButtons.h"
#include "shell/kit/EmptyState.h"
#include "shell/kit/Input.h"
#include "shell/kit/Modal.h"
#include "shell/kit/SearchField.h"
#include "shell/navigation/AppHeader.h"
#include "shell/navigation/DialogHost.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/Router.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "support/ui/ScreenTestEnvironment.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Fixed instant returned by the clock throughout each test, so timestamps and badges come out the
// same on every run; the old purchase in the suppliers test is seeded 1000 before it.
constexpr qint64 kNow = 1760000000000;

// Looks up a French translation, filling placeholders from params, e.g. fr("message358",
// {{"value0","10"}}) yields the text the screen shows after buying ten.
QString fr(const char* key, const QVariantMap& params = {})
{
    return Translator::translate(Language::French, QString::fromLatin1(key), params);
}

// The name equals the id and the selling price is cost + 30, so product("Lait", 4, 80) has stock
// 4, cost 80 and selling price 110; keys in extra are inserted afterwards and so override or add
// fields such as sale_unit.
QJsonObject product(const QString& id, double stock, double cost, const QJsonObject& extra = {})
{
    QJsonObject record { { QStringLiteral("id"), id }, { QStringLiteral("name"), id },
        { QStringLiteral("stock_quantity"), stock }, { QStringLiteral("cost_price"), cost },
        { QStringLiteral("selling_price"), cost + 30 }, { QStringLiteral("created_at"), 1 } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        record.insert(it.key(), it.value());
    return record;
}

// balance defaults to 0; passing QJsonValue::Undefined leaves balance_due out of the record
// altogether, which is how a supplier without that field is seeded.
QJsonObject supplier(const QString& id, const QString& name, const QJsonValue& balance = 0)
{
    QJsonObject record { { QStringLiteral("id"), id }, { QStringLiteral("name"), name },
        { QStringLiteral("created_at"), 5 } };
    if (!balance.isUndefined())
        record.insert(QStringLiteral("balance_due"), balance);
    return record;
}

// The purchases screen opened through the navigation, in French, on a seeded shop.
struct PurchasesFixture
{
    // Language, layout direction, the pending dialog answer and the clock are global, so they are
    // set before the screens are registered; a test that switches language afterwards must restore
    // it itself.
    PurchasesFixture()
    {
        setTranslationLanguage(QStringLiteral("fr"));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        DialogHost::clearNextAnswer();
        Clock::setFixed(kNow);
        registerPurchasesScreens(env.context());
    }

    void seed(const QString& key, const QJsonArray& records)
    {
        LocalStore& store = env.business().store();
        // waitForFinished blocks until the save has run, so the records are in the store before
        // the screen is opened or reloaded.
        withLocalDataLock([&store, key, records] { store.webSave(key, records); }).waitForFinished();
    }

    // Reads back under the same lock, so assertions check what the screen persisted rather than
    // what its widgets show.
    QJsonArray stored(const QString& key)
    {
        LocalStore& store = env.business().store();
        QJsonArray out;
        withLocalDataLock([&store, &out, key] { out = store.webLoad(key); }).waitForFinished();
        return out;
    }

    // Returns null when navigation did not land on a PurchasesScreen or when the first reload did
    // not signal loaded in time; the pointer is kept for reloaded and reloadsAfter.
    PurchasesScreen* open()
    {
        env.frame().navigation()->router().push(QStringLiteral("/purchases"));
        screen = qobject_cast<PurchasesScreen*>(env.frame().navigation()->currentScreen());
        if (screen && !reloaded())
            return nullptr;
        return screen;
    }

    bool reloaded()
    {
        // The spy is attached before reload is called; wait returns false if loaded is not seen
        // within five seconds.
        QSignalSpy spy(screen, &PurchasesScreen::loaded);
        screen->reload();
        return spy.wait(5000);
    }

    // Runs an action that ends in a reload of the screen and waits for it.
    bool reloadsAfter(const std::function<void()>& action)
    {
        QSignalSpy spy(screen, &PurchasesScreen::loaded);
        action();
        // The action must end in a reload; an action whose save is refused makes this return false
        // only after the full five-second wait.
        return spy.wait(5000);
    }

    // The notice on screen as "title|message", then dismissed.
    QString takeNotice()
    {
        Modal* modal = env.frame().dialogs()->modal();
        // All notices share the frame's single modal, so a hidden modal means no notice and yields
        // an empty string.
        if (!modal->isVisible())
            return {};
        auto* title = modal->findChild<QLabel*>(QStringLiteral("dialogTitle"));
        auto* message = modal->findChild<QLabel*>(QStringLiteral("dialogMessage"));
        // A missing label contributes empty text, so a notice with only a title reads "title|".
        const QString shown = (title ? title->text() : QString()) + u'|' + (message ? message->text() : QString());
        // Dismisses the notice as its close control would, leaving the modal free for the next
        // notice.
        emit modal->closeRequested();
        return shown;
    }

    void type(Input* input, const QString& text)
    {
        // Clearing first makes each call replace the field's text rather than append to it, so
        // validation is checked on exactly the given string.
        input->lineEdit()->clear();
        // keyClicks takes Latin-1 only: other characters (the Arabic decimal mark) go as text.
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(input->lineEdit(), c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, input->lineEdit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // Owns the frame, business context and store for one test; screen does not own the widget and
    // is set either by open or directly by a test.
    ScreenTestEnvironment env;
    PurchasesScreen* screen = nullptr;
};

} // namespace

// Each test builds its own fixture, so screens and stores do not carry between functions; only
// global settings need cleanup.
class TestPurchasesScreen : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function, even a failed one, so a pending answer or a fixed clock
    // cannot reach the next test.
    void cleanup()
    {
        DialogHost::clearNextAnswer();
        Clock::reset();
    }

    void emptyShopShowsBothEmptyTabsAndNoPurchaseDialog()
    {
        PurchasesFixture f;
        PurchasesScreen* screen = f.open();
        QVERIFY(screen);
        QCOMPARE(f.env.frame().navigation()->currentHeader()->subtitle(), fr("message368"));
        // Without purchases the list is hidden and the empty state is shown in its place.
        QVERIFY(!screen->showsPurchasesList());
        QCOMPARE(screen->purchasesEmpty()->title(), fr("message372"));
        QCOMPARE(screen->purchasesEmpty()->message(), fr("message373"));
        QCOMPARE(screen->addPurchaseButton()->title(), fr("message370"));

        // Nothing to buy yet: a warning instead of the dialog.
        QTest::mouseClick(screen->addPurchaseButton(), Qt::LeftButton);
        // With no products the add button raises a warning notice, and the dialog stays closed.
        QVERIFY(!screen->purchaseDialog()->isVisible());
        QCOMPARE(f.takeNotice(), fr("message227") + u'|' + fr("message369"));

        QTest::mouseClick(screen->tabs()->button(QStringLiteral("suppliers")), Qt::LeftButton);
        QCOMPARE(screen->tabs()->current(), QStringLiteral("suppliers"));
        QVERIFY(screen->suppliersEmpty()->isVisible());
        QCOMPARE(screen->suppliersEmpty()->title(), fr("message375"));
        QCOMPARE(screen->suppliersEmpty()->message(), fr("message376"));
    }

    void suppliersAreAddedByKeyboardAndDeleted()
    {
        PurchasesFixture f;
        // Seeded without balance_due, like a record that never had that field.
        f.seed(WebKeys::suppliers, { supplier(QStringLiteral("s0"), QStringLiteral("Ancien"), QJsonValue::Undefined) });
        // One old purchase points at s0, so deleting s0 shows what happens to purchases of a
        // removed supplier.
        f.seed(WebKeys::purchases,
            { QJsonObject { { QStringLiteral("id"), QStringLiteral("old") },
                { QStringLiteral("supplier_id"), QStringLiteral("s0") }, { QStringLiteral("total_cost"), 12.5 },
                { QStringLiteral("created_at"), double(kNow - 1000) } } });
        PurchasesScreen* screen = f.open();
        QVERIFY(screen);
        screen->showTab(QStringLiteral("suppliers"));
        QVERIFY(screen->showsSuppliersList());
        // A supplier without an amount owed (received from a paired device) shows 0.
        QCOMPARE(screen->supplierCards().first()->balanceText(), fr("message348") + u' ' + formatCurrency(0));

        SupplierDialog* dialog = screen->supplierDialog();
        QTest::mouseClick(screen->addSupplierButton(), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        // The short form fits its box whole: nothing to scroll to reach its buttons.
        auto* formScroll = dialog->findChild<QScrollArea*>();
        QVERIFY(formScroll);
        QTRY_VERIFY(!formScroll->verticalScrollBar()->isVisible());
        // A name of only spaces is refused after trimming; the store still holds just the seeded
        // supplier.
        f.type(dialog->nameInput(), QStringLiteral("   "));
        QTest::keyClick(dialog->nameInput()->lineEdit(), Qt::Key_Return);
        QCOMPARE(f.takeNotice(), fr("message227") + u'|' + fr("message350"));
        QVERIFY(f.stored(WebKeys::suppliers).size() == 1);

        // The surrounding spaces are trimmed on save, as the stored name below shows.
        f.type(dialog->nameInput(), QStringLiteral(" Distribution El Nour "));
        f.type(dialog->phoneInput(), QStringLiteral("0550 12 34 56"));
        // Enter from the phone field also submits, so both Return and Enter are exercised.
        QVERIFY(f.reloadsAfter([&] { QTest::keyClick(dialog->phoneInput()->lineEdit(), Qt::Key_Enter); }));
        QVERIFY(!dialog->isVisible());
        // A successful save empties the form for the next supplier.
        QVERIFY(dialog->nameInput()->text().isEmpty());
        QCOMPARE(f.takeNotice(), fr("message351") + u'|' + fr("message352"));
        // The new supplier is read from the front of the stored array.
        const QJsonObject created = f.stored(WebKeys::suppliers).first().toObject();
        QCOMPARE(created.value(QStringLiteral("name")).toString(), QStringLiteral("Distribution El Nour"));
        QCOMPARE(created.value(QStringLiteral("phone")).toString(), QStringLiteral("0550 12 34 56"));
        // The seeded supplier plus the new one.
        QCOMPARE(screen->supplierCards().size(), 2);

        // Escape closes the form without saving.
        QTest::mouseClick(screen->addSupplierButton(), Qt::LeftButton);
        f.type(dialog->nameInput(), QStringLiteral("Brouillon"));
        QTest::keyClick(dialog->nameInput()->lineEdit(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());

        // Finds the seeded supplier's card by id rather than by its position in the list.
        SupplierCard* old = nullptr;
        for (SupplierCard* card : screen->supplierCards()) {
            if (card->supplier().value(QStringLiteral("id")).toString() == QLatin1String("s0"))
                old = card;
        }
        QVERIFY(old);
        // Pre-answers the delete confirmation, so the click goes straight through to the deletion
        // and reload.
        DialogHost::setNextAnswer(true);
        QVERIFY(f.reloadsAfter([&] { QTest::mouseClick(old->deleteButton(), Qt::LeftButton); }));
        QCOMPARE(f.takeNotice(), fr("message361") + u'|' + fr("message362"));
        // Two suppliers were stored before and one is removed.
        QCOMPARE(f.stored(WebKeys::suppliers).size(), 2 - 1);
        // Its purchase stays, now from the walk-in supplier.
        QCOMPARE(screen->purchaseCards().size(), 1);
        QCOMPARE(screen->purchaseCards().first()->supplierText(), fr("message364"));
    }

    void purchaseRestocksAndListsTheInvoice()
    {
        PurchasesFixture f;
        // Sucre has cost 0, so choosing it checks that a zero cost leaves the price field empty
        // instead of showing 0.
        f.seed(WebKeys::products, { product(QStringLiteral("Lait"), 4, 80), product(QStringLiteral("Sucre"), 2, 0) });
        f.seed(WebKeys::suppliers, { supplier(QStringLiteral("s1"), QStringLiteral("Grossiste Amal")) });
        PurchasesScreen* screen = f.open();
        QVERIFY(screen);
        PurchaseDialog* dialog = screen->purchaseDialog();
        QTest::mouseClick(screen->addPurchaseButton(), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        // The first product is chosen with its cost; the walk-in supplier first.
        QCOMPARE(dialog->productId(), QStringLiteral("Lait"));
        QCOMPARE(dialog->priceInput()->text(), formatEditableAmount(80));
        QVERIFY(dialog->supplierId().isEmpty());
        // Each chip reads the product name, a translated label and the stock followed by ")".
        QCOMPARE(
            dialog->productChips().first()->text(), QStringLiteral("Lait ") + fr("message383") + QStringLiteral(" 4)"));
        // A product without a cost leaves the price empty.
        QTest::mouseClick(dialog->productChips().at(1), Qt::LeftButton);
        QVERIFY(dialog->priceInput()->text().isEmpty());
        QTest::mouseClick(dialog->productChips().at(0), Qt::LeftButton);

        // Index 0 is the walk-in choice, so index 1 is the seeded supplier.
        QTest::mouseClick(dialog->supplierChips().at(1), Qt::LeftButton);
        QCOMPARE(dialog->supplierId(), QStringLiteral("s1"));
        f.type(dialog->quantityInput(), QStringLiteral("10"));
        f.type(dialog->priceInput(), QStringLiteral("95"));
        // 10 pieces at 95 each gives a total of 950.
        QCOMPARE(dialog->totalText(), fr("message386") + u' ' + formatCurrency(950));
        f.type(dialog->notesInput(), QStringLiteral("  BL 118 "));

        // Return in the notes field saves the purchase.
        QVERIFY(f.reloadsAfter([&] { QTest::keyClick(dialog->notesInput()->lineEdit(), Qt::Key_Return); }));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(f.takeNotice(),
            fr("message357") + u'|' + fr("message358", { { QStringLiteral("value0"), QStringLiteral("10") } }));
        QVERIFY(dialog->notesInput()->text().isEmpty());
        // After a save the quantity resets to 1 for the next invoice.
        QCOMPARE(dialog->quantityInput()->text(), QStringLiteral("1"));

        // Stock goes from 4 to 4 + 10 = 14, and the cost price becomes the last price paid, 95 in
        // place of 80.
        QCOMPARE(
            f.stored(WebKeys::products).first().toObject().value(QStringLiteral("stock_quantity")).toDouble(), 14.0);
        QCOMPARE(f.stored(WebKeys::products).first().toObject().value(QStringLiteral("cost_price")).toDouble(), 95.0);
        QVERIFY(screen->showsPurchasesList());
        PurchaseCard* card = screen->purchaseCards().first();
        QCOMPARE(card->supplierText(), QStringLiteral("Grossiste Amal"));
        QCOMPARE(card->totalText(), formatCurrency(950));
        // The notes are stored and shown trimmed, as "BL 118" behind the label.
        QCOMPARE(card->notesText(), fr("message116") + QStringLiteral(" BL 118"));
        QVERIFY(card->badge()->text().endsWith(fr("message371")));
        // Opened again, the chip shows the new stock.
        QTest::mouseClick(screen->addPurchaseButton(), Qt::LeftButton);
        QCOMPARE(dialog->productChips().first()->text(),
            QStringLiteral("Lait ") + fr("message383") + QStringLiteral(" 14)"));
    }

    void aLargeCatalogueIsSearchedRatherThanListed()
    {
        PurchasesFixture f;
        QJsonArray products;
        // 150 products "Article 000" to "Article 149", each with stock i and a barcode of "613"
        // followed by i padded to ten digits, e.g. 142 gives "6130000000142".
        for (int i = 0; i < 150; ++i)
            products.append(product(QStringLiteral("Article %1").arg(i, 3, 10, QLatin1Char('0')), i, 10,
                { { QStringLiteral("barcode"), QStringLiteral("613%1").arg(i, 10, 10, QLatin1Char('0')) } }));
        f.seed(WebKeys::products, products);
        PurchasesScreen* screen = f.open();
        QVERIFY(screen);
        PurchaseDialog* dialog = screen->purchaseDialog();
        QTest::mouseClick(screen->addPurchaseButton(), Qt::LeftButton);
        QVERIFY(dialog->productSearch()->isVisible());
        // Past the limit, only maxProductChips chips are built and a search field is offered.
        QCOMPARE(dialog->productChips().size(), PurchaseDialog::maxProductChips);

        // By barcode: one product, and the chosen first one stays offered beside it.
        QTest::keyClicks(dialog->productSearch()->lineEdit(), QStringLiteral("6130000000142"));
        QStringList shown;
        for (ChipButton* chip : dialog->productChips())
            shown << chip->objectName();
        // Chip object names are "choice_" followed by the product id.
        QCOMPARE(shown, (QStringList { QStringLiteral("choice_Article 000"), QStringLiteral("choice_Article 142") }));
        QTest::mouseClick(dialog->productChips().last(), Qt::LeftButton);
        QCOMPARE(dialog->productId(), QStringLiteral("Article 142"));
        // Saved with the default quantity and the chosen product's cost; the first stored item
        // must reference Article 142 rather than the preselected first product.
        QVERIFY(f.reloadsAfter([&] { QTest::mouseClick(dialog->saveButton(), Qt::LeftButton); }));
        QCOMPARE(f.stored(WebKeys::purchaseItems).first().toObject().value(QStringLiteral("product_id")).toString(),
            QStringLiteral("Article 142"));
    }

    void cartonsAreStoredAsPiecesAtThePieceCost()
    {
        PurchasesFixture f;
        // A product sold by the carton of 12 pieces, with a cost of 8 per piece.
        f.seed(WebKeys::products,
            { product(QStringLiteral("Eau"), 0, 8,
                { { QStringLiteral("sale_unit"), QStringLiteral("carton") },
                    { QStringLiteral("sale_unit_factor"), 12 } }) });
        PurchasesScreen* screen = f.open();
        QVERIFY(screen);
        PurchaseDialog* dialog = screen->purchaseDialog();
        QTest::mouseClick(screen->addPurchaseButton(), Qt::LeftButton);
        QVERIFY(dialog->saleUnitButton()->isVisible());
        QCOMPARE(dialog->saleUnitButton()->title(), QStringLiteral("carton (1 = 12 ") + fr("message180") + u')');
        QTest::mouseClick(dialog->saleUnitButton(), Qt::LeftButton);
        QVERIFY(dialog->inSaleUnit());
        QCOMPARE(dialog->saleUnitButton()->variant(), Button::Variant::Primary);
        // 2 cartons at 120 each give the 240 total; they are stored as 2 × 12 = 24 pieces at 120 /
        // 12 = 10 per piece.
        f.type(dialog->quantityInput(), QStringLiteral("2"));
        f.type(dialog->priceInput(), QStringLiteral("120"));
        QCOMPARE(dialog->totalText(), fr("message386") + u' ' + formatCurrency(240));

        QVERIFY(f.reloadsAfter([&] { QTest::mouseClick(dialog->saveButton(), Qt::LeftButton); }));
        QCOMPARE(f.takeNotice(),
            fr("message357") + u'|' + fr("message358", { { QStringLiteral("value0"), QStringLiteral("24") } }));
        const QJsonObject item = f.stored(WebKeys::purchaseItems).first().toObject();
        QCOMPARE(item.value(QStringLiteral("quantity")).toDouble(), 24.0);
        QCOMPARE(item.value(QStringLiteral("unit_cost_price")).toDouble(), 10.0);
        QCOMPARE(f.stored(WebKeys::purchases).first().toObject().value(QStringLiteral("total_cost")).toDouble(), 240.0);
        // Back to the base unit for the next invoice.
        QVERIFY(!dialog->inSaleUnit());
    }

    void aClosedGateShowsTheError()
    {
        PurchasesFixture f;
        // Wraps the local services behind a gate that always answers false, so loading through it
        // is refused.
        ProtectedServices closed(createLocalServices(f.env.business()), [] { return false; });
        // Built directly rather than through the router and parented to the frame; assigning
        // f.screen lets reloaded spy on it.
        auto* screen = new PurchasesScreen(closed, &f.env.frame());
        f.screen = screen;
        QVERIFY(f.reloaded());
        QVERIFY(screen->showsError());
        QCOMPARE(screen->errorState()->title(), fr("message020"));
        QCOMPARE(screen->errorState()->message(), fr("team.dataBlocked"));
        // Deleted here, while the ProtectedServices it was built with is still alive.
        delete screen;
    }

    void arabicReadsRightToLeftAndEscapeCloses()
    {
        PurchasesFixture f;
        // Switched after the fixture is constructed; if a check fails before the end, the next
        // fixture's constructor sets French again.
        setTranslationLanguage(QStringLiteral("ar"));
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        f.seed(WebKeys::products, { product(QStringLiteral("حليب"), 2, 90) });
        PurchasesScreen* screen = f.open();
        QVERIFY(screen);
        // The screen takes its direction from the application's layout direction.
        QCOMPARE(screen->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(screen->tabs()->button(QStringLiteral("purchases"))->title(),
            Translator::translate(Language::Arabic, QStringLiteral("message365")));
        PurchaseDialog* dialog = screen->purchaseDialog();
        QTest::mouseClick(screen->addPurchaseButton(), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->productChips().first()->text(),
            QStringLiteral("حليب ") + Translator::translate(Language::Arabic, QStringLiteral("message383"))
                + QStringLiteral(" 2)"));
        // Escape from the quantity field closes the dialog, and nothing is stored.
        QTest::keyClick(dialog->quantityInput()->lineEdit(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QVERIFY(f.stored(WebKeys::purchases).isEmpty());
        setTranslationLanguage(QStringLiteral("fr"));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // Each row gives the quantity and price to type, the text the price field must then hold, a
    // notice key when the save is refused, and the cost the product must end with when it is
    // saved.
    void wrongEntriesAreRefusedBeforeSaving_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("expectedPrice");
        QTest::addColumn<QString>("notice"); // empty: saved
        QTest::addColumn<double>("storedCost");

        // Refused rows still carry a storedCost, which is never read because they return before
        // saving.
        QTest::newRow("quantity 0") << QStringLiteral("0") << QStringLiteral("5") << QStringLiteral("5")
                                    << QStringLiteral("message355") << 0.0;
        QTest::newRow("quantity empty") << QString() << QStringLiteral("5") << QStringLiteral("5")
                                        << QStringLiteral("message355") << 0.0;
        // One above 10^9, just past the largest quantity accepted.
        QTest::newRow("quantity beyond 10^9") << QStringLiteral("1000000001") << QStringLiteral("5")
                                              << QStringLiteral("5") << QStringLiteral("message355") << 0.0;
        // Empty price: bought for nothing, the cost becomes 0.
        QTest::newRow("empty price") << QStringLiteral("3") << QString() << QString() << QString() << 0.0;
        // The price keeps two decimals and takes any decimal mark; a third decimal is not typed.
        QTest::newRow("price with a comma")
            << QStringLiteral("2,5") << QStringLiteral("12,505") << QStringLiteral("12,50") << QString() << 12.5;
        // U+066B, the Arabic decimal separator, is taken as a decimal mark and shown as a comma.
        QTest::newRow("price with the Arabic mark")
            << QStringLiteral("1") << QStringLiteral("7\u066B25") << QStringLiteral("7,25") << QString() << 7.25;
        // The minus sign and letters are filtered out as they are typed, leaving "4".
        QTest::newRow("letters are not typed")
            << QStringLiteral("1") << QStringLiteral("-4a") << QStringLiteral("4") << QString() << 4.0;
    }

    void wrongEntriesAreRefusedBeforeSaving()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, expectedPrice);
        QFETCH(QString, notice);
        QFETCH(double, storedCost);

        PurchasesFixture f;
        // Thé starts at cost 50, so a saved row shows how the typed price replaces it.
        f.seed(WebKeys::products, { product(QStringLiteral("Thé"), 1, 50) });
        PurchasesScreen* screen = f.open();
        QVERIFY(screen);
        PurchaseDialog* dialog = screen->purchaseDialog();
        QTest::mouseClick(screen->addPurchaseButton(), Qt::LeftButton);
        f.type(dialog->quantityInput(), quantity);
        f.type(dialog->priceInput(), price);
        QCOMPARE(dialog->priceInput()->text(), expectedPrice);
        // Refused: the error notice names the field's rule, the dialog stays open and no purchase
        // is stored.
        if (!notice.isEmpty()) {
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
            QCOMPARE(f.takeNotice(), fr("message227") + u'|' + fr(qPrintable(notice)));
            QVERIFY(dialog->isVisible());
            QVERIFY(f.stored(WebKeys::purchases).isEmpty());
            return;
        }
        // Saved: the product's cost becomes the parsed price, e.g. "12,50" gives 12.5 and an empty
        // price gives 0.
        QVERIFY(f.reloadsAfter([&] { QTest::mouseClick(dialog->saveButton(), Qt::LeftButton); }));
        QCOMPARE(
            f.stored(WebKeys::products).first().toObject().value(QStringLiteral("cost_price")).toDouble(), storedCost);
    }
};

// Provides main: it creates the application the widgets need and runs the private slots as test
// functions, with cleanup after each; the moc include below is needed because the Q_OBJECT class
// lives in this file.
QTEST_MAIN(TestPurchasesScreen)
#include "tst_purchases_screen.moc"
