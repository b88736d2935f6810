/*
 * Drives a real CheckoutPanel, built on the test environment's services, through cash sales,
 * short-cash waivers, debt sales, new customers and receipts. Each test builds a Till, puts lines
 * into the process-wide Cart, then either clicks the panel's widgets or calls its slots. Results
 * are checked against the recorded sales and customers, the panel's dialogs and the Cart state.
 * The Till destructor empties the Cart, and cleanup() clears any preset DialogHost answer, so no
 * test leaves state behind for the next one.
 */
#include "app/CodeError.h"
#include "app/CurrencyFormat.h"
#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/pos/services/ReceiptText.h"
#include "features/pos/ui/CheckoutPanel.h"
#include "features/pos/ui/CreditSaleDialog.h"
#include "features/pos/ui/ReceiptDialog.h"
#include "features/pos/ui/WaiverDialog.h"
#include "features/products/services/ProductsRepository.h"
#include "features/sales/services/SalesRepository.h"
#include "services/ProtectedServices.h"
#include "settings/KeyValueSettings.h"
#include "shell/MainFrame.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/CustomerFormDialog.h"
#include "shell/kit/Input.h"
#include "shell/navigation/DialogHost.h"
#include "shell/print/ReceiptPrinter.h"
#include "store/LocalStore.h"
#include "store/SqliteDatabase.h"
#include "support/ui/ScreenTestEnvironment.h"
#include "wiring/BusinessContext.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// A till with one product of 500 and the panel built on the real services.
struct Till
{
    // Holds the services, the main frame and the business context that the panel and the helpers
    // below all go through.
    ScreenTestEnvironment env;
    // Id of the one product created in the constructor; addCoffee and the tests put cart lines
    // against it.
    QString productId;
    // Owned here so the destructor can delete the panel before the Cart is emptied.
    std::unique_ptr<CheckoutPanel> panel;

    // The language is set before anything is built, so every text the panel renders and every
    // formatCurrency call in a test use the same language.
    explicit Till(const QString& language = QStringLiteral("fr"))
    {
        // Loading the preferences made the default language current; the texts below are French
        // unless a test asks for another language.
        setTranslationLanguage(language);
        // awaitResult blocks until the service call finishes, so the product exists before the
        // panel is created and before any cart line names it.
        productId = awaitResult(env.services().call([](ServiceSet& services) {
            return services.products->createProduct(
                { { QStringLiteral("name"), QStringLiteral("Café") }, { QStringLiteral("selling_price"), 500 },
                    { QStringLiteral("cost_price"), 300 }, { QStringLiteral("stock_quantity"), 100 } });
        }));
        // Parented to the frame so that the frame's DialogHost and dialogs are reachable from it.
        panel = std::make_unique<CheckoutPanel>(env.context(), &env.frame());
        // A fixed 460×800 size gives the panel's labels and chips a real layout for the visibility
        // checks in showsEveryAmountOneWay.
        panel->setGeometry(0, 0, 460, 800);
        panel->raise();
        panel->show();
    }

    // The Cart is a single instance shared across the whole test run, so its lines must be removed
    // here or they would carry over into the next test.
    ~Till()
    {
        // The panel is destroyed first, so it is already gone when the Cart is cleared on the next
        // line.
        panel.reset();
        Cart::instance().clearCart();
    }

    // Adds the quantity at 500 each, so addCoffee(2) makes a total of 1000 and a cost of 600.
    void addCoffee(double quantity)
    {
        CartLine line;
        line.productId = productId;
        line.productName = QStringLiteral("Café");
        line.unit = QStringLiteral("piece");
        line.baseUnitPrice = 500;
        line.sellingPrice = 500;
        line.costPrice = 300;
        line.originalPrice = 500;
        Cart::instance().addToCart(line, quantity);
    }

    // Clears first because keyClicks appends; the text then goes in key by key, like a cashier
    // typing it, so the field's own input handling runs.
    void typeReceived(const QString& text)
    {
        panel->receivedInput()->lineEdit()->clear();
        QTest::keyClicks(panel->receivedInput()->lineEdit(), text);
    }

    // Reads back every stored sale through the service, which is how the tests show that a sale
    // was or was not recorded.
    QJsonArray sales()
    {
        return awaitResult(env.services().call([](ServiceSet& services) { return services.sales->getAllSales(); }));
    }

