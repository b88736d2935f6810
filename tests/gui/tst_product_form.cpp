/*
 * Drives ProductForm over a fresh ScreenTestEnvironment in French and checks what reaches the
 * products store. It covers how the stock field decides tracking, the order in which submit
 * refuses bad input, duplicate-barcode confirmation, group and packaging pricing, the expiry
 * editor, unit chips and layout with many customers. FormFixture builds the environment first,
 * then the form over its services, preferences and main frame, and opens the form empty. Its
 * helpers read the store back through awaitResult on a service call, submit and wait for the saved
 * signal, or read the text of whatever dialog is showing. Answers to confirmation dialogs are
 * preset with DialogHost::setNextAnswer and cleared after each test.
 */
#include "app/Translator.h"
#include "features/products/services/Expiry.h"
#include "features/products/services/PricingRules.h"
#include "features/products/services/ProductFormRules.h"
#include "features/products/services/ProductsRepository.h"
#include "features/products/ui/ExpiryEditor.h"
#include "features/products/ui/PricingEditor.h"
#include "features/products/ui/ProductForm.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "shell/MainFrame.h"
#include "shell/kit/Button.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/Input.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"
#include "support/ui/ScreenTestEnvironment.h"

#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A fresh store and an open, empty product form over the main frame.
struct FormFixture
{
    // Declared before form, so it is constructed first and form's initializer can use its
    // services, preferences and frame.
    ScreenTestEnvironment env;
    ProductForm form { env.services(), env.preferences(), &env.frame() };

    // Every fixture starts with the form already opened for a new product, so tests fill fields
    // without opening it themselves.
    FormFixture() { form.openNew(1, {}, {}); }

    QJsonArray products()
    {
        // awaitResult blocks until the service call resolves, so the array reflects everything
        // saved so far.
        return awaitResult(env.services().call([](ServiceSet& s) { return s.products->getAllProducts(); }));
    }

    QString create(const QJsonObject& input)
    {
        return awaitResult(env.services().call([input](ServiceSet& s) { return s.products->createProduct(input); }));
    }

    void fill(const QString& name, const QString& cost, const QString& price)
    {
        form.nameInput()->setText(name);
        form.costInput()->setText(cost);
        form.priceInput()->setText(price);
    }

    // Submits and waits until the form reports the product saved.
    QString submitAndWait()
    {
        QSignalSpy saved(&form, &ProductForm::saved);
        form.submit();
        // Gives up after 5 s and returns an empty id, which the callers' isEmpty checks turn into
        // a failure.
        if (!QTest::qWaitFor([&] { return saved.count() == 1; }, 5000))
            return {};
        // The first argument of the saved signal is the product id.
        return saved.at(0).at(0).toString();
    }

    QString shownMessage()
    {
        DialogHost* host = DialogHost::current();
        // Returns empty while no dialog is up, so a QTRY_COMPARE on it keeps retrying until the
        // message appears.
        if (!host || !host->isShowing())
            return {};
        // The message text is found by the object name dialogMessage inside the current modal.
        auto* message = host->modal()->findChild<QLabel*>(QStringLiteral("dialogMessage"));
        return message ? message->text() : QString();
    }
};

} // namespace

class TestProductForm : public QObject
{
    Q_OBJECT

private slots:
    // Expected texts come from t() in French, and French input such as 2,5 is typed, so the
    // language is set once for all tests.
    void initTestCase() { setTranslationLanguage(QStringLiteral("fr")); }
    // Clearing the preset answer keeps one that a test did not consume from answering the next
    // test's dialog.
    void cleanup() { DialogHost::clearNextAnswer(); }

    void stockFieldDecidesTracking_data()
    {
        QTest::addColumn<QString>("stock");
        QTest::addColumn<bool>("tracked");
        QTest::addColumn<double>("quantity");

        // An empty stock field means not tracked and stores quantity 0, while a typed 0 is tracked
        // with quantity 0, and 2,5 with a comma decimal is read as 2.5.
        QTest::newRow("empty: not tracked") << QString() << false << 0.0;
        QTest::newRow("zero is tracked") << QStringLiteral("0") << true << 0.0;
        QTest::newRow("comma decimal") << QStringLiteral("2,5") << true << 2.5;
    }

