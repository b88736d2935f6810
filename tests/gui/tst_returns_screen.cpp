/*
 * GUI tests for the returns list screen and its three-step return dialog (customer, invoice,
 * detail), run in French against a local store. Each test builds a ReturnsFixture, which fixes the
 * clock, seeds products and customers, records sales through the sales repository and opens the
 * screen through the router. The tests then drive the widgets with QTest clicks and keys and check
 * the shown texts and the stored records. Store reads and writes go through withLocalDataLock and
 * are awaited. Loads and saves are awaited through QSignalSpy on the loaded and saveFinished
 * signals, each with a five-second limit.
 */
#include "app/Clock.h"
#include "app/CurrencyFormat.h"
#include "app/DataLock.h"
#include "app/DateFormat.h"
#include "app/DirectionalText.h"
#include "app/Translator.h"
#include "features/returns/ui/ReturnCard.h"
#include "features/returns/ui/ReturnChoiceRow.h"
#include "features/returns/ui/ReturnDialog.h"
#include "features/returns/ui/ReturnLineRow.h"
#include "features/returns/ui/ReturnsScreen.h"
#include "features/returns/ui/ReturnsScreens.h"
#include "features/sales/services/SalesRepository.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/kit/Badge.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChoiceButtons.h"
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
#include <QSignalSpy>
#include <QtTest>

namespace {

// Every fixture starts the clock here. Stored returns are placed relative to it, so kNow - 3000
// sorts older than kNow - 1000.
constexpr qint64 kNow = 1760000000000;

// Always translates into French, whatever the current language, so expectations are fixed strings.
// params fill placeholders, as in the confirmation body with its total.
QString fr(const char* key, const QVariantMap& params = {})
{
    return Translator::translate(Language::French, QString::fromLatin1(key), params);
}

// A stored product with ample stock and a fixed cost and price. Only id and name vary between the
// seeded products.
QJsonObject product(const QString& id, const QString& name)
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("name"), name }, { QStringLiteral("stock_quantity"), 100 },
        { QStringLiteral("cost_price"), 10 }, { QStringLiteral("selling_price"), 25 },
        { QStringLiteral("created_at"), 1 } };
}

// item_discount is an amount off the whole line. With 4 at 25 less 10, the sale's net amount is 90
// (see previewIsTheRefundRecordedOnADiscountedLine).
QJsonObject saleLine(const QString& productId, double quantity, double price, double discount = 0)
{
    return { { QStringLiteral("product_id"), productId }, { QStringLiteral("quantity"), quantity },
        { QStringLiteral("selling_price"), price }, { QStringLiteral("cost_price"), 10 },
        { QStringLiteral("item_discount"), discount } };
}

// A return record written straight into the store, bypassing the dialog. This sets up earlier
// returns that limit what is left to return.
QJsonObject storedReturn(const QString& id, const QString& saleId, const QString& productId, double quantity,
    const QString& kind, qint64 at, const QString& reason = {})
{
    QJsonObject record { { QStringLiteral("id"), id }, { QStringLiteral("sale_id"), saleId },
        { QStringLiteral("product_id"), productId }, { QStringLiteral("quantity"), quantity },
        { QStringLiteral("return_type"), kind }, { QStringLiteral("created_at"), double(at) } };
    // An empty reason leaves the key out entirely, which is the case where the card shows no
    // reason line.
    if (!reason.isEmpty())
        record.insert(QStringLiteral("reason"), reason);
    return record;
}

// The returns screen opened through the navigation, in French, on a shop of three products and
// two customers.
struct ReturnsFixture
{
    // The language and layout direction are set before anything is built. Clearing the next answer
    // means a confirmation stays open until a test answers it or dismisses it through takeNotice.
    ReturnsFixture()
    {
        setTranslationLanguage(QStringLiteral("fr"));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        DialogHost::clearNextAnswer();
        Clock::setFixed(kNow);
        registerReturnsScreens(env.context());
        seed(WebKeys::products,
            { product(QStringLiteral("p1"), QStringLiteral("Lait")),
                product(QStringLiteral("p2"), QStringLiteral("Sucre")),
                product(QStringLiteral("p3"), QStringLiteral("Café")) });
        seed(WebKeys::customers,
            { QJsonObject { { QStringLiteral("id"), QStringLiteral("c1") },
                  { QStringLiteral("name"), QStringLiteral("Ali Benali") }, { QStringLiteral("total_spent"), 0 },
                  { QStringLiteral("debt_balance"), 0 } },
                QJsonObject { { QStringLiteral("id"), QStringLiteral("c2") },
                    { QStringLiteral("name"), QStringLiteral("Nadia Ouali") }, { QStringLiteral("total_spent"), 0 },
                    { QStringLiteral("debt_balance"), 0 } } });
    }