    QJsonArray customers()
    {
        return awaitResult(
            env.services().call([](ServiceSet& services) { return services.customers->getAllCustomers(); }));
    }

    // Creates a customer with only a name and returns the new id.
    QString createCustomer(const QString& name)
    {
        return awaitResult(env.services().call([name](ServiceSet& services) {
            return services.customers->createCustomer({ { QStringLiteral("name"), name } });
        }));
    }

    // A visible receipt dialog is the sign that a sale finished recording; many tests wait for it
    // with QTRY_VERIFY.
    bool receiptShown() const { return panel->receiptDialog()->isVisible(); }
};

// Reads a numeric field from a JSON record; a missing field reads as 0.
double number(const QJsonValue& record, const char* field)
{
    return record.toObject().value(QLatin1String(field)).toDouble();
}

} // namespace

// Each test builds its own Till, so no database or panel is shared between tests. Only the Cart
// singleton and the preset DialogHost answer could carry over, and those are reset in ~Till and
// cleanup().
class TestCheckoutPanel : public QObject
{
    Q_OBJECT

private slots:
    // Every amount the payment panel shows is written by formatCurrency, in both languages; what
    // a quick amount puts into the field is written as the cashier types it and read back whole.
    void showsEveryAmountOneWay_data()
    {
        // Three totals in two languages: a whole amount, one that needs digit grouping, and one
        // with a half unit.
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("total");
        for (const char* language : { "fr", "ar" }) {
            for (double total : { 2000.0, 7455.0, 1270.5 }) {
                // The row name joins the language and the total, for example "ar 1270.5".
                QTest::addRow("%s %g", language, total) << QString::fromLatin1(language) << total;
            }
        }
    }

    void showsEveryAmountOneWay()
    {
        // The single line carries the total as its own price, so the cart total equals the row's
        // total exactly.
        QFETCH(QString, language);
        QFETCH(double, total);
        Till till(language);
        CartLine line;
        line.productId = till.productId;
        line.productName = QStringLiteral("Café");
        line.unit = QStringLiteral("piece");
        line.baseUnitPrice = total;
        line.sellingPrice = total;
        line.originalPrice = total;
        Cart::instance().addToCart(line, 1);

        // The reference text that every label and chip must match.
        const QString shownTotal = formatCurrency(total);
        // The field's hint is the total as it would be typed, with no grouping point to copy.
        QCOMPARE(till.panel->receivedInput()->lineEdit()->placeholderText(), formatEditableAmount(total));
        // The confirm button's title has to contain the same formatted total as the labels.
        QVERIFY(till.panel->confirmButton()->title().contains(shownTotal));
        // Only labels visible inside the panel are collected, so hidden parts of the panel cannot
        // pass the check.
        QStringList labels;
        for (const QLabel* label : till.panel->findChildren<QLabel*>()) {
            if (label->isVisibleTo(till.panel.get()))
                labels << label->text();
        }
        QVERIFY2(labels.contains(shownTotal), qPrintable(labels.join(u'|')));
        // With the field empty, the change label shows zero.
        QVERIFY(labels.contains(formatCurrency(0))); // no change while nothing is typed

        const QList<ChipButton*> chips = till.panel->presetChips();
        QVERIFY(!chips.isEmpty());
        QStringList shown = labels;
        // The first chip is left out of the formatCurrency comparison; every later chip's text
        // must equal formatCurrency of its "amount" property.
        for (ChipButton* chip : chips.mid(1)) {
            QCOMPARE(chip->text(), formatCurrency(chip->property("amount").toDouble()));
            shown << chip->text();
        }
        shown << till.panel->confirmButton()->title();
        // None of the collected texts may contain the literal "DZD".
        for (const QString& text : std::as_const(shown))
            QVERIFY2(!text.contains(QStringLiteral("DZD")), qPrintable(text));

        // The exact amount and the largest quick amount go into the field as typed ("1270,5").
        for (ChipButton* chip : { chips.first(), chips.last() }) {
            const double amount = chip->property("amount").toDouble();
            QTest::mouseClick(chip, Qt::LeftButton);
            QCOMPARE(till.panel->receivedInput()->text(), formatEditableAmount(amount));
            QCOMPARE(till.panel->changeText(), formatCurrency(amount - total));
        }
        // Typed with the other mark, the field shows the language's mark and reads the same.
        till.typeReceived(QStringLiteral("8000.5"));
        QCOMPARE(till.panel->receivedInput()->text(), QStringLiteral("8000,5"));
        QCOMPARE(till.panel->changeText(), formatCurrency(8000.5 - total));
    }

