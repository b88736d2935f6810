/*
 * Opens the customers screen through the router on a seeded store and checks its list, search, add
 * and delete paths and the debt settlement dialog. CustomersFixture writes JSON records straight
 * into the LocalStore under the store's web keys, while holding the local data lock, and fixes the
 * clock. It then pushes the "/customers" route and waits for the screen's loaded signal. Tests act
 * through the screen's widgets and read the results back from the same store. Because loads and
 * saves finish asynchronously, the helpers set up signal spies before each click and wait up to
 * five seconds.
 */
#include "app/Clock.h"
#include "app/CurrencyFormat.h"
#include "app/DataLock.h"
#include "app/Translator.h"
#include "features/customers/ui/CustomerCard.h"
#include "features/customers/ui/CustomersScreen.h"
#include "features/customers/ui/CustomersScreens.h"
#include "features/customers/ui/DebtSettlementDialog.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/kit/Badge.h"
#include "shell/kit/Button.h"
#include "shell/kit/CustomerFormDialog.h"
#include "shell/kit/EmptyState.h"
#include "shell/kit/Input.h"
#include "shell/kit/Modal.h"
#include "shell/kit/MultiLineInput.h"
#include "shell/kit/SearchField.h"
#include "shell/navigation/AppHeader.h"
#include "shell/navigation/DialogHost.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/Router.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "support/ui/ScreenTestEnvironment.h"
#include "wiring/BusinessContext.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The fixed time given to Clock; the debt sales are dated by subtracting hours from it.
constexpr qint64 kNow = 1700000000000;
// 3600000 is one hour in milliseconds; it is the step used for sale dates.
constexpr qint64 kHour = 3600000;

// Translates a key in French whatever language is current, so expected texts do not depend on the
// current language.
QString fr(const char* key, const QVariantMap& params = {})
{
    return Translator::translate(Language::French, QString::fromLatin1(key), params);
}

// Builds a customer record. An empty phone adds no phone field and a debt of zero or less adds no
// debt_balance field, matching how customers are stored without those values.
QJsonObject customer(const QString& id, const QString& name, const QString& phone, double debt, double spent = 0)
{
    QJsonObject out { { QStringLiteral("id"), id }, { QStringLiteral("name"), name },
        { QStringLiteral("total_spent"), spent }, { QStringLiteral("created_at"), 10 } };
    if (!phone.isEmpty())
        out.insert(QStringLiteral("phone"), phone);
    if (debt > 0)
        out.insert(QStringLiteral("debt_balance"), debt);
    return out;
}

// Builds a DEBT sale of the given net amount; the time is stored as a JSON number.
QJsonObject debtSale(const QString& id, const QString& customerId, double net, qint64 at)
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("payment_method"), QStringLiteral("DEBT") },
        { QStringLiteral("customer_id"), customerId }, { QStringLiteral("net_amount"), net },
        { QStringLiteral("created_at"), double(at) } };
}

// Builds a single-unit sale line whose product id is "p-" plus the line id, so the line "a1"
// points to product "p-a1".
QJsonObject saleItem(const QString& id, const QString& saleId, double price)
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("sale_id"), saleId },
        { QStringLiteral("product_id"), QStringLiteral("p-") + id }, { QStringLiteral("quantity"), 1 },
        { QStringLiteral("selling_price"), price } };
}

// The customers screen opened through the navigation, in French, on a seeded shop.
struct CustomersFixture
{
    // Resets the language, a left-to-right layout, any preset answer and the clock before the
    // screens are registered, so each fixture starts the same way.
    CustomersFixture()
    {
        setTranslationLanguage(QStringLiteral("fr"));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        DialogHost::clearNextAnswer();
        Clock::setFixed(kNow);
        registerCustomersScreens(env.context());
    }

    // Writes the whole array under the key while holding the data lock, and blocks until the write
    // has finished.
    void seed(const QString& key, const QJsonArray& records)
    {
        LocalStore& store = env.business().store();
        withLocalDataLock([&store, key, records] { store.webSave(key, records); }).waitForFinished();
    }

    // Reads the key under the same lock; the tests use it to see what the screen actually saved.
    QJsonArray stored(const QString& key)
    {
        LocalStore& store = env.business().store();
        QJsonArray out;
        withLocalDataLock([&store, &out, key] { out = store.webLoad(key); }).waitForFinished();
        return out;
    }

