/*
 * Drives the held-bills feature through its widgets. A Till puts a HeldBillsController and its
 * HeldBillsButton on a host widget inside a fresh ScreenTestEnvironment. Each test fills the
 * shared Cart singleton, holds or resumes bills through the controller, and reads back the store,
 * toasts, dialogs and list rows. Confirmations resolve without input because answers are queued
 * beforehand with DialogHost::setNextAnswer, and init and cleanup reset that answer and the cart,
 * which outlive each test. Store writes land asynchronously, so counts are awaited with QTRY
 * macros or heldBillsSettled before they are compared.
 */
#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/cart/services/HeldBillsStore.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/pos/ui/HeldBillRow.h"
#include "features/pos/ui/HeldBillsButton.h"
#include "features/pos/ui/HeldBillsController.h"
#include "features/pos/ui/HeldBillsListView.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "shell/MainFrame.h"
#include "shell/kit/EmptyState.h"
#include "shell/kit/IconButton.h"
#include "shell/kit/Modal.h"
#include "shell/kit/SearchField.h"
#include "shell/navigation/DialogHost.h"
#include "shell/navigation/ToastHost.h"
#include "support/ui/ScreenTestEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a cart line whose base and selling price are both the given price and whose cost is half
// of it; the name is derived from the id so each line stays distinct.
CartLine line(const QString& id, double price)
{
    CartLine made;
    made.productId = id;
    made.productName = u"Produit "_s + id;
    made.unit = u"piece"_s;
    made.baseUnitPrice = price;
    made.sellingPrice = price;
    made.costPrice = price / 2;
    return made;
}

// Looks the key up in whatever language is current, so expectations follow the
// setTranslationLanguage call that Till makes.
QString text(const char* key, const QVariantMap& params = {})
{
    return t(QString::fromLatin1(key), params);
}

// What the cart holds, line by line, as the cashier reads it.
QStringList cartLines(const Cart& cart)
{
    QStringList lines;
    for (const CartLine& item : cart.state().items)
        lines.append(u"%1 x%2"_s.arg(item.productId).arg(item.quantity));
    return lines;
}

// Every change asked for so far has been written and announced.
bool heldBillsSettled(HeldBillsStore& store)
{
    // Polls until the store's idle future has finished, for up to five seconds. A false result
    // means writes were still pending, which lets a test show that a refused action changed
    // nothing rather than that it simply had not landed yet.
    return QTest::qWaitFor([&store] { return store.idle().isFinished(); }, 5000);
}

// The controller on a host widget in the environment's window, with its button beside it.
struct Till
{
    explicit Till(ScreenTestEnvironment& env)
        : env(env)
    {
        // Waits for the store's first load so the controller's count starts from stored bills and
        // not from an unloaded state.
        QTRY_VERIFY(env.heldBills().isLoaded());
        // The environment starts in the shop's default language; bills are named in French here.
        setTranslationLanguage(u"fr"_s);
        // The host is parented to the frame so it sits in the environment's window; the controller
        // and button are children of the host, so deleting the host in the destructor removes them
        // too.
        host = new QWidget(&env.frame());
        controller = new HeldBillsController(env.heldBills(), env.services(), host);
        auto* layout = new QVBoxLayout(host);
        button = new HeldBillsButton(*controller, host);
        layout->addWidget(button);
        host->show();
    }

    ~Till() { delete host; }

    // Empties the cart, then adds each id once at a price of 100 and sets its quantity; the pair's
    // second member is a quantity, not a price. With {a,2},{b,1},{c,3} the cart holds six units in
    // three lines.
    void fillCart(const QList<std::pair<QString, double>>& quantities)
    {
        Cart& cart = Cart::instance();
        cart.clearCart();
        for (const auto& [id, quantity] : quantities) {
            cart.addToCart(line(id, 100));
            cart.updateQuantity(id, quantity);
        }
    }

    QList<HeldBillRow*> rows() const
    {
        // The list view exists only once the list has been opened; before that an empty list is
        // returned instead of dereferencing a null view.
        return controller->listView() ? controller->listView()->findChildren<HeldBillRow*>() : QList<HeldBillRow*>();
    }