    void stockFieldDecidesTracking()
    {
        QFETCH(QString, stock);
        QFETCH(bool, tracked);
        QFETCH(double, quantity);
        FormFixture f;
        f.fill(QStringLiteral("Sucre"), QStringLiteral("80"), QStringLiteral("100"));
        f.form.stockInput()->setText(stock);
        const QString id = f.submitAndWait();
        QVERIFY(!id.isEmpty());
        // A successful save closes the form.
        QVERIFY(!f.form.isVisible());

        const QJsonObject product = f.products().at(0).toObject();
        QCOMPARE(product.value(QStringLiteral("stock_tracked")).toBool(), tracked);
        QCOMPARE(product.value(QStringLiteral("stock_quantity")).toDouble(), quantity);

        // Reopened, the field shows what was typed, so saving again keeps the tracking as it was.
        f.form.openEdit(product, {}, {});
        // The stock field is blank on reopening only for an untracked product, so resubmitting
        // cannot switch tracking on or off.
        QCOMPARE(f.form.stockInput()->text().isEmpty(), !tracked);
        f.form.nameInput()->setText(QStringLiteral("Sucre blanc"));
        // Saving the edit returns the same id, so an edit updates the product rather than adding
        // one.
        QCOMPARE(f.submitAndWait(), id);
        const QJsonObject edited = f.products().at(0).toObject();
        QCOMPARE(edited.value(QStringLiteral("name")).toString(), QStringLiteral("Sucre blanc"));
        QCOMPARE(edited.value(QStringLiteral("stock_tracked")).toBool(), tracked);
    }

    void submitChecksInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<QString>("reminder");
        QTest::addColumn<QString>("messageKey");

