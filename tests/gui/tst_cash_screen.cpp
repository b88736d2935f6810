/*
 * Drives the cash screen through the app's navigation in a test window and checks its ledger rows,
 * balance, breakdown and details dialog against what is typed or seeded into the local store.
 * CashFixture builds a fresh environment, reads French and registers the cash screens, and open()
 * pushes "/cash" and then waits for a loaded signal so every check reads a finished reload.
 * Confirmations are answered through DialogHost, whose next answer a test queues before clicking.
 * Seeded records are written under the local data lock and waited on before the screen opens, and
 * cleanup clears the queued answer and resets Clock after each test.
 */
#include "app/Clock.h"
#include "app/CurrencyFormat.h"
#include "app/DataLock.h"
#include "app/DateFormat.h"
#include "app/Translator.h"
#include "features/cash/ui/CashScreen.h"
#include "features/cash/ui/CashScreens.h"
#include "features/cash/ui/MovementDetailsDialog.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/kit/AmountText.h"
#include "shell/kit/Button.h"
#include "shell/kit/CashMovementRow.h"
#include "shell/kit/ChoiceButtons.h"
#include "shell/kit/Input.h"
#include "shell/kit/Modal.h"
#include "shell/kit/ThemedLabel.h"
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

// Looks the key up in French explicitly rather than through the current language, so expected
// texts match what the fixture's French setting shows.
QString fr(const char* key)
{
    return Translator::translate(Language::French, QString::fromLatin1(key));
}

// The cash screen opened through the navigation on a fresh shop.
struct CashFixture
{
    CashFixture()
    {
        // Expected texts are French translations, so the language is set before any screen is
        // built.
        setTranslationLanguage(QStringLiteral("fr"));
        // Forced to left-to-right so a direction set elsewhere in the process cannot carry into
        // these layouts.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        // Drops an answer left queued by an earlier test, so the first confirmation here is not
        // answered by it.
        DialogHost::clearNextAnswer();
        // open() relies on these registrations to find a screen for "/cash".
        registerCashScreens(env.context());
    }

    void seed(const QString& key, const QJsonArray& records)
    {
        LocalStore& store = env.business().store();
        // The store is captured by reference and key and records by value; waitForFinished blocks
        // until the save has run under the lock, so the records are stored before the screen is
        // opened.
        withLocalDataLock([&store, key, records] { store.webSave(key, records); }).waitForFinished();
    }

    CashScreen* open()
    {
        env.frame().navigation()->router().push(QStringLiteral("/cash"));
        // qobject_cast gives null when the current screen is not a CashScreen; then no reload is
        // attempted and null is returned for the test to check.
        screen = qobject_cast<CashScreen*>(env.frame().navigation()->currentScreen());
        if (screen)
            reloaded();
        return screen;
    }

    // Reloads and waits for the result, so the checks see the stored ledger.
    bool reloaded()
    {
        // The spy is attached before reload() is called; wait gives false if no loaded signal
        // arrives within 5000 ms.
        QSignalSpy spy(screen, &CashScreen::loaded);
        screen->reload();
        return spy.wait(5000);
    }

    void type(Input* input, const QString& text)
    {
        // keyClicks appends, so the old text is cleared first; an empty string just leaves the
        // field empty.
        input->lineEdit()->clear();
        QTest::keyClicks(input->lineEdit(), text);
    }

    // Clicks and waits for the reload that a successful save starts.
    bool clickAndWaitReload(Button* button)
    {
        // The spy is attached before the click; the result is false when no loaded signal follows
        // within 5000 ms.
        QSignalSpy spy(screen, &CashScreen::loaded);
        QTest::mouseClick(button, Qt::LeftButton);
        return spy.wait(5000);
    }

    QString shownNotice()
    {
        // Builds "title|message" from the visible modal, for example "A|B"; a hidden modal gives
        // an empty string and a missing label contributes empty text on its side of the bar.
        Modal* modal = env.frame().dialogs()->modal();
        if (!modal->isVisible())
            return {};
        auto* title = modal->findChild<QLabel*>(QStringLiteral("dialogTitle"));
        auto* message = modal->findChild<QLabel*>(QStringLiteral("dialogMessage"));
        return (title ? title->text() : QString()) + u'|' + (message ? message->text() : QString());
    }

    void dismissNotice()
    {
        // Does nothing when the modal has no dialogOk button.
        if (auto* ok = env.frame().dialogs()->modal()->findChild<Button*>(QStringLiteral("dialogOk")))
            QTest::mouseClick(ok, Qt::LeftButton);
    }