    // Two unpaid invoices of 20.00, one line each; the newer one is stored first.
    void seedTwoDebts()
    {
        // Karim's balance of 40 equals the two invoices of 20.
        seed(WebKeys::customers,
            { customer(QStringLiteral("c1"), QStringLiteral("Karim"), QStringLiteral("0661"), 40) });
        // The newer sale is 2 hours old and the older one 51 hours old.
        seed(WebKeys::sales,
            { debtSale(QStringLiteral("newer1"), QStringLiteral("c1"), 20, kNow - 2 * kHour),
                debtSale(QStringLiteral("older1"), QStringLiteral("c1"), 20, kNow - 51 * kHour) });
        seed(WebKeys::saleItems,
            { saleItem(QStringLiteral("n1"), QStringLiteral("newer1"), 20),
                saleItem(QStringLiteral("o1"), QStringLiteral("older1"), 20) });
    }

    // Returns null if the route did not land on a CustomersScreen; otherwise it also waits for a
    // fresh load.
    CustomersScreen* open()
    {
        env.frame().navigation()->router().push(QStringLiteral("/customers"));
        screen = qobject_cast<CustomersScreen*>(env.frame().navigation()->currentScreen());
        if (screen)
            reloaded();
        return screen;
    }

    // The spy is set up before reload so the loaded signal cannot be missed; the result is false
    // on a five-second timeout.
    bool reloaded()
    {
        QSignalSpy spy(screen, &CustomersScreen::loaded);
        screen->reload();
        return spy.wait(5000);
    }

    // Returns null when there is no card by that name, when the card has no settle button because
    // nothing is owed, or when the dialog does not load in time.
    DebtSettlementDialog* openSettlement(const QString& name)
    {
        CustomerCard* card = screen->card(name);
        if (!card || !card->settleButton())
            return nullptr;
        DebtSettlementDialog* dialog = screen->settlementDialog();
        QSignalSpy loaded(dialog, &DebtSettlementDialog::loaded);
        QTest::mouseClick(card->settleButton(), Qt::LeftButton);
        return loaded.wait(5000) ? dialog : nullptr;
    }

    // Clicks a settling button and waits for the settlement, the dialog's new list and the
    // screen's reload.
    bool settleWith(Button* button)
    {
        // All three spies exist before the click. The size() checks accept signals that already
        // fired during the click, because wait() would only see a later one.
        DebtSettlementDialog* dialog = screen->settlementDialog();
        QSignalSpy settled(dialog, &DebtSettlementDialog::settled);
        QSignalSpy dialogLoaded(dialog, &DebtSettlementDialog::loaded);
        QSignalSpy screenLoaded(screen, &CustomersScreen::loaded);
        QTest::mouseClick(button, Qt::LeftButton);
        return settled.wait(5000) && (dialogLoaded.size() > 0 || dialogLoaded.wait(5000))
            && (screenLoaded.size() > 0 || screenLoaded.wait(5000));
    }

    // Gives "title|message" for the visible notice, with an empty side for a missing label, or an
    // empty string when no notice is shown.
    QString shownNotice()
    {
        Modal* modal = env.frame().dialogs()->modal();
        if (!modal->isVisible())
            return {};
        auto* title = modal->findChild<QLabel*>(QStringLiteral("dialogTitle"));
        auto* message = modal->findChild<QLabel*>(QStringLiteral("dialogMessage"));
        return (title ? title->text() : QString()) + u'|' + (message ? message->text() : QString());
    }

    // Clears and then types key by key, so the field's input handling runs as for a user.
    void type(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    ScreenTestEnvironment env;
    CustomersScreen* screen = nullptr;
};

// Returns −1 when the invoice is not in the list, which a real remaining amount never is.
double remainingOf(const QJsonArray& invoices, const QString& id)
{
    for (const QJsonValue& value : invoices) {
        if (value.toObject().value(QStringLiteral("id")).toString() == id)
            return value.toObject().value(QStringLiteral("remaining")).toDouble();
    }
    return -1;
}

} // namespace

class TestCustomersScreen : public QObject
{
    Q_OBJECT

private slots:
    // Undoes the preset answer and the fixed clock that a test may leave behind.
    void cleanup()
    {
        DialogHost::clearNextAnswer();
        Clock::reset();
    }