    // Replaces the whole array stored under key, not a merge. The call returns only once the
    // locked write has finished.
    void seed(const QString& key, const QJsonArray& records)
    {
        LocalStore& store = env.business().store();
        // key and records are captured by value for the locked task. waitForFinished blocks until
        // the write is done.
        withLocalDataLock([&store, key, records] { store.webSave(key, records); }).waitForFinished();
    }

    QJsonArray stored(const QString& key)
    {
        LocalStore& store = env.business().store();
        QJsonArray out;
        // out is captured by reference; this holds only because waitForFinished blocks until the
        // task has run.
        withLocalDataLock([&store, &out, key] { out = store.webLoad(key); }).waitForFinished();
        return out;
    }

    QJsonObject storedSale(const QString& id)
    {
        // Linear search by id. An empty object comes back when no sale matches.
        for (const QJsonValue& value : stored(WebKeys::sales)) {
            if (value.toObject().value(QStringLiteral("id")).toString() == id)
                return value.toObject();
        }
        return {};
    }

    // Recorded by the sales repository, so its lines carry what a real sale stores.
    QString sell(const QJsonArray& lines, const QString& method = QStringLiteral("CASH"), const QString& customer = {})
    {
        QJsonObject input { { QStringLiteral("items"), lines }, { QStringLiteral("payment_method"), method } };
        if (!customer.isEmpty())
            input.insert(QStringLiteral("customer_id"), customer);
        QString id;
        BusinessContext& business = env.business();
        withLocalDataLock([&business, &id, input] {
            // Goes through a fresh service set, so the stored sale carries everything the
            // repository derives, such as net_amount.
            id = createLocalServices(business).sales->createSale(input);
        }).waitForFinished();
        // Moves the fixed clock one second forward after each sale. Sales made in a row then get
        // distinct, increasing times, which the newest-first invoice order relies on.
        Clock::setFixed(Clock::nowMs() + 1000);
        return id;
    }

    ReturnsScreen* open()
    {
        env.frame().navigation()->router().push(QStringLiteral("/returns"));
        // qobject_cast yields null when the current screen is not a ReturnsScreen. The test's
        // QVERIFY then fails instead of crashing.
        screen = qobject_cast<ReturnsScreen*>(env.frame().navigation()->currentScreen());
        // A screen whose first load does not finish within five seconds is reported as null.
        if (screen && !reloaded())
            return nullptr;
        return screen;
    }

    bool reloaded()
    {
        // The spy exists before reload() is called, so a loaded signal from this reload is
        // counted.
        QSignalSpy spy(screen, &ReturnsScreen::loaded);
        screen->reload();
        return spy.wait(5000);
    }

    // Runs an action that makes the dialog load (its lists, an invoice's lines) and waits for it.
    bool loadsAfter(const std::function<void()>& action)
    {
        // The spy is attached before the action runs, so an emission caused by the action itself
        // is caught.
        QSignalSpy spy(screen->dialog(), &ReturnDialog::loaded);
        action();
        return spy.wait(5000);
    }

    ReturnDialog* openDialog()
    {
        ReturnDialog* dialog = screen->dialog();
        // Clicking the add button shows the dialog and starts loading its customer and invoice
        // lists. Null means that load did not finish in time.
        if (!loadsAfter([&] { QTest::mouseClick(screen->addButton(), Qt::LeftButton); }))
            return nullptr;
        return dialog;
    }

    // The dialog on the detail step of `saleId`, reached as the user does: customer, then invoice.
    ReturnDialog* openInvoice(const QString& customerTitle, const QString& saleId)
    {
        ReturnDialog* dialog = openDialog();
        if (!dialog)
            return nullptr;
        // Clicks every customer row with that title, so duplicate titles would each be clicked in
        // turn.
        for (ReturnChoiceRow* row : dialog->customerRows()) {
            if (row->title() == customerTitle)
                QTest::mouseClick(row, Qt::LeftButton);
        }
        for (ReturnChoiceRow* row : dialog->invoiceRows()) {
            // Invoice rows are matched by the invoice reference in their second line, since their
            // title is only the amount.
            if (row->secondLine().contains(ReturnCard::invoiceReference(saleId))) {
                if (!loadsAfter([&] { QTest::mouseClick(row, Qt::LeftButton); }))
                    return nullptr;
                return dialog;
            }
        }
        // No invoice row for saleId under that customer.
        return nullptr;
    }

