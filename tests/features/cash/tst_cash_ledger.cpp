/*
 * Exercises the cash ledger. Each save of sales, expenses or debt receipts through LocalStore
 * passes through CashLedger, which books a change in a record's cash amount as a movement. The
 * movement's id joins the kind, the source id, and the old and new amounts in minor units, with a
 * counter suffix when the same change recurs. CashRepository reads balances and movements from
 * that ledger and records manual adjustments, debt collections and archiving. Journals left in
 * storage are replayed when a store is reopened, and their movements must not be booked twice.
 */
#include "app/Clock.h"
#include "app/JsonText.h"
#include "features/cash/services/CashLedger.h"
#include "features/cash/services/CashRepository.h"
#include "store/LocalStore.h"
#include "store/StoreTransaction.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"
#include "wiring/BusinessContext.h"

#include <QJsonObject>
#include <QtTest>

namespace {

// Sales default to cash and a created_at of 1000; only CASH sales reach the ledger in these tests.
QJsonObject sale(const QString& id, double net, const QString& method = QStringLiteral("CASH"), qint64 at = 1000)
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("net_amount"), net },
        { QStringLiteral("payment_method"), method }, { QStringLiteral("created_at"), at } };
}

// payment_method is left out unless given. An expense without one is booked as cash, while a CARD
// expense is not.
QJsonObject expense(const QString& id, double amount, const QJsonValue& method = QJsonValue::Undefined)
{
    QJsonObject out { { QStringLiteral("id"), id }, { QStringLiteral("amount"), amount },
        { QStringLiteral("created_at"), 2000 } };
    if (!method.isUndefined())
        out.insert(QStringLiteral("payment_method"), method);
    return out;
}

QStringList ids(const QJsonArray& movements)
{
    QStringList out;
    for (const QJsonValue& value : movements)
        out.append(value.toObject().value(QStringLiteral("id")).toString());
    return out;
}

QJsonObject last(const QJsonArray& movements)
{
    return movements.last().toObject();
}

// One data directory with the ledger wired into its store.
struct Shop
{
    // Members initialise in declaration order. The directory must exist before the context opens
    // its store there, and the references and the repository are taken from the context once it is
    // built.
    TestDataDir dir;
    BusinessContext context { dir.path() };
    LocalStore& store = context.store();
    CashLedger& ledger = context.cashLedger();
    CashRepository cash { ledger, store };
};

} // namespace

class TestCashLedger : public QObject
{
    Q_OBJECT

private slots:
    // A fixed clock gives every new movement a created_at of 50000, the value the hand-made
    // journal entry below also carries.
    void init() { Clock::setFixed(50000); }
    void cleanup() { Clock::reset(); }

    void legacyLedgerIsBuiltFromExistingRecords()
    {
        Shop shop;
        auto& raw = shop.store.storage();
        raw.setItem(WebKeys::sales,
            jsonText(QJsonArray { sale(QStringLiteral("s1"), 100, QStringLiteral("CASH"), 111),
                sale(QStringLiteral("s2"), 50, QStringLiteral("CARD")),
                sale(QStringLiteral("s3"), 70, QStringLiteral("DEBT")) }));
        raw.setItem(WebKeys::expenses,
            jsonText(QJsonArray {
                expense(QStringLiteral("e1"), 25.5), expense(QStringLiteral("e2"), 10, QStringLiteral("CARD")) }));
        raw.setItem(WebKeys::debtReceipts,
            jsonText(QJsonArray { QJsonObject { { QStringLiteral("id"), QStringLiteral("r1") },
                { QStringLiteral("amount"), 30 }, { QStringLiteral("created_at"), 333 } } }));
        // With no ledger stored yet, readWebCash builds one from the existing records, marked
        // legacy and keeping each record's created_at. The card and debt sales and the card
        // expense give no movement, and 25.5 of expense becomes -2550 minor units.
        const QJsonArray ledger = shop.ledger.readWebCash();
        QCOMPARE(ids(ledger),
            (QStringList { QStringLiteral("sale:s1:0:10000"), QStringLiteral("expense:e1:0:-2550"),
                QStringLiteral("debt:r1:0:3000") }));
        QCOMPARE(ledger.at(0).toObject().value(QStringLiteral("created_at")).toInteger(), 111);
        QCOMPARE(ledger.at(0).toObject().value(QStringLiteral("reason")).toString(), QStringLiteral("legacy"));
        QCOMPARE(shop.cash.getBalance(), 100 - 25.5 + 30);
    }