    void cardsShowDebtOrSettled()
    {
        CustomersFixture f;
        // Amina owes nothing and has no phone; Bilal owes 125.5.
        f.seed(WebKeys::customers,
            { customer(QStringLiteral("a"), QStringLiteral("Amina"), QString(), 0, 300),
                customer(QStringLiteral("b"), QStringLiteral("Bilal"), QStringLiteral("0555"), 125.5, 100) });
        CustomersScreen* screen = f.open();
        QVERIFY(screen);
        QCOMPARE(f.env.frame().navigation()->currentHeader()->subtitle(), fr("message034"));
        QVERIFY(screen->showsList());
        CustomerCard* debtor = screen->card(QStringLiteral("Bilal"));
        CustomerCard* clear = screen->card(QStringLiteral("Amina"));
        QVERIFY(debtor && clear);
        // A debtor gets a Danger badge whose text is the label, a space and the formatted debt; a
        // customer who owes nothing gets the other label and no settle button.
        QCOMPARE(debtor->badge()->variant(), Badge::Variant::Danger);
        QCOMPARE(debtor->badge()->text(), fr("message013") + u' ' + formatCurrency(125.5));
        QVERIFY(debtor->settleButton());
        QCOMPARE(clear->badge()->text(), fr("message014"));
        QVERIFY(!clear->settleButton());
    }

    void aWindowShowsARowPerCustomerWithAQuietDelete()
    {
        CustomersFixture f;
        QJsonArray many;
        // Sixteen customers, where every odd index owes 1250.
        for (int i = 0; i < 16; ++i)
            many.append(customer(
                QString::number(i), QStringLiteral("Client %1").arg(i), QStringLiteral("0555"), i % 2 ? 1250 : 0, 300));
        f.seed(WebKeys::customers, many);
        QWidget* window = f.env.frame().window();
        // A 1280×800 window is needed for the card heights and visibility below to mean something.
        window->resize(1280, 800);
        window->show();
        CustomersScreen* screen = f.open();
        QVERIFY(screen);
        // Lets the layout settle before sizes and visible regions are read.
        QApplication::processEvents();
        int whole = 0;
        for (CustomerCard* card : screen->cards()) {
            // Each card must be at most 64 pixels tall.
            QVERIFY2(card->height() <= 64, qPrintable(QString::number(card->height())));
            // A card counts only when its whole rect is visible; at least eight must be fully
            // visible.
            if (card->visibleRegion().boundingRect() == card->rect())
                ++whole;
        }
        QVERIFY2(whole >= 8, qPrintable(QString::number(whole)));
        // The delete button uses the Ghost variant.
        QCOMPARE(screen->cards().first()->deleteButton()->variant(), Button::Variant::Ghost);
    }