    ScreenTestEnvironment& env;
    QWidget* host = nullptr;
    HeldBillsController* controller = nullptr;
    HeldBillsButton* button = nullptr;
};

} // namespace

class TestHeldBillsUi : public QObject
{
    Q_OBJECT

private slots:
    // The queued dialog answer and the cart are process-wide, so whatever an earlier test left in
    // them is cleared first.
    void init()
    {
        DialogHost::clearNextAnswer();
        Cart::instance().clearCart();
    }

    void cleanup() { Cart::instance().clearCart(); }

    void holdingAnEmptyCartOnlyExplains()
    {
        ScreenTestEnvironment env;
        Till till(env);
        till.controller->holdCurrentBill();
        DialogHost* dialogs = env.frame().dialogs();
        QVERIFY(dialogs->isShowing());
        QCOMPARE(dialogs->modal()->findChild<QLabel*>(u"dialogTitle"_s)->text(), text("message227"));
        QCOMPARE(dialogs->modal()->findChild<QLabel*>(u"dialogMessage"_s)->text(), text("message243"));
        // Waiting for idle makes the zero count prove that nothing was written, not merely that a
        // write is still in flight.
        QVERIFY(heldBillsSettled(env.heldBills()));
        QCOMPARE(till.controller->count(), 0);
        QVERIFY(!till.button->isVisible());
    }

    void holdThenResumeIntoAnEmptyCart()
    {
        ScreenTestEnvironment env;
        Till till(env);
        QSignalSpy counts(till.controller, &HeldBillsController::countChanged);
        QSignalSpy held(till.controller, &HeldBillsController::billHeld);
        till.fillCart({ { u"a"_s, 2 }, { u"b"_s, 1 }, { u"c"_s, 3 } });
        const QStringList before = cartLines(Cart::instance());
        const double total = Cart::instance().getTotal();

        till.controller->holdCurrentBill();
        QVERIFY(Cart::instance().state().items.isEmpty());
        QCOMPARE(held.count(), 1);
        // The toast joins the held message and the item count with a middle dot; the count is the
        // sum of quantities, 2 + 1 + 3 = 6, not the three lines.
        QCOMPARE(env.frame().toasts()->text(),
            text("holdbill.held") + u" · "_s + text("heldbills.itemsCount", { { u"count"_s, 6 } }));
        // The count follows the store asynchronously, so it is awaited, and the spy's last
        // emission must carry the same value.
        QTRY_COMPARE(till.controller->count(), 1);
        QCOMPARE(counts.last().first().toInt(), 1);
        QVERIFY(till.button->isVisible());
        QCOMPARE(till.button->title(), text("heldbills.open", { { u"count"_s, 1 } }));

        QTest::mouseClick(till.button, Qt::LeftButton);
        QVERIFY(till.controller->isListOpen());
        QCOMPARE(till.rows().size(), 1);
        HeldBillRow* row = till.rows().constFirst();
        // Just held: pointed at, numbered 1, with its item count and total.
        QVERIFY(row->isHighlighted());
        QVERIFY(row->headline().startsWith(text("heldbills.billNumber", { { u"number"_s, 1 } })));
        QVERIFY(row->details().contains(text("heldbills.itemsCount", { { u"count"_s, 6 } })));

        // Clicking the row resumes the bill. The list closes and the cart gets back the same lines
        // and total at once, while removal from the store lands later.
        QTest::mouseClick(row, Qt::LeftButton);
        QVERIFY(!till.controller->isListOpen());
        QCOMPARE(cartLines(Cart::instance()), before);
        QCOMPARE(Cart::instance().getTotal(), total);
        QTRY_COMPARE(till.controller->count(), 0);
        QTRY_VERIFY(!till.button->isVisible());
    }