    ScreenTestEnvironment env;
    // Set by open(); stays null until then, or when navigation did not land on a CashScreen.
    CashScreen* screen = nullptr;
};

// A CASH sale with the given id and net amount; profit and creation time are the same for every
// sale built here.
QJsonObject cashSale(const QString& id, double net)
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("payment_method"), QStringLiteral("CASH") },
        { QStringLiteral("net_amount"), net }, { QStringLiteral("gross_profit"), 7.5 },
        { QStringLiteral("created_at"), 1700000000000.0 } };
}

} // namespace

class TestCashScreen : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function, so an unused queued answer or a changed clock does not reach
    // the next test.
    void cleanup()
    {
        DialogHost::clearNextAnswer();
        Clock::reset();
    }

    // The rows expect a comma to act as the decimal point and reading to stop at the first
    // character that cannot continue the number: "1,5,7" gives 1.5 and "30.25.1" gives 30.25,
    // while input with no digit gives no value.
    void amountTextReadsLeadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("comma as point") << QStringLiteral("12,5") << true << 12.5;
        QTest::newRow("only first comma") << QStringLiteral("1,5,7") << true << 1.5;
        QTest::newRow("trailing garbage") << QStringLiteral("30.25.1") << true << 30.25;
        QTest::newRow("leading point") << QStringLiteral(".5") << true << 0.5;
        QTest::newRow("trailing point") << QStringLiteral("7.") << true << 7.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("no digits") << QStringLiteral(",") << false << 0.0;
    }

    void amountTextReadsLeadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        // The value is compared only when one is expected, since an empty optional has none to
        // read.
        const std::optional<double> read = amountFromText(text);
        QCOMPARE(read.has_value(), valid);
        if (valid)
            QCOMPARE(*read, value);
    }

    void openingCardStaysUntilAnOpeningIsRecorded()
    {
        CashFixture f;
        CashScreen* screen = f.open();
        QVERIFY(screen);
        QVERIFY(screen->isOpeningOffered());
        QVERIFY(screen->showsEmptyLog());

        // An opening of 0 records nothing, so the card is still offered.
        f.type(screen->openingAmountInput(), QStringLiteral("0"));
        // Queues a yes for the confirmation the save asks for.
        DialogHost::setNextAnswer(true);
        QVERIFY(f.clickAndWaitReload(screen->openingSaveButton()));
        // The notice shown after the save is closed before the next inputs are used.
        f.dismissNotice();
        QVERIFY(screen->isOpeningOffered());
        QVERIFY(screen->rows().isEmpty());

        // Letters never reach the field.
        f.type(screen->openingAmountInput(), QStringLiteral("1a5x00"));
        QCOMPARE(screen->openingAmountInput()->text(), QStringLiteral("1500"));
        DialogHost::setNextAnswer(true);
        QVERIFY(f.clickAndWaitReload(screen->openingSaveButton()));
        // Compared as "title|message", the format shownNotice builds.
        QCOMPARE(f.shownNotice(), fr("cash.opening") + u'|' + fr("cash.openingSaved"));
        f.dismissNotice();
        QVERIFY(!screen->isOpeningOffered());
        // A recorded opening empties the field.
        QVERIFY(screen->openingAmountInput()->text().isEmpty());
        QCOMPARE(screen->balanceText(), formatCurrency(1500));
        // Breakdown entries are "kind|amount" strings, with the opening expected first.
        QCOMPARE(screen->breakdownTexts().first(), fr("cash.kindOpening") + u'|' + formatCurrency(1500));

        // The screen built again (as when it is shown anew) still knows.
        f.env.frame().navigation()->router().back();
        // open() replaces f.screen, so the checks use it instead of the local pointer to the
        // earlier instance.
        QVERIFY(f.open());
        QVERIFY(!f.screen->isOpeningOffered());
    }

    void declinedOpeningRecordsNothing()
    {
        CashFixture f;
        CashScreen* screen = f.open();
        f.type(screen->openingAmountInput(), QStringLiteral("800"));
        // Queues a no, so the confirmation is declined.
        DialogHost::setNextAnswer(false);
        QTest::mouseClick(screen->openingSaveButton(), Qt::LeftButton);
        // The declined save is not waited on through clickAndWaitReload; an explicit reload makes
        // the rows reflect the store before they are checked.
        QVERIFY(f.reloaded());
        QVERIFY(screen->isOpeningOffered());
        QVERIFY(screen->rows().isEmpty());
    }

    // Zero, zero written with a comma, an empty field and a lone point are all expected to be
    // refused whatever the kind.
    void invalidManualAmountsAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::newRow("withdraw 0") << QStringLiteral("withdraw") << QStringLiteral("0");
        QTest::newRow("add 0,00") << QStringLiteral("add") << QStringLiteral("0,00");
        QTest::newRow("withdraw empty") << QStringLiteral("withdraw") << QString();
        QTest::newRow("correct without number") << QStringLiteral("correct") << QStringLiteral(".");
    }

    void invalidManualAmountsAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        CashFixture f;
        CashScreen* screen = f.open();
        // Picks the movement kind by its key; the next check confirms the choice was applied.
        QTest::mouseClick(screen->kindChoice()->button(kind), Qt::LeftButton);
        QCOMPARE(screen->kindChoice()->current(), kind);
        f.type(screen->amountInput(), typed);
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        // A refused amount shows this notice directly, without a reload having to run first.
        QCOMPARE(f.shownNotice(), fr("message020") + u'|' + fr("cash.invalid"));
        f.dismissNotice();
        // Reloading shows that nothing reached the store.
        QVERIFY(f.reloaded());
        QVERIFY(screen->rows().isEmpty());
        QCOMPARE(screen->amountInput()->text(), typed); // kept for correcting
    }

    void manualMovementsShowSignsReasonsAndBalance()
    {
        CashFixture f;
        CashScreen* screen = f.open();
        f.type(screen->amountInput(), QStringLiteral("200"));
        // The padded reason is expected back trimmed on the row.
        f.type(screen->reasonInput(), QStringLiteral("  fond de caisse "));
        // No kind button is clicked before this first save, and the row below shows +200, so the
        // default kind adds.
        QVERIFY(f.clickAndWaitReload(screen->saveButton()));
        QVERIFY(screen->amountInput()->text().isEmpty());
        QVERIFY(screen->reasonInput()->text().isEmpty());

        QTest::mouseClick(screen->kindChoice()->button(QStringLiteral("withdraw")), Qt::LeftButton);
        // Read as 50.5 through the comma rule.
        f.type(screen->amountInput(), QStringLiteral("50,5"));
        QVERIFY(f.clickAndWaitReload(screen->saveButton()));

        // A correction sets the balance: 200 - 50.50 = 149.50 before it and 100 typed, so its row
        // records 100 - 149.50 = -49.50.
        QTest::mouseClick(screen->kindChoice()->button(QStringLiteral("correct")), Qt::LeftButton);
        f.type(screen->amountInput(), QStringLiteral("100"));
        QVERIFY(f.clickAndWaitReload(screen->saveButton()));

        QCOMPARE(screen->balanceText(), formatCurrency(100));
        const QList<CashMovementRow*> rows = screen->rows();
        QCOMPARE(rows.size(), 3);
        // Newest first: the correction took 49.50 out, the withdraw 50.50, the add brought 200.
        QCOMPARE(rows.at(0)->amountText(), formatSignedCurrency(-49.5));
        QCOMPARE(rows.at(1)->amountText(), formatSignedCurrency(-50.5));
        QCOMPARE(rows.at(2)->amountText(), formatSignedCurrency(200));
        QVERIFY(rows.at(0)->isNegative());
        QVERIFY(!rows.at(2)->isNegative());
        auto* amount = rows.at(1)->findChild<ThemedLabel*>(QStringLiteral("cashMovementAmount"));
        // Compares the color member the label uses against Theme's danger member.
        QCOMPARE(amount->colorName(), &Theme::Colors::danger);
        auto* reason = rows.at(2)->findChild<ThemedLabel*>(QStringLiteral("cashMovementReason"));
        QVERIFY(reason);
        QCOMPARE(reason->text(), QStringLiteral("fond de caisse"));
        // Manual movements have no view button, unlike the sale movements in the next test.
        QVERIFY(!rows.at(2)->viewButton());
        // The manual kinds sum to 200 - 50.50 - 49.50 = 100.
        QCOMPARE(screen->breakdownTexts().last(), fr("cash.kindManual") + u'|' + formatCurrency(100));
    }

    void saleMovementDetailsShowTheInvoiceOrItsAbsence()
    {
        CashFixture f;
        f.seed(
            WebKeys::sales, { cashSale(QStringLiteral("kept-sale"), 90), cashSale(QStringLiteral("gone-sale"), 40) });
        // The item's product id matches no product, so the details show the deleted-product text;
        // 3 at 30 makes the 90 sale.
        f.seed(WebKeys::saleItems,
            { QJsonObject { { QStringLiteral("id"), QStringLiteral("i1") },
                { QStringLiteral("sale_id"), QStringLiteral("kept-sale") },
                { QStringLiteral("product_id"), QStringLiteral("no-such-product") }, { QStringLiteral("quantity"), 3 },
                { QStringLiteral("selling_price"), 30 }, { QStringLiteral("total_item_profit"), 12 } } });
        // The return id appends the timestamp to the sale id, keeping it distinct per sale and
        // time.
        const auto returned = [](const char* saleId, double quantity, qint64 at) {
            return QJsonObject { { QStringLiteral("id"), QString::fromLatin1(saleId) + QString::number(at) },
                { QStringLiteral("sale_id"), QString::fromLatin1(saleId) },
                { QStringLiteral("product_id"), QStringLiteral("no-such-product") },
                { QStringLiteral("quantity"), quantity }, { QStringLiteral("return_type"), QStringLiteral("STOCK") },
                { QStringLiteral("created_at"), at } };
        };
        // One fixed local time, reused for both returns and for the expected detail texts.
        const qint64 returnedAt = QDateTime(QDate(2026, 3, 14), QTime(10, 0)).toMSecsSinceEpoch();
        f.seed(WebKeys::returns, { returned("kept-sale", 1, returnedAt), returned("gone-sale", 7, returnedAt) });
        // Deleting the second sale leaves its movements in the log.
        f.seed(WebKeys::sales, { cashSale(QStringLiteral("kept-sale"), 90) });
        CashScreen* screen = f.open();
        QCOMPARE(screen->balanceText(), formatCurrency(90));
        QCOMPARE(screen->breakdownTexts().at(1), fr("cash.kindSale") + u'|' + formatCurrency(90));

        // Finds the row whose movement comes from the given sale and returns its view button; null
        // when no row matches or that row has none.
        const auto viewOf = [screen](const QString& saleId) -> Button* {
            for (CashMovementRow* row : screen->rows()) {
                if (row->movement().value(QStringLiteral("source_id")).toString() == saleId)
                    return row->viewButton();
            }
            return nullptr;
        };
        MovementDetailsDialog* details = screen->detailsDialog();

        QVERIFY(viewOf(QStringLiteral("kept-sale")));
        // The spy is attached before the click and stays on the same dialog, so the second wait
        // below counts the next loaded signal.
        QSignalSpy loaded(details, &MovementDetailsDialog::loaded);
        QTest::mouseClick(viewOf(QStringLiteral("kept-sale")), Qt::LeftButton);
        QVERIFY(loaded.wait(5000));
        QVERIFY(details->isVisible());
        const QStringList shown = details->shownTexts();
        // The quantity 3 from the sale item appears after the multiplication sign.
        QVERIFY(shown.contains(fr("cash.deletedProduct") + QStringLiteral(" \u00D73")));
        QVERIFY(shown.contains(fr("cash.lineSale") + QStringLiteral(" : ") + formatCurrency(90)));
        // The 12 comes from the item's total_item_profit, not the sale's gross_profit.
        QVERIFY(shown.contains(fr("cash.lineProfit") + QStringLiteral(" : ") + formatCurrency(12)));
        QVERIFY(shown.contains(fr("cash.invoiceTotal") + QStringLiteral(" : ") + formatCurrency(90)));
        // The line's own return is listed under it; another invoice's is not.
        const auto returnLine = [](const char* quantity, qint64 at) {
            return Translator::translate(Language::French, QStringLiteral("cash.returnDetail"),
                { { QStringLiteral("quantity"), QString::fromLatin1(quantity) },
                    { QStringLiteral("date"), formatDate(at) } });
        };
        // QVERIFY2 prints every shown text on failure.
        QVERIFY2(shown.contains(returnLine("1", returnedAt)), qPrintable(shown.join(u'\n')));
        // The gone-sale return of 7 must not be listed on this invoice.
        QVERIFY(!shown.contains(returnLine("7", returnedAt)));
        QVERIFY(!shown.contains(fr("cash.invoiceUnavailable")));
        // Closed before the same dialog is used for the second sale.
        details->close();

        QVERIFY(viewOf(QStringLiteral("gone-sale")));
        QTest::mouseClick(viewOf(QStringLiteral("gone-sale")), Qt::LeftButton);
        QVERIFY(loaded.wait(5000));
        QVERIFY(details->shownTexts().contains(fr("cash.invoiceUnavailable")));
        // Viewing a sale whose record is gone leaves the balance at 90.
        QCOMPARE(screen->balanceText(), formatCurrency(90));
    }
};

QTEST_MAIN(TestCashScreen)
#include "tst_cash_screen.moc"