    void searchMatchesNameIgnoringCaseOrPhoneAsTyped_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        // A name matches regardless of case; "12 3" matches "0612 345" because the phone is
        // searched as typed, space included; "0555" matches only Sara, and Nadia has no phone.
        QTest::newRow("name, other case") << QStringLiteral("ALI") << QStringList { QStringLiteral("Ali Benali") };
        QTest::newRow("phone digits") << QStringLiteral("0555") << QStringList { QStringLiteral("Sara") };
        QTest::newRow("phone middle") << QStringLiteral("12 3") << QStringList { QStringLiteral("Ali Benali") };
        QTest::newRow("nothing") << QStringLiteral("zzz") << QStringList {};
    }

    void searchMatchesNameIgnoringCaseOrPhoneAsTyped()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        CustomersFixture f;
        f.seed(WebKeys::customers,
            { customer(QStringLiteral("a"), QStringLiteral("Ali Benali"), QStringLiteral("0612 345"), 0),
                customer(QStringLiteral("s"), QStringLiteral("Sara"), QStringLiteral("0555 10"), 0),
                customer(QStringLiteral("n"), QStringLiteral("Nadia"), QString(), 0) });
        CustomersScreen* screen = f.open();
        // All three seeded customers show before the search.
        QCOMPARE(screen->cards().size(), 3);
        f.type(screen->searchField()->lineEdit(), search);
        QStringList shown;
        for (CustomerCard* card : screen->cards())
            shown << card->customer().value(QStringLiteral("name")).toString();
        QCOMPARE(shown, expected);
        // When nothing matches, the screen shows the empty state with its title and message for no
        // results.
        if (expected.isEmpty()) {
            QVERIFY(screen->showsEmpty());
            QCOMPARE(screen->emptyState()->title(), fr("message038"));
            QCOMPARE(screen->emptyState()->message(), fr("message039"));
        }
    }

    void emptyShopInvitesToAddCustomers()
    {
        CustomersFixture f;
        CustomersScreen* screen = f.open();
        // A shop with no customers shows the empty state with a different message from a search
        // with no results.
        QVERIFY(screen->showsEmpty());
        QCOMPARE(screen->emptyState()->message(), fr("message040"));
    }

    void customerWithoutPhoneNeedsConfirmation_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("continue without phone") << true;
        QTest::newRow("go back") << false;
    }

    void customerWithoutPhoneNeedsConfirmation()
    {
        QFETCH(bool, confirmed);
        CustomersFixture f;
        CustomersScreen* screen = f.open();
        CustomerFormDialog* form = screen->formDialog();
        QTest::mouseClick(screen->addButton(), Qt::LeftButton);
        QVERIFY(form->isVisible());
        // Spaces around the name and a blank note check that the saved name is trimmed and that no
        // note is stored.
        f.type(form->nameInput()->lineEdit(), QStringLiteral("  Yacine "));
        form->noteInput()->setText(QStringLiteral("   "));
        // The answer decides the missing-phone question; the spy is set up before the click.
        DialogHost::setNextAnswer(confirmed);
        QSignalSpy loaded(screen, &CustomersScreen::loaded);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        // Going back keeps the form open with the name as typed. The reload lets any pending work
        // finish before the store is checked as empty.
        if (!confirmed) {
            QVERIFY(form->isVisible());
            QCOMPARE(form->nameInput()->text(), QStringLiteral("  Yacine "));
            QVERIFY(f.reloaded());
            QVERIFY(f.stored(WebKeys::customers).isEmpty());
            return;
        }
        QVERIFY(loaded.wait(5000));
        QVERIFY(!form->isVisible());
        QVERIFY(form->nameInput()->text().isEmpty());
        const QJsonArray stored = f.stored(WebKeys::customers);
        QCOMPARE(stored.size(), 1);
        const QJsonObject created = stored.first().toObject();
        QCOMPARE(created.value(QStringLiteral("name")).toString(), QStringLiteral("Yacine"));
        // The customer is stored with neither a phone nor a note field.
        QVERIFY(!created.contains(QStringLiteral("phone")));
        QVERIFY(!created.contains(QStringLiteral("note")));
        QVERIFY(screen->card(QStringLiteral("Yacine")));
    }

    void emptyNameIsRefusedBeforeAnything()
    {
        CustomersFixture f;
        CustomersScreen* screen = f.open();
        QTest::mouseClick(screen->addButton(), Qt::LeftButton);
        // A blank name together with a phone shows that the refusal comes from the name, before
        // anything is saved.
        f.type(screen->formDialog()->nameInput()->lineEdit(), QStringLiteral("   "));
        f.type(screen->formDialog()->phoneInput()->lineEdit(), QStringLiteral("0770"));
        QTest::mouseClick(screen->formDialog()->saveButton(), Qt::LeftButton);
        QCOMPARE(f.shownNotice(), fr("message020") + u'|' + fr("message046"));
        QVERIFY(f.stored(WebKeys::customers).isEmpty());
    }

    void deleteAsksFirstAndKeepsTheDebtInvoices()
    {
        CustomersFixture f;
        f.seedTwoDebts();
        CustomersScreen* screen = f.open();
        // Refusing the confirmation keeps the customer after a reload.
        DialogHost::setNextAnswer(false);
        QTest::mouseClick(screen->card(QStringLiteral("Karim"))->deleteButton(), Qt::LeftButton);
        QVERIFY(f.reloaded());
        QVERIFY(screen->card(QStringLiteral("Karim")));

        DialogHost::setNextAnswer(true);
        QSignalSpy loaded(screen, &CustomersScreen::loaded);
        QTest::mouseClick(screen->card(QStringLiteral("Karim"))->deleteButton(), Qt::LeftButton);
        QVERIFY(loaded.wait(5000));
        QVERIFY(screen->cards().isEmpty());
        // Deleting the customer leaves both of its debt sales in the store.
        QCOMPARE(f.stored(WebKeys::sales).size(), 2);
    }

    void settlingThirtyOverTwoInvoicesOfTwenty()
    {
        CustomersFixture f;
        f.seedTwoDebts();
        CustomersScreen* screen = f.open();
        DebtSettlementDialog* dialog = f.openSettlement(QStringLiteral("Karim"));
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->invoices().size(), 2);
        // The oldest invoice is 51 hours old.
        QVERIFY(dialog->summaryText().contains(
            fr("debt.age", { { QStringLiteral("days"), 2 }, { QStringLiteral("hours"), 3 } })));
        // The invoice lines stay hidden until the toggle is clicked; once shown, each of the two
        // lines has a pay button.
        QVERIFY(!dialog->areDetailsShown());
        QTest::mouseClick(dialog->detailsToggle(), Qt::LeftButton);
        QVERIFY(dialog->areDetailsShown());
        QCOMPARE(dialog->payItemButtons().size(), 2);

        // Paying 30 against two invoices of 20 and a balance of 40.
        f.type(dialog->amountInput()->lineEdit(), QStringLiteral("30"));
        QVERIFY(f.settleWith(dialog->settleButton()));

        // The newer invoice, stored first, is paid in full; the older one keeps 10, so the balance
        // and the card both show 10.
        QVERIFY(dialog->amountInput()->text().isEmpty());
        QCOMPARE(dialog->invoices().size(), 1);
        QCOMPARE(remainingOf(dialog->invoices(), QStringLiteral("older1")), 10.0);
        QCOMPARE(dialog->debt(), 10.0);
        CustomerCard* card = screen->card(QStringLiteral("Karim"));
        QCOMPARE(card->debt(), 10.0);
        QCOMPARE(card->badge()->text(), fr("message013") + u' ' + formatCurrency(10));
        // One receipt is stored, for the 30 that was paid.
        const QJsonArray receipts = f.stored(WebKeys::debtReceipts);
        QCOMPARE(receipts.size(), 1);
        QCOMPARE(receipts.first().toObject().value(QStringLiteral("amount")).toDouble(), 30.0);

        // An empty field settles the whole balance that is left.
        QVERIFY(f.settleWith(dialog->settleButton()));
        // With nothing left owed, the summary shows the no-history text and the card loses its
        // settle button.
        QVERIFY(dialog->invoices().isEmpty());
        QCOMPARE(dialog->summaryText(), fr("debt.noHistory"));
        QVERIFY(!screen->card(QStringLiteral("Karim"))->settleButton());
    }

    // The settle dialog writes every amount as formatCurrency does and prefills nothing in
    // another form; its history names the products (a deleted one as such), never their ids.
    void settlementShowsAmountsAndProductsAsRead_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("debt");
        // The same three amounts as the checkout test, in French and in Arabic.
        for (const char* language : { "fr", "ar" }) {
            for (double debt : { 2000.0, 7455.0, 1270.5 })
                QTest::addRow("%s %g", language, debt) << QString::fromLatin1(language) << debt;
        }
    }

    void settlementShowsAmountsAndProductsAsRead()
    {
        QFETCH(QString, language);
        QFETCH(double, debt);
        CustomersFixture f;
        // Set after the fixture, which sets French, so this row's language wins.
        setTranslationLanguage(language);
        const QString phone = QStringLiteral("0558 67 89 01");
        // An Arabic name and a phone number with spaces.
        f.seed(WebKeys::customers, { customer(QStringLiteral("c1"), QStringLiteral("كريم"), phone, debt) });
        // Only the product "p-a1" exists, so the "gone" line refers to a product that is not in
        // the catalogue.
        f.seed(WebKeys::products,
            { QJsonObject { { QStringLiteral("id"), QStringLiteral("p-a1") },
                { QStringLiteral("name"), QStringLiteral("زيت") } } });
        f.seed(WebKeys::sales, { debtSale(QStringLiteral("s1"), QStringLiteral("c1"), debt, kNow - kHour) });
        // One line of a product still in the catalogue, one of a product deleted since.
        f.seed(WebKeys::saleItems,
            { saleItem(QStringLiteral("a1"), QStringLiteral("s1"), debt - 500),
                saleItem(QStringLiteral("gone"), QStringLiteral("s1"), 500) });
        CustomersScreen* screen = f.open();
        QVERIFY(screen);

        QStringList cardTexts;
        for (const QLabel* label : screen->card(QStringLiteral("كريم"))->findChildren<QLabel*>())
            cardTexts << label->text();
        // The card shows the phone wrapped in the Unicode left-to-right isolate marks (U+2066 and
        // U+2069).
        QVERIFY2(cardTexts.contains(QChar(0x2066) + phone + QChar(0x2069)), qPrintable(cardTexts.join(u'|')));

        DebtSettlementDialog* dialog = f.openSettlement(QStringLiteral("كريم"));
        QVERIFY(dialog);
        QTest::mouseClick(dialog->detailsToggle(), Qt::LeftButton);
        // The field's hint is written as the amount would be typed: no grouping point to copy.
        QCOMPARE(dialog->amountInput()->lineEdit()->placeholderText(), formatEditableAmount(debt));
        QStringList texts;
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->isVisibleTo(dialog))
                texts << label->text();
        }
        const QString joined = texts.join(u'|');
        // Among the visible labels must be the balance, the known product's name with its price,
        // and the deleted-product text with 500; neither product id may appear.
        QVERIFY2(texts.contains(formatCurrency(debt)), qPrintable(joined)); // the balance
        QVERIFY2(texts.contains(QStringLiteral("زيت — ") + formatCurrency(debt - 500)), qPrintable(joined));
        QVERIFY2(texts.contains(t(QStringLiteral("cash.deletedProduct")) + QStringLiteral(" — ") + formatCurrency(500)),
            qPrintable(joined));
        QVERIFY2(
            !joined.contains(QStringLiteral("p-a1")) && !joined.contains(QStringLiteral("p-gone")), qPrintable(joined));
        // As on the checkout panel, the literal "DZD" must not appear.
        QVERIFY2(!joined.contains(QStringLiteral("DZD")), qPrintable(joined));

        // A point typed after the digits shows as the language's mark: "7.45" cannot be
        // mistaken for seven thousand four hundred and fifty, and settles 7.45.
        f.type(dialog->amountInput()->lineEdit(), QStringLiteral("7.455"));
        // A point becomes the language's comma and only two decimals are kept, so "7.455" shows as
        // "7,45" and settles 7.45.
        QCOMPARE(dialog->amountInput()->text(), QStringLiteral("7,45"));
        QVERIFY(f.settleWith(dialog->settleButton()));
        QCOMPARE(f.stored(WebKeys::debtReceipts).first().toObject().value(QStringLiteral("amount")).toDouble(), 7.45);
    }

    void payingOneLinePaysNoMoreThanThatLine()
    {
        CustomersFixture f;
        f.seedTwoDebts();
        f.open();
        DebtSettlementDialog* dialog = f.openSettlement(QStringLiteral("Karim"));
        QVERIFY(dialog);
        QTest::mouseClick(dialog->detailsToggle(), Qt::LeftButton);
        // 35 is typed, but paying one line settles only that line.
        f.type(dialog->amountInput()->lineEdit(), QStringLiteral("35"));
        Button* payOlder = nullptr;
        for (Button* button : dialog->payItemButtons()) {
            // Each pay button's object name is "payItem:" followed by the sale id and the line id.
            if (button->objectName() == QStringLiteral("payItem:older1:o1"))
                payOlder = button;
        }
        QVERIFY(payOlder);
        QVERIFY(f.settleWith(payOlder));
        QCOMPARE(dialog->invoices().size(), 1);
        // Only the older invoice's line of 20 is paid; the newer invoice keeps its 20, and the
        // stored receipt is 20, not 35.
        QCOMPARE(remainingOf(dialog->invoices(), QStringLiteral("newer1")), 20.0);
        QCOMPARE(dialog->debt(), 20.0);
        QCOMPARE(f.stored(WebKeys::debtReceipts).first().toObject().value(QStringLiteral("amount")).toDouble(), 20.0);
    }
};

QTEST_MAIN(TestCustomersScreen)
#include "tst_customers_screen.moc"