    // Saves through the confirmation, answered yes, and waits for the whole run.
    bool saves(ReturnDialog* dialog, const std::function<void()>& action)
    {
        // Both spies start before the action. The lines reload may then already have come by the
        // time saveFinished is seen.
        QSignalSpy finished(dialog, &ReturnDialog::saveFinished);
        QSignalSpy reloadedLines(dialog, &ReturnDialog::loaded);
        // Answers the coming confirmation with yes. The answer must be set before the action that
        // raises it.
        DialogHost::setNextAnswer(true);
        action();
        // The count check covers a loaded emission that arrived while waiting for saveFinished.
        // Waiting again would otherwise need a second one. The result is true even when a row was
        // refused, as long as the run finished.
        return finished.wait(5000) && (reloadedLines.count() > 0 || reloadedLines.wait(5000));
    }

    // The notice or confirmation on screen as "title|message", then dismissed.
    QString takeNotice()
    {
        Modal* modal = env.frame().dialogs()->modal();
        // A hidden modal yields an empty string, so a test can tell "nothing shown" from any real
        // notice.
        if (!modal->isVisible())
            return {};
        auto* title = modal->findChild<QLabel*>(QStringLiteral("dialogTitle"));
        auto* message = modal->findChild<QLabel*>(QStringLiteral("dialogMessage"));
        // A missing label contributes an empty part, keeping the "title|message" shape.
        const QString shown = (title ? title->text() : QString()) + u'|' + (message ? message->text() : QString());
        // Dismisses the modal so the next notice starts from a closed one. An unanswered
        // confirmation is left unconfirmed.
        emit modal->closeRequested();
        return shown;
    }

    static void type(Input* input, const QString& text)
    {
        // Clearing first makes each typed case independent of the last. keyClicks sends real
        // keystrokes, so the input's per-key filtering runs as for a user.
        input->lineEdit()->clear();
        QTest::keyClicks(input->lineEdit(), text);
    }

    ScreenTestEnvironment env;
    ReturnsScreen* screen = nullptr;
};

// One string per line row, "name|detail|quantity", so a whole detail step can be compared at once.
QStringList rowDetails(ReturnDialog* dialog)
{
    QStringList out;
    for (ReturnLineRow* row : dialog->lineRows())
        out.append(row->name() + u'|' + row->detailText() + u'|' + row->quantityInput()->text());
    return out;
}

} // namespace