        const QString none;
        // Each row breaks one field, except the first, which breaks both name and cost and expects
        // the name's message; this shows that name is checked before cost.
        QTest::newRow("blank name before a zero cost")
            << QStringLiteral("  ") << QStringLiteral("0") << QStringLiteral("0") << none << none << none << none
            << QStringLiteral("message309");
        QTest::newRow("zero cost") << QStringLiteral("Lait") << QStringLiteral("0") << QStringLiteral("50") << none
                                   << none << none << none << QStringLiteral("message310");
        // An empty price counts as a zero price.
        QTest::newRow("zero price") << QStringLiteral("Lait") << QStringLiteral("40") << QString() << none << none
                                    << none << none << QStringLiteral("message311");
        QTest::newRow("unreadable stock")
            << QStringLiteral("Lait") << QStringLiteral("40") << QStringLiteral("50") << QStringLiteral("1.2.3") << none
            << none << none << QStringLiteral("message312");
        // A promotion equal to the selling price is refused.
        QTest::newRow("promotion equal to price")
            << QStringLiteral("Lait") << QStringLiteral("40") << QStringLiteral("50") << none << QStringLiteral("50")
            << none << none << QStringLiteral("product.discountInvalid");
        // 31 February does not exist, so the date is refused even though it has the right shape.
        QTest::newRow("impossible date") << QStringLiteral("Lait") << QStringLiteral("40") << QStringLiteral("50")
                                         << none << none << QStringLiteral("31/02/2025") << none
                                         << QStringLiteral("product.expiryInvalid");
        QTest::newRow("reminder above a year")
            << QStringLiteral("Lait") << QStringLiteral("40") << QStringLiteral("50") << none << none << none
            << QStringLiteral("366") << QStringLiteral("product.expiryInvalid");
    }

    void submitChecksInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, cost);
        QFETCH(QString, price);
        QFETCH(QString, stock);
        QFETCH(QString, discount);
        QFETCH(QString, expiry);
        QFETCH(QString, reminder);
        QFETCH(QString, messageKey);
        FormFixture f;
        f.fill(name, cost, price);
        f.form.stockInput()->setText(stock);
        f.form.discountInput()->setText(discount);
        f.form.expiry()->setText(expiry);
        f.form.reminderInput()->setText(reminder);
        QSignalSpy saved(&f.form, &ProductForm::saved);
        f.form.submit();

        // QTRY_COMPARE waits because the dialog may appear after submit returns.
        QTRY_COMPARE(f.shownMessage(), t(messageKey));
        QCOMPARE(saved.count(), 0);
        QVERIFY(f.form.isVisible());
        // A refused submit keeps what was typed and stores nothing.
        QCOMPARE(f.form.nameInput()->text(), name);
        QVERIFY(f.products().isEmpty());
    }

    void duplicateBarcodeAsksFirst()
    {
        FormFixture f;
        f.create({ { QStringLiteral("name"), QStringLiteral("Lait") },
            { QStringLiteral("barcode"), QStringLiteral("6130001") }, { QStringLiteral("cost_price"), 40 },
            { QStringLiteral("selling_price"), 50 } });
        f.fill(QStringLiteral("Lait écrémé"), QStringLiteral("45"), QStringLiteral("55"));
        // The surrounding spaces still match the stored barcode 6130001, so the confirmation
        // dialog is raised.
        f.form.barcodeInput()->setText(QStringLiteral(" 6130001 "));

        // Declining the duplicate-barcode question leaves the form open, no longer busy, with only
        // the first product stored.
        DialogHost::setNextAnswer(false);
        f.form.submit();
        QTRY_VERIFY(!f.form.isBusy());
        QVERIFY(f.form.isVisible());
        QCOMPARE(f.form.nameInput()->text(), QStringLiteral("Lait écrémé"));
        QCOMPARE(f.products().size(), 1);

        // Accepting it saves a second product with the same barcode.
        DialogHost::setNextAnswer(true);
        QVERIFY(!f.submitAndWait().isEmpty());
        QCOMPARE(f.products().size(), 2);
    }

    void groupSetsUnitCostAndPrice()
    {
        FormFixture f;
        PricingEditor* pricing = f.form.pricing();
        f.form.nameInput()->setText(QStringLiteral("Yaourt"));
        pricing->groupQuantity()->setText(QStringLiteral("12"));
        pricing->groupCost()->setText(QStringLiteral("600"));
        pricing->groupPrice()->setText(QStringLiteral("900"));
        // While a group is entered the unit prices come from it.
        QVERIFY(f.form.groupAutoLabel()->isVisibleTo(&f.form));
        // The unit cost field is hidden while a group is entered, since its value is derived from
        // the group.
        QVERIFY(!f.form.costInput()->isVisibleTo(&f.form));
        // Saving the group divides it by the quantity: 600 / 12 gives a unit cost of 50, and 900 /
        // 12 gives a unit price of 75.
        QTest::mouseClick(pricing->saveGroupButton(), Qt::LeftButton);
        QCOMPARE(f.form.costInput()->text(), QStringLiteral("50"));
        QCOMPARE(f.form.priceInput()->text(), QStringLiteral("75"));

        QVERIFY(!f.submitAndWait().isEmpty());
        const QJsonObject product = f.products().at(0).toObject();
        QCOMPARE(product.value(QStringLiteral("cost_price")).toDouble(), 50.0);
        QCOMPARE(product.value(QStringLiteral("selling_price")).toDouble(), 75.0);
        // The group itself is kept in pricing_rules alongside the derived unit prices.
        const PricingDocument rules = readPricing(product.value(QStringLiteral("pricing_rules")));
        QVERIFY(rules.group.has_value());
        QCOMPARE(rules.group->quantity, 12);
        QCOMPARE(rules.group->price, 900.0);
    }

    void groupWithoutPriceIsRefused()
    {
        FormFixture f;
        f.form.nameInput()->setText(QStringLiteral("Yaourt"));
        f.form.pricing()->groupQuantity()->setText(QStringLiteral("12"));
        f.form.pricing()->groupCost()->setText(QStringLiteral("600"));
        f.form.submit();
        // Submitting with a group quantity and cost but no group price is refused with
        // pricing.invalid, and nothing is stored.
        QTRY_COMPARE(f.shownMessage(), t(QStringLiteral("pricing.invalid")));
        QVERIFY(f.products().isEmpty());
    }

    void groupWithoutPriceIsNotSaved()
    {
        FormFixture f;
        PricingEditor* pricing = f.form.pricing();
        pricing->groupQuantity()->setText(QStringLiteral("12"));
        pricing->groupCost()->setText(QStringLiteral("600"));
        // Pressing save on the same incomplete group shows the same message, keeps no group in the
        // rules and leaves the cost field at its initial 0.
        QTest::mouseClick(pricing->saveGroupButton(), Qt::LeftButton);
        QTRY_COMPARE(f.shownMessage(), t(QStringLiteral("pricing.invalid")));
        QVERIFY(!pricing->rules().group);
        QCOMPARE(f.form.costInput()->text(), QStringLiteral("0"));
    }

    void packagingsStoreBaseUnits()
    {
        FormFixture f;
        PricingEditor* pricing = f.form.pricing();
        const auto addPack = [pricing](const QString& name, const QString& count, const QString& price) {
            pricing->packName()->setText(name);
            pricing->packFactor()->setText(count);
            pricing->packPrice()->setText(price);
            QTest::mouseClick(pricing->addPackButton(), Qt::LeftButton);
        };
        // Each pack's count is in units of the pack before it, so a palette of 10 cartons of 12 is
        // stored with factor 120.
        addPack(QStringLiteral("carton"), QStringLiteral("12"), QStringLiteral("500"));
        addPack(QStringLiteral("palette"), QStringLiteral("10"), QStringLiteral("4800"));
        const QList<PricingPackage> packages = pricing->rules().packages;
        QCOMPARE(packages.size(), 2);
        QCOMPARE(packages.at(0).factor, 12);
        QCOMPARE(packages.at(1).factor, 120);
        QCOMPARE(packages.at(1).name, QStringLiteral("palette"));

        // Whole cartons and loose units fill the stock field.
        QTest::keyClicks(f.form.cartonsInput()->lineEdit(), QStringLiteral("3"));
        // Three cartons of 12 plus 5 loose units fill the stock field with 3 × 12 + 5 = 41, using
        // the first package's factor.
        QTest::keyClicks(f.form.looseInput()->lineEdit(), QStringLiteral("5"));
        QCOMPARE(f.form.stockInput()->text(), QStringLiteral("41"));

        f.fill(QStringLiteral("Eau"), QStringLiteral("30"), QStringLiteral("45"));
        QVERIFY(!f.submitAndWait().isEmpty());
        const QJsonObject product = f.products().at(0).toObject();
        QCOMPARE(product.value(QStringLiteral("stock_quantity")).toDouble(), 41.0);
        // The stored rules keep the base-unit factor 120, not the typed 10.
        QCOMPARE(readPricing(product.value(QStringLiteral("pricing_rules"))).packages.at(1).factor, 120);
    }

    void invalidPricingChangeIsDropped()
    {
        FormFixture f;
        PricingEditor* pricing = f.form.pricing();
        pricing->offerQuantity()->setText(QStringLiteral("0"));
        pricing->offerPrice()->setText(QStringLiteral("100"));
        // An offer for a quantity of 0 is refused, and the rules keep no offer.
        QTest::mouseClick(pricing->addOfferButton(), Qt::LeftButton);
        QTRY_COMPARE(f.shownMessage(), t(QStringLiteral("pricing.invalid")));
        QVERIFY(pricing->rules().offers.isEmpty());
    }

    void stockFromPackages_data()
    {
        QTest::addColumn<QString>("cartons");
        QTest::addColumn<QString>("loose");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("expected"); // -1: nothing

        // The result is cartons × factor + loose: 3 × 12 + 5 = 41, and loose alone gives 7. A zero
        // factor, a non-integer count or no input at all gives no value.
        QTest::newRow("cartons and loose") << QStringLiteral("3") << QStringLiteral("5") << 12.0 << 41.0;
        QTest::newRow("loose only") << QString() << QStringLiteral("7") << 12.0 << 7.0;
        QTest::newRow("no factor") << QStringLiteral("3") << QStringLiteral("5") << 0.0 << -1.0;
        QTest::newRow("not digits") << QStringLiteral("3.5") << QString() << 12.0 << -1.0;
        QTest::newRow("nothing typed") << QString() << QString() << 12.0 << -1.0;
    }

    void stockFromPackages()
    {
        QFETCH(QString, cartons);
        QFETCH(QString, loose);
        QFETCH(double, factor);
        QFETCH(double, expected);
        const std::optional<double> stock = ::stockFromPackages(cartons, loose, factor);
        // A missing result is mapped to -1 so it can be compared with the expected column.
        QCOMPARE(stock.value_or(-1), expected);
    }

    void expiryDurationAndCalendar()
    {
        FormFixture f;
        ExpiryEditor* expiry = f.form.expiry();
        expiry->showDuration();
        expiry->startInput()->setText(QStringLiteral("15/03/2024"));
        // One year from 15/03/2024 lands on 15/03/2025.
        QTest::mouseClick(expiry->yearsButton(1), Qt::LeftButton);
        QVERIFY(expiry->applyButton()->isEnabled());
        QTest::mouseClick(expiry->applyButton(), Qt::LeftButton);
        QCOMPARE(expiry->text(), QStringLiteral("15/03/2025"));

        // 31 January plus one month stays in February.
        expiry->showDuration();
        expiry->startInput()->setText(QStringLiteral("31/01/2024"));
        QTest::mouseClick(expiry->monthsChip(), Qt::LeftButton);
        expiry->countInput()->setText(QStringLiteral("1"));
        QTest::mouseClick(expiry->applyButton(), Qt::LeftButton);
        // 2024 is a leap year, so the result is clamped to 29 February, the last day of that
        // month.
        QCOMPARE(expiry->text(), QStringLiteral("29/02/2024"));

        // Typed digits are shaped as a date; the calendar opens on its month.
        expiry->dateInput()->setText(QString());
        // Eight typed digits are shaped as dd/MM/yyyy.
        QTest::keyClicks(expiry->dateInput()->lineEdit(), QStringLiteral("10022024"));
        QCOMPARE(expiry->text(), QStringLiteral("10/02/2024"));
        expiry->showCalendar();
        QCOMPARE(expiry->shownMonth(), QDate(2024, 2, 1));
        // February 2024 has a button for day 29 but none for day 30.
        QVERIFY(expiry->dayButton(29));
        QVERIFY(!expiry->dayButton(30));
        QTest::mouseClick(expiry->dayButton(29), Qt::LeftButton);
        QCOMPARE(expiry->text(), QStringLiteral("29/02/2024"));

        expiry->showDuration();
        expiry->countInput()->setText(QString());
        // With no count entered, the duration cannot be applied.
        QVERIFY(!expiry->applyButton()->isEnabled());
    }

    void unitChipsFollowTheField()
    {
        FormFixture f;
        // A new product starts on the piece unit with the weight hint hidden.
        QVERIFY(f.form.unitChip(QStringLiteral("piece"))->isChecked());
        QVERIFY(!f.form.weightHint()->isVisibleTo(&f.form));
        // Clicking the kg chip writes kg into the unit field, shows the weight hint and unchecks
        // piece.
        QTest::mouseClick(f.form.unitChip(QStringLiteral("kg")), Qt::LeftButton);
        QCOMPARE(f.form.unitInput()->text(), QStringLiteral("kg"));
        QVERIFY(f.form.weightHint()->isVisibleTo(&f.form));
        QVERIFY(!f.form.unitChip(QStringLiteral("piece"))->isChecked());

        f.fill(QStringLiteral("Fromage"), QStringLiteral("900"), QStringLiteral("1200"));
        f.form.saleUnitName()->setText(QStringLiteral("meule"));
        // The sale-unit factor also accepts a comma decimal and is stored as 2.5.
        f.form.saleUnitFactor()->setText(QStringLiteral("2,5"));
        QVERIFY(!f.submitAndWait().isEmpty());
        const QJsonObject product = f.products().at(0).toObject();
        QCOMPARE(product.value(QStringLiteral("unit")).toString(), QStringLiteral("kg"));
        QCOMPARE(product.value(QStringLiteral("sale_unit")).toString(), QStringLiteral("meule"));
        QCOMPARE(product.value(QStringLiteral("sale_unit_factor")).toDouble(), 2.5);
    }

    void manyCustomersStayInsideTheForm()
    {
        FormFixture f;
        QJsonArray customers;
        // Forty customers with long names produce many chips in the pricing editor.
        for (int i = 0; i < 40; ++i)
            customers.append(QJsonObject { { QStringLiteral("id"), QStringLiteral("c%1").arg(i) },
                { QStringLiteral("name"), QStringLiteral("Client fidèle numéro %1").arg(i) } });
        f.form.openNew(1, {}, customers);
        QCoreApplication::processEvents(); // lays out what the opening asked for
        // The customers' chips wrap instead of pushing fields past the dialog's edge.
        auto* chip = f.form.pricing()->customerChip(QStringLiteral("c39"));
        QVERIFY(chip && chip->isVisibleTo(&f.form));
        const QWidget* content = f.form.content();
        // The content's minimum width stays under the dialog box width, so the chips wrap rather
        // than widen the form.
        QVERIFY2(content->minimumSizeHint().width() < f.form.boxGeometry().width(),
            qPrintable(QString::number(content->minimumSizeHint().width())));
        const QRect chipArea(chip->mapTo(&f.form, QPoint(0, 0)), chip->size());
        // A 1-pixel-high strip at the box's top, with the chip's x and width, checks only that the
        // last chip lies horizontally inside the box.
        QVERIFY(f.form.boxGeometry().contains(QRect(chipArea.x(), f.form.boxGeometry().y(), chipArea.width(), 1)));
    }
};

QTEST_MAIN(TestProductForm)
#include "tst_product_form.moc"