    void collectionChangesBecomeMovements()
    {
        Shop shop;
        shop.store.webSave(WebKeys::sales,
            { sale(QStringLiteral("s1"), 100), sale(QStringLiteral("s2"), 80, QStringLiteral("CARD")) });
        // Only the cash sale is booked; the card sale has no cash effect.
        QCOMPARE(ids(shop.ledger.readWebCash()), QStringList { QStringLiteral("sale:s1:0:10000") });

        // A refund lowers the cash sale to 60; the card sale becomes cash.
        shop.store.webSave(WebKeys::sales, { sale(QStringLiteral("s1"), 60), sale(QStringLiteral("s2"), 80) });
        QJsonArray ledger = shop.ledger.readWebCash();
        // s1 falling from 100 to 60 is booked as the difference, -4000, and each id carries the
        // old and new amounts. s2 turning into a cash sale counts as a change from 0.
        QCOMPARE(ids(ledger).mid(1),
            (QStringList { QStringLiteral("sale:s1:10000:6000"), QStringLiteral("sale:s2:0:8000") }));
        QCOMPARE(ledger.at(1).toObject().value(QStringLiteral("amount_minor")).toInteger(), -4000);
        QCOMPARE(ledger.at(1).toObject().value(QStringLiteral("reason")).toString(), QStringLiteral("update"));
        QCOMPARE(ledger.at(2).toObject().value(QStringLiteral("reason")).toString(), QStringLiteral("update"));
        QCOMPARE(ledger.at(1).toObject().value(QStringLiteral("source_id")).toString(), QStringLiteral("s1"));

        // Saving unchanged records nothing.
        shop.store.webSave(WebKeys::sales, { sale(QStringLiteral("s1"), 60), sale(QStringLiteral("s2"), 80) });
        QCOMPARE(shop.ledger.readWebCash().size(), 3);

        shop.store.webSave(WebKeys::expenses, { expense(QStringLiteral("e1"), 25.5) });
        shop.store.webSave(WebKeys::expenses, {});
        // Removing the expense reverses it: the id runs from -2550 to 0, the amount is +2550, and
        // the balance returns to the 60 + 80 of the sales.
        const QJsonObject reversal = last(shop.ledger.readWebCash());
        QCOMPARE(reversal.value(QStringLiteral("id")).toString(), QStringLiteral("expense:e1:-2550:0"));
        QCOMPARE(reversal.value(QStringLiteral("amount_minor")).toInteger(), 2550);
        QCOMPARE(reversal.value(QStringLiteral("reason")).toString(), QStringLiteral("delete"));
        QCOMPARE(shop.cash.getBalance(), 140.0);
    }

    void unusableAmountChangesNothing()
    {
        Shop shop;
        shop.store.webSave(WebKeys::sales, { sale(QStringLiteral("s1"), 10) });
        QJsonObject broken = sale(QStringLiteral("s2"), 0);
        broken.insert(QStringLiteral("net_amount"), QStringLiteral("abc"));
        // The unreadable amount fails the whole save before anything is written. Storage still
        // holds only s1, and the ledger still holds its one movement.
        const auto failure = failureOf([&] {
            shop.store.webSave(WebKeys::sales, { sale(QStringLiteral("s1"), 10), broken });
        });
        QCOMPARE(failureCode(failure), QStringLiteral("cash.invalid"));
        QCOMPARE(shop.store.webLoad(WebKeys::sales).size(), 1);
        QCOMPARE(
            *shop.store.storage().getItem(WebKeys::sales), jsonText(QJsonArray { sale(QStringLiteral("s1"), 10) }));
        QCOMPARE(shop.ledger.readWebCash().size(), 1);
    }