    // Tests that build a Till with its default language still get French texts, and so does any
    // code that runs before the first Till.
    void initTestCase() { setTranslationLanguage(QStringLiteral("fr")); }

    // A preset answer that a test did not use is dropped, so it cannot answer a dialog in the next
    // test.
    void cleanup() { DialogHost::clearNextAnswer(); }

    void shortCashAsksToWaiveAndRecordsWhatWasPaid()
    {
        // Two at 500 make a total of 1000, so receiving 950 leaves 50 short.
        Till till;
        till.addCoffee(2);
        till.typeReceived(QStringLiteral("950"));
        QTest::mouseClick(till.panel->confirmButton(), Qt::LeftButton);

        // A short payment stops at the waiver dialog: nothing is recording and nothing is stored
        // yet.
        QVERIFY(till.panel->waiverDialog()->isVisible());
        QVERIFY(!till.panel->isRecording());
        QCOMPARE(till.sales().size(), 0);

        // The spaces around the reason are there to show that the stored note is trimmed.
        till.panel->waiverDialog()->reasonInput()->setText(QStringLiteral(" client fidèle "));
        QTest::mouseClick(till.panel->waiverDialog()->acceptButton(), Qt::LeftButton);
        QTRY_VERIFY(till.receiptShown());

        const QJsonArray sales = till.sales();
        QCOMPARE(sales.size(), 1);
        // The sale keeps the full total of 1000 but a net of 950, which is what was paid.
        QCOMPARE(number(sales.first(), "net_amount"), 950.0);
        QCOMPARE(number(sales.first(), "total_amount"), 1000.0);
        // The note combines the fixed prefix, the waived 50 as formatCurrency writes it, and the
        // trimmed reason.
        QCOMPARE(sales.first().toObject().value(QStringLiteral("notes")).toString(),
            QStringLiteral("Renonciation : ") + formatCurrency(50) + QStringLiteral(". client fidèle"));
        QVERIFY(!till.panel->waiverDialog()->isVisible());
        // After a recorded sale, the cart and the received field are both empty.
        QVERIFY(Cart::instance().state().items.isEmpty());
        QCOMPARE(till.panel->receivedInput()->text(), QString());
        QCOMPARE(till.panel->receiptDialog()->receipt().netAmount, 950.0);
        // The change on a waived sale is 0, not −50.
        QCOMPARE(*till.panel->receiptDialog()->receipt().changeAmount, 0.0);
    }