    void resumingOverABusyCartAsksFirst()
    {
        ScreenTestEnvironment env;
        Till till(env);
        till.fillCart({ { u"held"_s, 2 } });
        till.controller->holdCurrentBill();
        QTRY_COMPARE(till.controller->count(), 1);
        const QString id = env.heldBills().bills().first().toObject().value(u"id"_s).toString();
        till.fillCart({ { u"busy"_s, 1 } });

        // Resuming over a non-empty cart asks first. Answering no leaves both the busy cart and
        // the held bill as they were.
        DialogHost::setNextAnswer(false);
        till.controller->resumeBill(id);
        QCOMPARE(cartLines(Cart::instance()), QStringList { u"busy x1"_s });
        QVERIFY(heldBillsSettled(env.heldBills()));
        QCOMPARE(till.controller->count(), 1);

        // Answering yes replaces the busy cart with the held lines instead of merging them into
        // it.
        DialogHost::setNextAnswer(true);
        till.controller->resumeBill(id);
        QCOMPARE(cartLines(Cart::instance()), QStringList { u"held x2"_s });
        QTRY_COMPARE(till.controller->count(), 0);
    }

    void searchingAndDeleting()
    {
        ScreenTestEnvironment env;
        // The customer is created through the service layer before the Till exists, so the list
        // can later resolve its name for the bill that carries it.
        const QString aliId = awaitResult(env.services().call([](ServiceSet& services) {
            return services.customers->createCustomer(QJsonObject { { u"name"_s, u"Ali Kaci"_s } });
        }));
        Till till(env);
        till.fillCart({ { u"first"_s, 1 } });
        // One bill carries a customer and the other a note, so the searches below can match on
        // bill number, customer name and note text.
        Cart::instance().setSelectedCustomer(aliId);
        till.controller->holdCurrentBill();
        till.fillCart({ { u"second"_s, 1 } });
        Cart::instance().setNotes(u"livraison demain"_s);
        till.controller->holdCurrentBill();
        QTRY_COMPARE(till.controller->count(), 2);

        till.controller->openList();
        HeldBillsListView* view = till.controller->listView();
        QCOMPARE(till.rows().size(), 2);
        // The customer's name stands in for the bill's own once the customers are read.
        QTRY_VERIFY(till.rows().constLast()->headline().endsWith(u"Ali Kaci"_s));

        // Clears the field by selecting all and deleting, then types the query key by key, so the
        // view filters the way typing would make it.
        const auto search = [view](const QString& query) {
            QLineEdit* edit = view->searchField()->lineEdit();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, query);
        };
        // Each query must leave the expected rows: a bill number, several words together, a word
        // from a note, and finally a word nothing contains, which shows the no-result empty state.
        search(u"#2"_s);
        QCOMPARE(till.rows().size(), 1);
        QVERIFY(till.rows().constFirst()->headline().endsWith(u"Ali Kaci"_s));
        search(u"ali facture"_s);
        QCOMPARE(till.rows().size(), 1);
        search(u"demain"_s);
        QCOMPARE(till.rows().size(), 1);
        QVERIFY(till.rows().constFirst()->headline().startsWith(text("heldbills.billNumber", { { u"number"_s, 1 } })));
        search(u"introuvable"_s);
        QVERIFY(till.rows().isEmpty());
        QCOMPARE(view->findChild<EmptyState*>()->title(), text("heldbills.noResult"));

        search(QString());
        // A refused delete confirmation keeps both bills, and waiting for idle makes the unchanged
        // count meaningful.
        DialogHost::setNextAnswer(false);
        QTest::mouseClick(till.rows().constFirst()->deleteButton(), Qt::LeftButton);
        QVERIFY(heldBillsSettled(env.heldBills()));
        QCOMPARE(till.controller->count(), 2);
        // Confirmed deletes shrink both the count and the rows; once the last bill is gone the
        // empty state shows the no-bills title instead of the no-result one.
        DialogHost::setNextAnswer(true);
        QTest::mouseClick(till.rows().constFirst()->deleteButton(), Qt::LeftButton);
        QTRY_COMPARE(till.controller->count(), 1);
        QTRY_COMPARE(till.rows().size(), 1);
        QVERIFY(till.rows().constFirst()->headline().endsWith(u"Ali Kaci"_s));
        DialogHost::setNextAnswer(true);
        QTest::mouseClick(till.rows().constFirst()->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(till.rows().isEmpty());
        QCOMPARE(view->findChild<EmptyState*>()->title(), text("heldbills.empty"));
    }
};

QTEST_MAIN(TestHeldBillsUi)
#include "tst_held_bills_ui.moc"