    // A journal an older version left behind is completed when the store opens, once.
    void interruptedWriteIsCompletedExactlyOnce()
    {
        Shop shop;
        shop.store.webSave(WebKeys::sales, { sale(QStringLiteral("s1"), 10) });
        // As a crash right after the journal was written would leave it.
        const QJsonArray newSales { sale(QStringLiteral("s2"), 5), sale(QStringLiteral("s1"), 10) };
        const QJsonObject move { { QStringLiteral("id"), QStringLiteral("sale:s2:0:500") },
            { QStringLiteral("kind"), QStringLiteral("sale") }, { QStringLiteral("source_id"), QStringLiteral("s2") },
            { QStringLiteral("amount_minor"), 500 }, { QStringLiteral("reason"), QStringLiteral("insert") },
            { QStringLiteral("created_at"), 50000 } };
        // A journal pairs the collection key and its new text with the movements to book, so
        // replaying it writes both.
        const QJsonObject journal { { QStringLiteral("key"), WebKeys::sales },
            { QStringLiteral("value"), jsonText(newSales) }, { QStringLiteral("entries"), QJsonArray { move } } };
        shop.store.storage().setItem(WebKeys::cashJournal, jsonText(journal));
        // Each run reopens the directory. Opening replays the journal: it writes the sales, books
        // the movement and removes the journal, giving 10 + 5 = 15. The second run replants the
        // same journal, but its movement id is already in the ledger, so the size stays 2.
        for (int run = 0; run < 2; ++run) {
            BusinessContext reopened(shop.dir.path());
            CashRepository cash(reopened.cashLedger(), reopened.store());
            QCOMPARE(cash.getBalance(), 15.0);
            QVERIFY(!reopened.store().storage().getItem(WebKeys::cashJournal).has_value());
            QCOMPARE(*reopened.store().storage().getItem(WebKeys::sales), jsonText(newSales));
            QCOMPARE(reopened.cashLedger().readWebCash().size(), 2);
            // As if the replay had stopped after writing the ledger: running it again adds nothing.
            reopened.store().storage().setItem(WebKeys::cashJournal, jsonText(journal));
        }
    }

    // The same transition made again later is a new movement, through whole saves and single records.
    void repeatedChangeIsBookedAgain()
    {
        Shop shop;
        const QJsonArray oneSale { sale(QStringLiteral("s1"), 100) };
        shop.store.webSave(WebKeys::sales, oneSale);
        shop.store.webSave(WebKeys::sales, {});
        shop.store.webSave(WebKeys::sales, oneSale);
        // The third booking of the same 0 to 10000 change gets the suffix :2, so its id stays
        // unique, and the balance nets to 100.
        QCOMPARE(ids(shop.ledger.readWebCash()),
            (QStringList { QStringLiteral("sale:s1:0:10000"), QStringLiteral("sale:s1:10000:0"),
                QStringLiteral("sale:s1:0:10000:2") }));
        QCOMPARE(shop.cash.getBalance(), 100.0);

        // Single-record changes inside a transaction are counted the same way: the second removal
        // of s1 takes :2 and its third insertion takes :3.
        shop.store.transaction([&](StoreTransaction& transaction) {
            transaction.remove(WebKeys::sales, *transaction.find(WebKeys::sales, QStringLiteral("s1")));
        });
        shop.store.transaction([&](StoreTransaction& transaction) {
            transaction.insertFront(WebKeys::sales, oneSale.first().toObject());
        });
        QCOMPARE(ids(shop.ledger.readWebCash()).mid(3),
            (QStringList { QStringLiteral("sale:s1:10000:0:2"), QStringLiteral("sale:s1:0:10000:3") }));
        QCOMPARE(shop.cash.getBalance(), 100.0);
    }

    void recentMovementsAreTheNewestFirst()
    {
        Shop shop;
        shop.cash.adjust(QStringLiteral("opening"), 100, QString());
        shop.store.webSave(WebKeys::sales, { sale(QStringLiteral("s1"), 40) });
        shop.cash.adjust(QStringLiteral("withdraw"), 15, QStringLiteral("Fournisseur Zahra"));
        // Recent movements come newest first: the withdrawal of -1500 comes before the sale. With
        // fewer than 10 movements getMovements gives the same list, so it is newest first too, and
        // 100 + 40 - 15 = 125.
        const QJsonArray recent = shop.cash.getRecentMovements(2);
        QCOMPARE(recent.size(), 2);
        QCOMPARE(recent.at(0).toObject().value(QStringLiteral("amount_minor")).toInteger(), -1500);
        QCOMPARE(recent.at(1).toObject().value(QStringLiteral("id")).toString(), QStringLiteral("sale:s1:0:4000"));
        QCOMPARE(shop.cash.getRecentMovements(10), shop.cash.getMovements());
        QCOMPARE(shop.cash.getBalance(), 125.0);
    }