class TestReturnsScreen : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test, even a failed one, so a pending answer or a fixed clock never carries
    // over.
    void cleanup()
    {
        DialogHost::clearNextAnswer();
        Clock::reset();
    }

    void screenShowsLoadingEmptyErrorAndCards()
    {
        ReturnsFixture f;
        ReturnsScreen* screen = f.open();
        QVERIFY(screen);
        QCOMPARE(f.env.frame().navigation()->currentHeader()->subtitle(), fr("message430"));
        QCOMPARE(screen->addButton()->title(), fr("message431"));
        QVERIFY(screen->showsEmpty());
        // The empty state is read as "title|body".
        QCOMPARE(screen->emptyText(), fr("message434") + u'|' + fr("message435"));

        const QString saleId = QStringLiteral("0123456789abcdef");
        // Seeded out of time order on purpose: r1 is oldest, r3 newest, and r2 sits between them.
        f.seed(WebKeys::returns,
            { storedReturn(
                  QStringLiteral("r1"), saleId, QStringLiteral("p1"), 1.5, QStringLiteral("STOCK"), kNow - 3000),
                storedReturn(QStringLiteral("r3"), saleId, QStringLiteral("p2"), 2, QStringLiteral("REFUNDED"), kNow,
                    QStringLiteral("Mauvaise taille")),
                storedReturn(
                    QStringLiteral("r2"), saleId, QStringLiteral("p3"), 1, QStringLiteral("DAMAGED"), kNow - 1000) });
        QVERIFY(f.reloaded());
        QVERIFY(!screen->showsEmpty());
        const QList<ReturnCard*> cards = screen->cards();
        // Contains '#' followed by the first eight characters of the sale id.
        QVERIFY(cards.first()->texts().first().contains(QStringLiteral("#01234567")));
        QCOMPARE(cards.size(), 3);
        // Newest first, each kind in its colour.
        const struct
        {
            const char* id;
            const char* label;
            Badge::Variant variant;
        } expected[] = { { "r3", "message420", Badge::Variant::Warning },
            { "r2", "message138", Badge::Variant::Danger }, { "r1", "message419", Badge::Variant::Success } };
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(cards.at(i)->record().value(QStringLiteral("id")).toString(), QLatin1String(expected[i].id));
            QCOMPARE(cards.at(i)->kindBadge()->text(), fr(expected[i].label));
            QCOMPARE(cards.at(i)->kindBadge()->variant(), expected[i].variant);
        }
        // A whole quantity shows no decimals ("2"). A reason adds a fourth line after the reason
        // label.
        QCOMPARE(cards.first()->texts(),
            QStringList({ ReturnCard::invoiceReference(saleId), formatDate(kNow),
                fr("message432") + QStringLiteral(" 2"), fr("message433") + QStringLiteral(" Mauvaise taille") }));
        // No reason, no reason line; quantities keep their decimals.
        QCOMPARE(cards.last()->texts(),
            QStringList({ ReturnCard::invoiceReference(saleId), formatDate(kNow - 3000),
                fr("message432") + u' ' + QStringLiteral("1") + QLocale(QLocale::French).decimalPoint() + u'5' }));

        // A closed owner gate: the error state with its reason.
        ProtectedServices closed(createLocalServices(f.env.business()), [] { return false; });
        auto* blocked = new ReturnsScreen(closed, &f.env.frame());
        QSignalSpy spy(blocked, &ReturnsScreen::loaded);
        blocked->reload();
        // The loading state is visible right after reload() and before loaded arrives.
        QVERIFY(blocked->showsLoading());
        QVERIFY(spy.wait(5000));
        QVERIFY(blocked->showsError());
        // The error state is read as "title|reason".
        QCOMPARE(blocked->errorText(), fr("message020") + u'|' + fr("team.dataBlocked"));
        // Deleted before closed goes out of scope. Otherwise the frame in f, destroyed after
        // closed, would delete it later.
        delete blocked;
    }

    void deletingAReturnPutsNothingBack()
    {
        ReturnsFixture f;
        const QString saleId = f.sell({ saleLine(QStringLiteral("p1"), 3, 25) });
        f.seed(WebKeys::returns,
            { storedReturn(QStringLiteral("r1"), saleId, QStringLiteral("p1"), 1, QStringLiteral("STOCK"), kNow) });
        const QJsonArray productsBefore = f.stored(WebKeys::products);
        ReturnsScreen* screen = f.open();
        QVERIFY(screen);
        QCOMPARE(screen->cards().size(), 1);

        // Asked first: declining keeps it.
        QTest::mouseClick(screen->cards().first()->deleteButton(), Qt::LeftButton);
        QCOMPARE(f.takeNotice(), fr("message426") + u'|' + fr("message427"));
        QCOMPARE(f.stored(WebKeys::returns).size(), 1);

        // The answer is set before the click that asks.
        DialogHost::setNextAnswer(true);
        QSignalSpy spy(screen, &ReturnsScreen::loaded);
        QTest::mouseClick(screen->cards().first()->deleteButton(), Qt::LeftButton);
        QVERIFY(spy.wait(5000));
        QVERIFY(f.stored(WebKeys::returns).isEmpty());
        QVERIFY(screen->showsEmpty());
        // The product records are unchanged, so deleting a STOCK return does not take the stock
        // back out.
        QCOMPARE(f.stored(WebKeys::products), productsBefore);
    }

    void aClosedGateLeavesReturnsAndListsAsTheyAre()
    {
        ReturnsFixture f;
        const QString saleId = f.sell({ saleLine(QStringLiteral("p1"), 3, 25) });
        f.seed(WebKeys::returns,
            { storedReturn(QStringLiteral("r1"), saleId, QStringLiteral("p1"), 1, QStringLiteral("STOCK"), kNow) });
        // Read by the gate on each call, so flipping it takes effect without rebuilding the
        // services.
        bool gateOpen = true;
        ProtectedServices gated(createLocalServices(f.env.business()), [&gateOpen] { return gateOpen; });
        auto* screen = new ReturnsScreen(gated, &f.env.frame());
        // Points the fixture at this screen so reloaded() and openDialog() act on it.
        f.screen = screen;
        QVERIFY(f.reloaded());
        QCOMPARE(screen->cards().size(), 1);

        // Closed only after the first load, so the card exists and the refusal comes from the
        // delete itself.
        gateOpen = false;
        DialogHost::setNextAnswer(true);
        QTest::mouseClick(screen->cards().first()->deleteButton(), Qt::LeftButton);
        // QTRY because the refusal notice appears only after the delete attempt has run.
        QTRY_VERIFY(f.env.frame().dialogs()->modal()->isVisible());
        QCOMPARE(f.takeNotice(), fr("message020") + u'|' + fr("message428"));
        QCOMPARE(f.stored(WebKeys::returns).size(), 1);

        // The dialog's lists that cannot be read are empty: only the walk-in entry, no invoice.
        ReturnDialog* dialog = f.openDialog();
        QVERIFY(dialog);
        // Only the walk-in entry remains, because the customer list cannot be read through the
        // closed gate.
        QCOMPARE(dialog->customerRows().size(), 1);
        QTest::mouseClick(dialog->customerRows().first(), Qt::LeftButton);
        QVERIFY(dialog->showsNoInvoices());
        QCOMPARE(dialog->invoiceRows().size(), 0);
        // Deleted before gated goes out of scope, for the same reason as in the test above.
        delete screen;
    }

    void walkInCustomerLeadsToTheInvoiceAndItsLines()
    {
        ReturnsFixture f;
        // Walk-in, cash: 3 × 25 + 0.3 × 40 = 87, the amount checked in the detail summary.
        const QString walkIn
            = f.sell({ saleLine(QStringLiteral("p1"), 3, 25), saleLine(QStringLiteral("p2"), 0.3, 40) });
        const QString ali
            = f.sell({ saleLine(QStringLiteral("p3"), 1, 25) }, QStringLiteral("DEBT"), QStringLiteral("c1"));
        // A second walk-in sale, made one second later, so it is listed first.
        const QString later = f.sell({ saleLine(QStringLiteral("p3"), 2, 25) }, QStringLiteral("CARD"));
        // The product of the first sale is gone since.
        QJsonArray products = f.stored(WebKeys::products);
        // Removes the first stored product, p1. Its row in the detail step then falls back to a
        // translated name instead of its stored name.
        products.removeAt(0);
        f.seed(WebKeys::products, products);
        ReturnsScreen* screen = f.open();
        QVERIFY(screen);
        ReturnDialog* dialog = f.openDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->step(), ReturnDialog::Step::Customers);
        QCOMPARE(dialog->titleText(), fr("ret.stepCustomers"));
        QCOMPARE(dialog->backButton()->title(), fr("message044"));
        QVERIFY(!dialog->saveButton()->isVisible());
        QStringList names;
        for (ReturnChoiceRow* row : dialog->customerRows())
            names.append(row->title());
        QCOMPARE(
            names, QStringList({ fr("ret.general"), QStringLiteral("Ali Benali"), QStringLiteral("Nadia Ouali") }));

        // The search keeps names containing it, any case, and always the walk-in entry.
        QTest::keyClicks(dialog->customerSearch()->lineEdit(), QStringLiteral(" NADIA "));
        names.clear();
        for (ReturnChoiceRow* row : dialog->customerRows())
            names.append(row->title());
        QCOMPARE(names, QStringList({ fr("ret.general"), QStringLiteral("Nadia Ouali") }));
        // Nadia has bought nothing.
        QTest::mouseClick(dialog->customerRows().last(), Qt::LeftButton);
        QCOMPARE(dialog->titleText(), fr("ret.stepInvoices"));
        QCOMPARE(dialog->backButton()->title(), fr("ret.back"));
        QCOMPARE(dialog->chosenCustomerText(), QStringLiteral("Nadia Ouali"));
        QVERIFY(dialog->showsNoInvoices());
        QVERIFY(dialog->invoiceRows().isEmpty());
        QTest::mouseClick(dialog->backButton(), Qt::LeftButton);
        QCOMPARE(dialog->step(), ReturnDialog::Step::Customers);

        // By keyboard: the walk-in entry, then its invoices, newest first, without Ali's.
        dialog->customerRows().first()->setFocus();
        QTest::keyClick(dialog->customerRows().first(), Qt::Key_Return);
        QCOMPARE(dialog->step(), ReturnDialog::Step::Invoices);
        QCOMPARE(dialog->chosenCustomerText(), fr("ret.general"));
        QVERIFY(!dialog->showsNoInvoices());
        const QList<ReturnChoiceRow*> invoices = dialog->invoiceRows();
        QCOMPARE(invoices.size(), 2);
        // The newest walk-in sale comes first: 2 × 25 = 50.
        QCOMPARE(invoices.at(0)->title(), formatCurrency(50));
        QCOMPARE(invoices.at(0)->secondLine(),
            formatDate(qint64(f.storedSale(later).value(QStringLiteral("created_at")).toDouble()))
                + QStringLiteral(" · ") + ReturnCard::invoiceReference(later) + QStringLiteral(" · ")
                + leftToRightIsolated(QStringLiteral("CARD")));
        QVERIFY(invoices.at(1)->secondLine().endsWith(ReturnCard::invoiceReference(walkIn) + QStringLiteral(" · ")
            + leftToRightIsolated(QStringLiteral("CASH"))));
        // Ali's sale exists but is absent from the walk-in invoices, because they are filtered by
        // customer.
        QVERIFY(!ali.isEmpty());

        QVERIFY(f.loadsAfter([&] {
            invoices.at(1)->setFocus();
            QTest::keyClick(invoices.at(1), Qt::Key_Return);
        }));
        QCOMPARE(dialog->step(), ReturnDialog::Step::Detail);
        QCOMPARE(dialog->titleText(), fr("ret.stepDetail"));
        QVERIFY(dialog->saveButton()->isVisible());
        // The save button is shown but disabled while every quantity is 0.
        QVERIFY(!dialog->saveButton()->isEnabled());
        QCOMPARE(dialog->invoiceSummary(),
            formatCurrency(87) + QStringLiteral(" · ")
                + formatDate(qint64(f.storedSale(walkIn).value(QStringLiteral("created_at")).toDouble())));
        const QString comma = QLocale(QLocale::French).decimalPoint();
        // Each row shows the sold quantity, the unit price and what is left; nothing was returned
        // yet, so what is left equals the quantity sold and the quantity input starts at 0.
        QCOMPARE(rowDetails(dialog),
            QStringList({ fr("message422") + u'|' + QStringLiteral("×3 · ") + formatCurrency(25) + QStringLiteral(" · ")
                    + fr("ret.remaining") + QStringLiteral(": 3|0"),
                QStringLiteral("Sucre|×0") + comma + QStringLiteral("3 · ") + formatCurrency(40) + QStringLiteral(" · ")
                    + fr("ret.remaining") + QStringLiteral(": 0") + comma + QStringLiteral("3|0") }));
        QCOMPARE(dialog->lineRows().first()->increaseButton()->accessibleName(),
            fr("pos.increase") + u' ' + fr("message422"));
        QCOMPARE(dialog->lineRows().last()->decreaseButton()->accessibleName(),
            fr("pos.decrease") + QStringLiteral(" Sucre"));
        // "REFUNDED" is the first kind and the one chosen.
        QCOMPARE(dialog->kinds()->current(), QStringLiteral("REFUNDED"));
        QVERIFY(dialog->showsPreview());

        // Back: detail to invoices, invoices to customers; cancel closes.
        QTest::mouseClick(dialog->backButton(), Qt::LeftButton);
        QCOMPARE(dialog->step(), ReturnDialog::Step::Invoices);
        QTest::mouseClick(dialog->backButton(), Qt::LeftButton);
        QCOMPARE(dialog->step(), ReturnDialog::Step::Customers);
        QTest::mouseClick(dialog->backButton(), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());

        // Opening again starts over: first step, no search.
        QVERIFY(f.openDialog());
        QCOMPARE(dialog->step(), ReturnDialog::Step::Customers);
        QVERIFY(dialog->customerSearch()->text().isEmpty());
        QCOMPARE(dialog->customerRows().size(), 3);
    }

    void quantitiesStopAtWhatIsLeftAndRowsOfOneProductShareIt()
    {
        ReturnsFixture f;
        // Two lines of one product: the first line's quantity is the limit.
        const QString saleId = f.sell({ saleLine(QStringLiteral("p1"), 3, 25), saleLine(QStringLiteral("p2"), 0.3, 40),
            saleLine(QStringLiteral("p1"), 5, 25) });
        f.seed(WebKeys::returns,
            { storedReturn(QStringLiteral("r1"), saleId, QStringLiteral("p1"), 2, QStringLiteral("STOCK"), kNow),
                storedReturn(QStringLiteral("r2"), saleId, QStringLiteral("p2"), 0.1, QStringLiteral("STOCK"), kNow) });
        QVERIFY(f.open());
        ReturnDialog* dialog = f.openInvoice(fr("ret.general"), saleId);
        QVERIFY(dialog);
        const QList<ReturnLineRow*> rows = dialog->lineRows();
        QCOMPARE(rows.size(), 3);
        const QString comma = QLocale(QLocale::French).decimalPoint();
        // p1: 3 − 2 = 1 left. p2: 0.3 − 0.1 = 0.2 left.
        QVERIFY(rows.at(0)->detailText().endsWith(QStringLiteral(": 1")));
        QVERIFY(rows.at(1)->detailText().endsWith(QStringLiteral(": 0") + comma + u'2'));

        // + stops at what is left, and every row of the product follows.
        QTest::mouseClick(rows.at(0)->increaseButton(), Qt::LeftButton);
        QTest::mouseClick(rows.at(2)->increaseButton(), Qt::LeftButton);
        QCOMPARE(rows.at(0)->quantityInput()->text(), QStringLiteral("1"));
        QCOMPARE(rows.at(2)->quantityInput()->text(), QStringLiteral("1"));
        QVERIFY(dialog->saveButton()->isEnabled());
        // Two decreases from 1 stop at 0 rather than going negative.
        QTest::mouseClick(rows.at(2)->decreaseButton(), Qt::LeftButton);
        QTest::mouseClick(rows.at(2)->decreaseButton(), Qt::LeftButton);
        QCOMPARE(rows.at(0)->quantityInput()->text(), QStringLiteral("0"));
        QVERIFY(!dialog->saveButton()->isEnabled());

        // Typed: clamped, "," as the decimal point, a half-typed number left as it is.
        const struct
        {
            const char* typed;
            const char* shown;
            double kept;
        } cases[] = { { "5", "0,2", 0.2 }, { "0,", "0,", 0 }, { "0,15", "0,15", 0.15 }, { "0.1", "0.1", 0.1 },
            { ",", ",", 0 } };
        for (const auto& entry : cases) {
            ReturnsFixture::type(rows.at(1)->quantityInput(), QString::fromLatin1(entry.typed));
            // Commas in the expectation become the French decimal point. "0.1" has no comma and is
            // expected with its dot.
            QCOMPARE(rows.at(1)->quantityInput()->text(), QString::fromUtf8(entry.shown).replace(u',', comma));
            QCOMPARE(dialog->draft().quantity(QStringLiteral("p2")), entry.kept);
        }
        // Two lines of one product make one return.
        dialog->returnWholeInvoice();
        QCOMPARE(rows.at(1)->quantityInput()->text(), QStringLiteral("0") + comma + u'2');
        QCOMPARE(dialog->draft().items().size(), 2);
    }

    void wholeInvoiceReturnsEveryProductOnce()
    {
        ReturnsFixture f;
        const QString saleId
            = f.sell({ saleLine(QStringLiteral("p1"), 2, 25), saleLine(QStringLiteral("p2"), 1.5, 40) });
        ReturnsScreen* screen = f.open();
        QVERIFY(screen);
        ReturnDialog* dialog = f.openInvoice(fr("ret.general"), saleId);
        QVERIFY(dialog);
        // Fills every row with its full remaining quantity: 2 and 1.5.
        QTest::mouseClick(dialog->wholeInvoiceButton(), Qt::LeftButton);
        const QString comma = QLocale(QLocale::French).decimalPoint();
        QCOMPARE(dialog->lineRows().at(0)->quantityInput()->text(), QStringLiteral("2"));
        QCOMPARE(dialog->lineRows().at(1)->quantityInput()->text(), QStringLiteral("1") + comma + u'5');
        QTest::mouseClick(dialog->kinds()->button(QStringLiteral("STOCK")), Qt::LeftButton);
        QCOMPARE(dialog->kinds()->current(), QStringLiteral("STOCK"));
        // The refund preview is shown only for the refund kind, not for STOCK.
        QVERIFY(!dialog->showsPreview());
        // Padded with spaces to check that the stored reason is trimmed.
        ReturnsFixture::type(dialog->reasonInput(), QStringLiteral("  Emballage ouvert  "));

        // Started before the save so the list reload it triggers is caught.
        QSignalSpy listReloaded(screen, &ReturnsScreen::loaded);
        // Enter in the reason saves, after the confirmation.
        QVERIFY(f.saves(dialog, [&] { QTest::keyClick(dialog->reasonInput()->lineEdit(), Qt::Key_Return); }));
        QVERIFY(dialog->showsDone());
        QCOMPARE(dialog->doneText(), fr("ret.done"));
        const QJsonArray returns = f.stored(WebKeys::returns);
        QCOMPARE(returns.size(), 2);
        // Newest first: the second product's return was made last.
        QCOMPARE(returns.at(1).toObject().value(QStringLiteral("product_id")).toString(), QStringLiteral("p1"));
        QCOMPARE(returns.at(1).toObject().value(QStringLiteral("quantity")).toDouble(), 2.0);
        QCOMPARE(returns.at(0).toObject().value(QStringLiteral("quantity")).toDouble(), 1.5);
        for (const QJsonValue& value : returns) {
            QCOMPARE(value.toObject().value(QStringLiteral("return_type")).toString(), QStringLiteral("STOCK"));
            QCOMPARE(value.toObject().value(QStringLiteral("reason")).toString(), QStringLiteral("Emballage ouvert"));
        }
        // The rows come back with nothing left, and the list shows both returns.
        for (ReturnLineRow* row : dialog->lineRows()) {
            QVERIFY(row->detailText().endsWith(QStringLiteral(": 0")));
            QCOMPARE(row->quantityInput()->text(), QStringLiteral("0"));
        }
        QVERIFY(!dialog->saveButton()->isEnabled());
        QVERIFY(listReloaded.count() > 0 || listReloaded.wait(5000));
        QCOMPARE(screen->cards().size(), 2);
    }

    void previewIsTheRefundRecordedOnADiscountedLine()
    {
        ReturnsFixture f;
        // 4 at 25 less 10 on the line: the line's net is 90, so one returned refunds 22.50, not 25.
        const QString saleId = f.sell({ saleLine(QStringLiteral("p1"), 4, 25, 10) });
        QCOMPARE(f.storedSale(saleId).value(QStringLiteral("net_amount")).toDouble(), 90.0);
        QVERIFY(f.open());
        ReturnDialog* dialog = f.openInvoice(fr("ret.general"), saleId);
        QVERIFY(dialog);
        // Zero before any quantity is chosen.
        QCOMPARE(dialog->previewText(), formatCurrency(0));
        QTest::mouseClick(dialog->lineRows().first()->increaseButton(), Qt::LeftButton);
        QCOMPARE(dialog->previewText(), formatCurrency(22.5));

        // The confirmation names the same amount.
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QCOMPARE(f.takeNotice(),
            fr("ret.confirmTitle") + u'|'
                + fr("ret.confirmBody", { { QStringLiteral("total"), formatCurrency(22.5) } }));
        QVERIFY(f.stored(WebKeys::returns).isEmpty());

        QVERIFY(f.saves(dialog, [&] { QTest::mouseClick(dialog->saveButton(), Qt::LeftButton); }));
        const double net = f.storedSale(saleId).value(QStringLiteral("net_amount")).toDouble();
        // The sale's net amount drops by exactly the previewed refund: 90 − 22.5 = 67.5.
        QCOMPARE(90.0 - net, 22.5);
        // The detail shows the invoice as it is now.
        QVERIFY(dialog->invoiceSummary().startsWith(formatCurrency(67.5)));

        // Other kinds confirm with the title alone.
        QTest::mouseClick(dialog->kinds()->button(QStringLiteral("DAMAGED")), Qt::LeftButton);
        QTest::mouseClick(dialog->lineRows().first()->increaseButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // The save button is clickable again after choosing a quantity. With no answer set, the
        // confirmation is read and dismissed unsaved.
        QCOMPARE(f.takeNotice(), fr("ret.confirmTitle") + u'|' + fr("ret.confirmTitle"));
    }

    void aRefusedRowShowsWhyAndKeepsTheRowsSavedBeforeIt()
    {
        ReturnsFixture f;
        const QString saleId = f.sell({ saleLine(QStringLiteral("p1"), 2, 25), saleLine(QStringLiteral("p2"), 1, 40) });
        QVERIFY(f.open());
        ReturnDialog* dialog = f.openInvoice(fr("ret.general"), saleId);
        QVERIFY(dialog);
        // Both products at full quantity, as STOCK returns.
        dialog->returnWholeInvoice();
        QTest::mouseClick(dialog->kinds()->button(QStringLiteral("STOCK")), Qt::LeftButton);
        // Meanwhile the second product was returned whole elsewhere.
        f.seed(WebKeys::returns,
            { storedReturn(
                QStringLiteral("elsewhere"), saleId, QStringLiteral("p2"), 1, QStringLiteral("STOCK"), kNow) });

        // The run still finishes, so saves() succeeds even though one row fails.
        QVERIFY(f.saves(dialog, [&] { QTest::mouseClick(dialog->saveButton(), Qt::LeftButton); }));
        // The refusal is shown as a notice.
        QCOMPARE(f.takeNotice(), fr("message022") + u'|' + fr("error.saleItem"));
        QVERIFY(!dialog->showsDone());
        const QJsonArray returns = f.stored(WebKeys::returns);
        // The earlier return plus p1's new one. p1 was saved before the refusal and is kept; it is
        // first as the newest.
        QCOMPARE(returns.size(), 2);
        QCOMPARE(returns.at(0).toObject().value(QStringLiteral("product_id")).toString(), QStringLiteral("p1"));
        QVERIFY(dialog->lineRows().first()->detailText().endsWith(QStringLiteral(": 0")));
    }

    void arabicRightToLeftAndEscapeCloses()
    {
        ReturnsFixture f;
        // Switched after the fixture's French setup, so everything below is built in Arabic and
        // right to left. t() translates into the current language.
        setTranslationLanguage(QStringLiteral("ar"));
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        const QString saleId = f.sell({ saleLine(QStringLiteral("p1"), 1, 25) });
        ReturnsScreen* screen = f.open();
        QVERIFY(screen);
        QCOMPARE(screen->addButton()->title(), t(QStringLiteral("message431")));
        QVERIFY(screen->addButton()->title() != fr("message431"));
        ReturnDialog* dialog = f.openInvoice(t(QStringLiteral("ret.general")), saleId);
        QVERIFY(dialog);
        QCOMPARE(dialog->titleText(), t(QStringLiteral("ret.stepDetail")));
        QCOMPARE(dialog->layoutDirection(), Qt::RightToLeft);
        ReturnLineRow* row = dialog->lineRows().first();
        // In right to left the decrease button sits to the right of increase. QTRY because the
        // layout may settle after the dialog shows.
        QTRY_VERIFY(row->decreaseButton()->mapTo(row, QPoint()).x() > row->increaseButton()->mapTo(row, QPoint()).x());
        // Escape from inside the quantity field closes the whole dialog without saving.
        QTest::keyClick(row->quantityInput()->lineEdit(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QVERIFY(f.stored(WebKeys::returns).isEmpty());
        // Restored for the following tests. A failing check skips this, but the next fixture sets
        // French and left to right anyway.
        setTranslationLanguage(QStringLiteral("fr"));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
};

QTEST_MAIN(TestReturnsScreen)
#include "tst_returns_screen.moc"