    // The store committed but the till never heard back: pressing again answers the sale already
    // recorded, and only a new checkout records a new one.
    void pressingAgainAfterALostAnswerRecordsOneSale()
    {
        // The commit probe fires only once (see loseAnswer), so the first press stores the sale
        // but the panel gets an error instead of an answer.
        Till till;
        till.addCoffee(1);
        SqliteDatabase& database = till.env.business().store().database();
        // Shared with the probe, so the test can see that the one-shot failure has been used up.
        auto loseAnswer = std::make_shared<std::atomic<bool>>(true);
        // The probe receives true before the commit and false after it; throwing only after the
        // commit means the sale is already stored when the error reaches the panel.
        database.setCommitProbe([loseAnswer](bool beforeCommit) {
            // exchange(false) makes the throw happen exactly once, on the first commit.
            if (!beforeCommit && loseAnswer->exchange(false))
                throw CodeError(QStringLiteral("backup_storage_failed"), QStringLiteral("answer lost"));
        });
        // Answers the error notice the panel shows after the failed call.
        DialogHost::setNextAnswer(true); // the failure notice
        QTest::mouseClick(till.panel->confirmButton(), Qt::LeftButton);
        // The test waits until the probe has fired and the panel has finished recording.
        QTRY_VERIFY(!loseAnswer->load() && !till.panel->isRecording());
        QVERIFY(!till.receiptShown());
        // The panel saw a failure, so the cart is kept and no receipt is shown, even though one
        // sale is stored.
        QCOMPARE(Cart::instance().state().items.size(), 1);
        QCOMPARE(till.sales().size(), 1);
        // Later commits behave normally again.
        database.setCommitProbe({});

        // The second press for the same cart gets back the sale already stored: there is still one
        // sale, and the receipt carries its id.
        QTest::mouseClick(till.panel->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(till.receiptShown());
        const QJsonArray sales = till.sales();
        QCOMPARE(sales.size(), 1);
        QCOMPARE(till.panel->receiptDialog()->receipt().saleId, sales.first()[QStringLiteral("id")].toString());
        QVERIFY(Cart::instance().state().items.isEmpty());

        // Closing the receipt and adding a new line starts a new checkout, which records a second
        // sale.
        till.panel->receiptDialog()->close();
        till.addCoffee(1);
        QTest::mouseClick(till.panel->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(till.sales().size(), 2);
    }

    void changingTheCartAfterTheWaiverOpenedAsksAgain()
    {
        // A total of 1000 with 950 received opens the waiver dialog through the slot instead of
        // the button.
        Till till;
        till.addCoffee(2);
        till.typeReceived(QStringLiteral("950"));
        till.panel->confirmCashSale();
        QVERIFY(till.panel->waiverDialog()->isVisible());
        // The fingerprint identifies the cart and payment the waiver was opened for.
        const QString firstRequest = till.panel->waiverDialog()->fingerprint();

        // Raising the quantity to 3 makes the total 1500 while the dialog is still open.
        Cart::instance().updateQuantity(till.productId, 3);
        // Accepting a waiver for a cart that has changed records nothing; the dialog stays open
        // with a new fingerprint.
        QTest::mouseClick(till.panel->waiverDialog()->acceptButton(), Qt::LeftButton);
        QVERIFY(till.panel->waiverDialog()->isVisible());
        QVERIFY(till.panel->waiverDialog()->fingerprint() != firstRequest);
        QVERIFY(!till.panel->isRecording());
        QCOMPARE(till.sales().size(), 0);

        // The second accept matches the current cart, so it records a total of 1500 and a net of
        // 950.
        QTest::mouseClick(till.panel->waiverDialog()->acceptButton(), Qt::LeftButton);
        QTRY_VERIFY(till.receiptShown());
        const QJsonArray sales = till.sales();
        QCOMPARE(sales.size(), 1);
        QCOMPARE(number(sales.first(), "total_amount"), 1500.0);
        QCOMPARE(number(sales.first(), "net_amount"), 950.0);
    }

    void receivedAmountGivesChangeWithoutWaiver_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<double>("change");
        // An empty field counts as paying exactly the total; a comma decimal "1000,5" against a
        // total of 1000 gives a change of 0.5.
        QTest::newRow("empty takes the total") << QString() << 0.0;
        QTest::newRow("exact") << QStringLiteral("1000") << 0.0;
        QTest::newRow("more") << QStringLiteral("1200") << 200.0;
        QTest::newRow("comma decimals") << QStringLiteral("1000,5") << 0.5;
    }

    void receivedAmountGivesChangeWithoutWaiver()
    {
        QFETCH(QString, received);
        QFETCH(double, change);
        Till till;
        // Two at 500, so the total is 1000 in every row.
        till.addCoffee(2);
        till.typeReceived(received);
        QCOMPARE(till.panel->changeText(), formatCurrency(change));

        // Receiving at least the total never opens the waiver dialog.
        QTest::mouseClick(till.panel->confirmButton(), Qt::LeftButton);
        QVERIFY(!till.panel->waiverDialog()->isVisible());
        QTRY_VERIFY(till.receiptShown());
        // Whatever was received, the net amount stays 1000; the extra shows only as change.
        QCOMPARE(number(till.sales().first(), "net_amount"), 1000.0);
        QCOMPARE(*till.panel->receiptDialog()->receipt().changeAmount, change);
        // A sale without a waiver has no waiver text on its printed receipt.
        QVERIFY(!till.panel->receiptDialog()->printText().contains(QStringLiteral("Renonciation")));
    }

    void refusesAnEmptyCartAndAnUnreadableAmount()
    {
        Till till;
        // The frame's DialogHost shows the error notices this test opens and closes.
        DialogHost* notices = till.env.frame().dialogs();
        // With an empty cart the confirm button is disabled.
        QVERIFY(!till.panel->confirmButton()->isEnabled());
        // Calling the slot directly still checks the cart and shows a notice.
        till.panel->confirmCashSale(); // the shortcut path, with the button disabled
        QVERIFY(notices->isShowing());
        // Emitting closeRequested dismisses the notice, as the user would.
        emit notices->modal()->closeRequested();
        QVERIFY(!notices->isShowing());

        till.addCoffee(1);
        // A lone "." cannot be read as an amount, so it is refused with a notice and no waiver is
        // offered.
        till.panel->receivedInput()->setText(QStringLiteral("."));
        till.panel->confirmCashSale();
        QVERIFY(notices->isShowing());
        emit notices->modal()->closeRequested();
        QVERIFY(!till.panel->waiverDialog()->isVisible());
        QCOMPARE(till.sales().size(), 0);
        // A refused checkout leaves the cart unchanged and stores nothing.
        QCOMPARE(Cart::instance().state().items.size(), 1);
    }

    void creditOfAnAmountKeepsTheCart()
    {
        Till till;
        // Only one customer exists, so the credit dialog picks it as the first customer.
        const QString customerId = till.createCustomer(QStringLiteral("Karim"));
        // The panel lists only the customers it is given; without this call the dialog would have
        // none to choose from.
        till.panel->setCustomers(till.customers());
        till.panel->openCreditDialog();
        CreditSaleDialog* dialog = till.panel->creditDialog();
        QVERIFY(dialog->isVisible());
        // With an empty cart the dialog opens in amount mode; with lines in the cart it opens in
        // items mode.
        QCOMPARE(dialog->mode(), QStringLiteral("amount")); // empty cart
        QCOMPARE(dialog->customerId(), customerId); // the first customer
        dialog->close();

        till.addCoffee(1);
        till.panel->openCreditDialog();
        QCOMPARE(dialog->mode(), QStringLiteral("items"));
        dialog->setMode(QStringLiteral("amount"));
        // "300,5" uses a comma decimal and should store a net of 300.5.
        QTest::keyClicks(dialog->amountInput()->lineEdit(), QStringLiteral("300,5"));
        // Set up before the click, so the signal is caught even if it is emitted during the click.
        QSignalSpy recorded(till.panel.get(), &CheckoutPanel::saleRecorded);
        // Answers the notice that follows a recorded debt.
        DialogHost::setNextAnswer(true); // the "debt recorded" notice
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(till.receiptShown());

        const QJsonArray sales = till.sales();
        QCOMPARE(sales.size(), 1);
        const QJsonObject sale = sales.first().toObject();
        // A debt sale is stored with payment method "DEBT" and the chosen customer's id.
        QCOMPARE(sale.value(QStringLiteral("payment_method")).toString(), QStringLiteral("DEBT"));
        QCOMPARE(sale.value(QStringLiteral("customer_id")).toString(), customerId);
        QCOMPARE(number(sale, "net_amount"), 300.5);
        QCOMPARE(recorded.size(), 1);
        // The third argument of saleRecorded is false for a debt taken as an amount.
        QCOMPARE(recorded.first().at(2).toBool(), false);
        // A debt taken as an amount does not use the cart's lines, so the cart keeps them.
        QCOMPARE(Cart::instance().state().items.size(), 1);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(till.panel->receiptDialog()->receipt().customerName, std::optional<QString>(QStringLiteral("Karim")));
        // The customer's balance grows by the amount taken.
        QCOMPARE(number(till.customers().first(), "debt_balance"), 300.5);
    }

    void creditRefusesAnAmountThatIsNotPositive()
    {
        Till till;
        till.createCustomer(QStringLiteral("Karim"));
        till.panel->setCustomers(till.customers());
        till.panel->openCreditDialog();
        // An amount of "0" is refused: nothing is recorded and the dialog stays open.
        QTest::keyClicks(till.panel->creditDialog()->amountInput()->lineEdit(), QStringLiteral("0"));
        // Preset in case the refusal shows a notice, so the test does not block on it.
        DialogHost::setNextAnswer(true);
        QTest::mouseClick(till.panel->creditDialog()->confirmButton(), Qt::LeftButton);
        QVERIFY(!till.panel->isRecording());
        QCOMPARE(till.sales().size(), 0);
        QVERIFY(till.panel->creditDialog()->isVisible());
    }

    void newCustomerWithoutPhoneNeedsConfirmation()
    {
        Till till;
        // Counts how many times the panel reports a change to its customers.
        QSignalSpy changed(till.panel.get(), &CheckoutPanel::customersChanged);
        till.panel->openNewCustomerDialog();
        CustomerFormDialog* dialog = till.panel->newCustomerDialog();
        // The spaces around the name show that the saved name is trimmed.
        QTest::keyClicks(dialog->nameInput()->lineEdit(), QStringLiteral("  Samira  "));

        // Saying no to the missing-phone question saves nothing and keeps the form open.
        DialogHost::setNextAnswer(false);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QCOMPARE(till.customers().size(), 0);
        QVERIFY(dialog->isVisible());

        // Saying yes saves the customer without a phone field.
        DialogHost::setNextAnswer(true);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(changed.size(), 1);
        const QJsonArray customers = till.customers();
        QCOMPARE(customers.size(), 1);
        const QJsonObject samira = customers.first().toObject();
        QCOMPARE(samira.value(QStringLiteral("name")).toString(), QStringLiteral("Samira"));
        QVERIFY(!samira.contains(QStringLiteral("phone")));
        // The new customer is also selected in the cart.
        QCOMPARE(Cart::instance().state().selectedCustomerId,
            std::optional<QString>(samira.value(QStringLiteral("id")).toString()));
        QVERIFY(!dialog->isVisible());
        // After saving, the form is hidden and its name field is cleared.
        QCOMPARE(dialog->nameInput()->text(), QString());
        // The panel's own customer list is updated without a new setCustomers call.
        QCOMPARE(till.panel->customers().size(), 1);
    }

    void receiptPrintsAndCopiesItsTexts()
    {
        Till till;
        till.addCoffee(1);
        // The default received amount is the exact total, so the receipt appears without a waiver.
        till.panel->confirmCashSale();
        QTRY_VERIFY(till.receiptShown());
        ReceiptDialog* receipt = till.panel->receiptDialog();
        // The print text starts with the shop header line and, when no footer is set in the
        // settings, ends with the default French footer.
        QVERIFY(receipt->printText().startsWith(QStringLiteral("TILLVANE POS\n")));
        QVERIFY(receipt->printText().endsWith(QStringLiteral("\nMerci de votre visite!")));

        // The temporary directory is removed when the test ends.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
        // Sends the next print to this PDF file, so the test can check that it was written.
        ReceiptPrinter::setNextTarget(pdf);
        QTest::mouseClick(receipt->printButton(), Qt::LeftButton);
        // Printing also puts the print text on the clipboard; the PDF is written later, so the
        // test waits for it.
        QCOMPARE(QGuiApplication::clipboard()->text(), receipt->printText());
        QTRY_VERIFY(QFileInfo(pdf).size() > 0);

        QTest::mouseClick(receipt->copyButton(), Qt::LeftButton);
        // Copy puts a different text on the clipboard; with no customer chosen it names a walk-in
        // client.
        QCOMPARE(QGuiApplication::clipboard()->text(), receipt->copyText());
        QVERIFY(receipt->copyText().contains(QStringLiteral("Client de passage")));

        // Starting a new sale closes the receipt, leaving no dialog open.
        QTest::mouseClick(receipt->newSaleButton(), Qt::LeftButton);
        QVERIFY(!till.panel->hasOpenDialog());
    }

    void receiptFooterComesFromTheSettings()
    {
        Till till;
        // The footer is written to the key-value settings before the sale, and the receipt ends
        // with it instead of the default.
        awaitResult(till.env.keyValues().write(RECEIPT_FOOTER_KEY, QStringLiteral("Bonne journée")));
        till.addCoffee(1);
        till.panel->confirmCashSale();
        QTRY_VERIFY(till.receiptShown());
        QVERIFY(till.panel->receiptDialog()->printText().endsWith(QStringLiteral("\nBonne journée")));
    }

    void closeTopDialogGoesFromTheReceiptDown()
    {
        Till till;
        till.addCoffee(1);
        // Two dialogs open, one above the other; closeTopDialog closes the newest first.
        till.panel->openDiscountDialog();
        till.panel->openNewCustomerDialog();
        QVERIFY(till.panel->hasOpenDialog());
        QVERIFY(till.panel->closeTopDialog());
        QVERIFY(!till.panel->newCustomerDialog()->isVisible());
        QVERIFY(till.panel->hasOpenDialog()); // the discount dialog is still there
        QVERIFY(till.panel->closeTopDialog());
        QVERIFY(!till.panel->hasOpenDialog());
        // With nothing left open, closeTopDialog returns false.
        QVERIFY(!till.panel->closeTopDialog());
    }
};

QTEST_MAIN(TestCheckoutPanel)
#include "tst_checkout_panel.moc"