    void manualMovements()
    {
        Shop shop;
        shop.cash.adjust(QStringLiteral("opening"), 0, QString());
        QVERIFY(!shop.cash.hasOpening()); // an opening of 0 records nothing
        shop.cash.adjust(QStringLiteral("opening"), 500, QString());
        // Only the first non-zero opening counts; the opening of 900 changes nothing.
        shop.cash.adjust(QStringLiteral("opening"), 900, QString());
        QCOMPARE(shop.cash.getBalance(), 500.0);
        shop.cash.adjust(QStringLiteral("add"), 20.25, QStringLiteral("  fond  "));
        shop.cash.adjust(QStringLiteral("withdraw"), 0.25, QString());
        QCOMPARE(shop.cash.getBalance(), 520.0);
        // Index 1 is the add, because the withdrawal made after it is the newest.
        const QJsonObject add = shop.cash.getMovements().at(1).toObject();
        QVERIFY(add.value(QStringLiteral("id")).toString().startsWith(QStringLiteral("manual:")));
        QCOMPARE(add.value(QStringLiteral("reason")).toString(), QStringLiteral("fond"));
        // correct books the difference to the target. At 520 there is no difference and nothing is
        // added; a target of 0 books -52000 as the newest movement.
        shop.cash.adjust(QStringLiteral("correct"), 520, QString());
        QCOMPARE(shop.cash.getMovements().size(), 3);
        shop.cash.adjust(QStringLiteral("correct"), 0, QString());
        QCOMPARE(shop.cash.getBalance(), 0.0);
        QCOMPARE(shop.cash.getMovements().at(0).toObject().value(QStringLiteral("amount_minor")).toInteger(), -52000);
    }

    // Zero, negative, NaN and oversized amounts are refused, as is a kind such as sale that is not
    // a manual one.
    void adjustValidation_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("amount");
        QTest::newRow("add zero") << QStringLiteral("add") << 0.0;
        QTest::newRow("withdraw zero") << QStringLiteral("withdraw") << 0.0;
        QTest::newRow("add negative") << QStringLiteral("add") << -5.0;
        QTest::newRow("opening negative") << QStringLiteral("opening") << -1.0;
        QTest::newRow("nan") << QStringLiteral("correct") << qQNaN();
        QTest::newRow("too large") << QStringLiteral("add") << 1e15;
        QTest::newRow("unknown kind") << QStringLiteral("sale") << 5.0;
    }

    void adjustValidation()
    {
        QFETCH(QString, kind);
        QFETCH(double, amount);
        Shop shop;
        QCOMPARE(
            failureKey(failureOf([&] { shop.cash.adjust(kind, amount, QString()); })), QStringLiteral("cash.invalid"));
        QCOMPARE(shop.cash.getMovements().size(), 0);
    }

    void debtCollectionAddsAReceipt()
    {
        Shop shop;
        shop.store.webSave(WebKeys::customers,
            { QJsonObject { { QStringLiteral("id"), QStringLiteral("c1") },
                { QStringLiteral("name"), QStringLiteral("Amine") } } });
        // The collected amount is rounded to cents, 30.005 giving 30.01, and the balance rises by
        // that rounded amount.
        QCOMPARE(shop.cash.recordDebtCollection(QStringLiteral("c1"), 30.005), 30.01);
        // The collection writes a debt receipt for the customer, which the ledger books as kind
        // debt; a zero amount is refused.
        const QJsonArray receipts = shop.store.webLoad(WebKeys::debtReceipts);
        QCOMPARE(receipts.size(), 1);
        QCOMPARE(receipts.at(0).toObject().value(QStringLiteral("customer_id")).toString(), QStringLiteral("c1"));
        QCOMPARE(last(shop.ledger.readWebCash()).value(QStringLiteral("kind")).toString(), QStringLiteral("debt"));
        QCOMPARE(shop.cash.getBalance(), 30.01);
        QCOMPARE(failureKey(failureOf([&] { shop.cash.recordDebtCollection(QStringLiteral("c1"), 0); })),
            QStringLiteral("cash.invalid"));
    }

    void archivingKeepsTheBalance()
    {
        Shop shop;
        // The opening of 10 and an add of 5 happen at 100, a withdrawal of 5 at 200, and an add of
        // 7 at 300.
        Clock::setFixed(100);
        shop.cash.adjust(QStringLiteral("opening"), 10, QString());
        shop.cash.adjust(QStringLiteral("add"), 5, QString());
        Clock::setFixed(200);
        shop.cash.adjust(QStringLiteral("withdraw"), 5, QString());
        Clock::setFixed(300);
        shop.cash.adjust(QStringLiteral("add"), 7, QString());

        // The add and withdraw sum to 0: removed, no line; the opening stays.
        QCOMPARE(shop.cash.purgeMovementsPeriod(0, 250).value(QStringLiteral("movements")).toInt(), 2);
        QCOMPARE(shop.cash.getMovements().size(), 2);
        QCOMPARE(shop.cash.getBalance(), 17.0);

        // Purging up to 400 removes the add of 7 and folds it into an archive line dated 399, one
        // before the end, so the balance is kept.
        QCOMPARE(shop.cash.purgeMovementsPeriod(0, 400).value(QStringLiteral("movements")).toInt(), 1);
        QCOMPARE(last(shop.ledger.readWebCash()).value(QStringLiteral("id")).toString(), QStringLiteral("archive:0"));
        QCOMPARE(last(shop.ledger.readWebCash()).value(QStringLiteral("created_at")).toInteger(), 399);
        // Again: the archive line is folded into a new one with the same id.
        QCOMPARE(shop.cash.purgeMovementsPeriod(0, 400).value(QStringLiteral("movements")).toInt(), 1);
        QCOMPARE(
            ids(shop.ledger.readWebCash()), (QStringList { QStringLiteral("opening"), QStringLiteral("archive:0") }));
        QCOMPARE(shop.cash.getBalance(), 17.0);
        // The opening is dated 100, so the balance as of 99 is 0; the archive line at 399 carries
        // the 7, making 17 from then on.
        QCOMPARE(shop.cash.getBalanceAsOf(99), 0.0);
        QCOMPARE(shop.cash.getBalanceAsOf(100), 10.0);
        QCOMPARE(shop.cash.getBalanceAsOf(399), 17.0);
    }

    void purgeOfReversalsKeepsTheBalance()
    {
        Shop shop;
        shop.store.webSave(WebKeys::sales, { sale(QStringLiteral("s1"), 40), sale(QStringLiteral("s2"), 60) });
        shop.store.webSave(WebKeys::sales, { sale(QStringLiteral("s2"), 60) });
        QCOMPARE(shop.cash.getBalance(), 60.0);
        // Dropping the s1 entries removes its reversal but leaves its first booking, so the
        // balance rises from 60 to 100.
        shop.ledger.purgeWebCashEntries(QStringLiteral("sale"), { QStringLiteral("s1") });
        QCOMPARE(shop.cash.getBalance(), 100.0);
        QCOMPARE(ids(shop.ledger.readWebCash()),
            (QStringList { QStringLiteral("sale:s1:0:4000"), QStringLiteral("sale:s2:0:6000") }));
    }

    void batchesPassThroughTheLedger()
    {
        Shop shop;
        // A batch saves several collections at once and still passes sales through the ledger; the
        // empty saleItems collection books nothing.
        shop.store.webSaveBatch(
            { { WebKeys::sales, { sale(QStringLiteral("s1"), 12.5) } }, { WebKeys::saleItems, {} } });
        QCOMPARE(shop.cash.getBalance(), 12.5);
        // A replayed batch journal records nothing twice.
        shop.store.storage().setItem(WebKeys::storageBatchJournal,
            jsonText(QJsonArray { QJsonArray { WebKeys::sales, QJsonArray { sale(QStringLiteral("s1"), 12.5) } } }));
        // Dropping the cache and opening a second store on the same database makes the next load
        // read storage, where the planted batch journal is replayed. The sale's movement already
        // exists, so the balance stays 1250 minor units.
        shop.store.invalidateWebCache();
        {
            LocalStore reopened(shop.dir.databasePath());
            CashLedger ledger(reopened);
            // The ledger is wired by hand here. It is detached before the block ends because
            // ledger, declared after the store, is destroyed first.
            reopened.setCashSourceObserver(&ledger);
            reopened.webLoad(WebKeys::sales);
            QCOMPARE(CashLedger::cashBalance(ledger.readWebCash()), 1250);
            reopened.setCashSourceObserver(nullptr);
        }
    }
};

QTEST_GUILESS_MAIN(TestCashLedger)
#include "tst_cash_ledger.moc"
