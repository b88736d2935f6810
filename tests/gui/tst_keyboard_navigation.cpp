#include "app/Clock.h"
#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/categories/services/CategoriesRepository.h"
#include "features/pos/ui/CheckoutPanel.h"
#include "features/pos/ui/PosCartLineRow.h"
#include "features/pos/ui/PosInvoicePanel.h"
#include "features/pos/ui/PosProductArea.h"
#include "features/pos/ui/PosProductGrid.h"
#include "features/pos/ui/PosProductTile.h"
#include "features/pos/ui/PosScreen.h"
#include "features/pos/ui/PosScreens.h"
#include "features/pos/ui/PosSearchBar.h"
#include "features/pos/ui/ReceiptDialog.h"
#include "features/products/services/ProductsRepository.h"
#include "features/sales/services/SalesRepository.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/kit/Button.h"
#include "shell/kit/CategoryChips.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/Modal.h"
#include "shell/kit/SearchField.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/PillTabBar.h"
#include "shell/navigation/PillTabButton.h"
#include "shell/navigation/Router.h"
#include "shell/navigation/ScreenRegistry.h"
#include "shell/theme/FocusRing.h"
#include "shell/theme/Theme.h"
#include "support/ui/ScreenTestEnvironment.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(Router::Tab)

namespace {

void useLanguage(const QString& language)
{
    setTranslationLanguage(language);
    QGuiApplication::setLayoutDirection(language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
}

// As the window system delivers a key: to the widget with the focus, else to the window.
void press(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window, Qt::Key(key), modifiers);
}

// A secondary screen with a text field, so a key can start in a control of the screen.
QWidget* fieldScreen(const QString& path, QWidget* parent)
{
    auto* screen = new QWidget(parent);
    screen->setObjectName(path);
    auto* layout = new QVBoxLayout(screen);
    auto* field = new SearchField(screen);
    field->setObjectName(path + QStringLiteral("/field"));
    layout->addWidget(field);
    return screen;
}

struct Shell
{
    Shell()
    {
        for (const QString& path : { QStringLiteral("/settings"), QStringLiteral("/backup") })
            shell.screens().add(
                { path, QStringLiteral("message101"), [path](QWidget* parent) { return fieldScreen(path, parent); } });
        shell.resize(1000, 700);
        shell.show();
        shell.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&shell));
    }

    PillTabButton* tab(Router::Tab which) const { return shell.tabBar()->button(which); }

    NavigationShell shell;
};

// The till in a frame as the program has it, on a shop with a category and three products.
struct Shop
{
    Shop()
    {
        useLanguage(QStringLiteral("fr"));
        const QString drinks = awaitResult(env->services().call(
            [](ServiceSet& services) { return services.categories->createCategory(QStringLiteral("Boissons")); }));
        for (const char* name : { "Eau Ifri", "Jus Rouiba", "Lait Candia" }) {
            const QJsonObject input { { QStringLiteral("name"), QString::fromLatin1(name) },
                { QStringLiteral("selling_price"), 100 }, { QStringLiteral("cost_price"), 60 },
                { QStringLiteral("stock_quantity"), 50 }, { QStringLiteral("category_id"), drinks } };
            awaitResult(env->services().call(
                [input](ServiceSet& services) { return services.products->createProduct(input); }));
        }
        registerPosScreens(env->context());
        env->frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&env->frame()));
    }

    ~Shop()
    {
        env.reset();
        Cart::instance().clearCart();
    }

    QWidget* window() { return &env->frame(); }
    NavigationShell* navigation() { return env->frame().navigation(); }
    PosScreen* till() { return env->frame().findChild<PosScreen*>(); }

    // Waits for the till that the keyboard just opened to show its products.
    void waitForTill()
    {
        QTRY_VERIFY(till() && till()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(till()->hasLoaded() && !till()->isLoading(), 20000);
        QTRY_VERIFY(till()->grid()->renderedCount() == 3);
    }

    std::unique_ptr<ScreenTestEnvironment> env = std::make_unique<ScreenTestEnvironment>();
};

} // namespace

class TestKeyboardNavigation : public QObject
{
    Q_OBJECT

private slots:
    void init() { useLanguage(QStringLiteral("fr")); }
    void cleanupTestCase() { useLanguage(QStringLiteral("fr")); }

    void tabBarIsOneStopWhoseArrowsFollowTheReadingDirection_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("key");
        QTest::addColumn<Router::Tab>("focused");
        QTest::newRow("fr: right is the next tab") << "fr" << int(Qt::Key_Right) << Router::Tab::Pos;
        QTest::newRow("ar: left is the next tab") << "ar" << int(Qt::Key_Left) << Router::Tab::Pos;
        QTest::newRow("fr: left from the first wraps") << "fr" << int(Qt::Key_Left) << Router::Tab::More;
        QTest::newRow("ar: right from the first wraps") << "ar" << int(Qt::Key_Right) << Router::Tab::More;
        QTest::newRow("End is the last tab") << "ar" << int(Qt::Key_End) << Router::Tab::More;
    }

    void tabBarIsOneStopWhoseArrowsFollowTheReadingDirection()
    {
        QFETCH(QString, language);
        QFETCH(int, key);
        QFETCH(Router::Tab, focused);
        useLanguage(language);
        Shell s;
        // Home shows nothing to focus: Tab lands on the bar, at the active tab.
        press(&s.shell, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.tab(Router::Tab::Index));

        press(&s.shell, key);
        QCOMPARE(QApplication::focusWidget(), s.tab(focused));
        QCOMPARE(s.shell.router().currentPath(), QStringLiteral("/")); // arrows only move
        // The bar stays one stop: Tab leaves it instead of walking the other tabs.
        QCOMPARE(s.tab(Router::Tab::Index)->focusPolicy() & Qt::TabFocus, 0);

        press(&s.shell, Qt::Key_Return);
        QCOMPARE(s.shell.router().currentPath(), Router::tabPath(focused));
        QCOMPARE(s.shell.tabBar()->activeTab(), focused);
        // The keyboard goes on into the screen when it has a control, else stays on the tab.
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus == s.tab(focused) || s.shell.currentScreen()->isAncestorOf(focus));
        QVERIFY(FocusRing::isShownOn(focus));
    }

    void tabKeysOpenTheTabsFromAnywhereAndTheTooltipsNameThem()
    {
        Shell s;
        s.shell.router().push(QStringLiteral("/settings"));
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->inherits("QLineEdit"));

        // From a text field of a secondary screen, whatever tab it came from.
        press(&s.shell, Qt::Key_3, Qt::AltModifier);
        QCOMPARE(s.shell.router().currentPath(), QStringLiteral("/products"));
        press(&s.shell, Qt::Key_2, Qt::AltModifier);
        QCOMPARE(s.shell.router().currentPath(), QStringLiteral("/pos"));
        press(&s.shell, Qt::Key_1, Qt::AltModifier);
        QCOMPARE(s.shell.router().currentPath(), QStringLiteral("/"));
        QCOMPARE(s.shell.tabBar()->activeTab(), Router::Tab::Index);

        for (const QString& language : { QStringLiteral("fr"), QStringLiteral("ar") }) {
            useLanguage(language);
            s.tab(Router::Tab::Pos)->retranslate();
            const QString tip = s.tab(Router::Tab::Pos)->toolTip();
            QVERIFY2(tip.contains(t(QStringLiteral("message444"))) && tip.contains(QStringLiteral("Alt+2")),
                qPrintable(tip));
            QVERIFY(!tip.contains(QStringLiteral("{")));
        }
    }

    void escapeAndAltLeftGoBackFromSecondaryScreensOnly_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QString>("after");
        const int none = Qt::NoModifier;
        const int alt = Qt::AltModifier;
        QTest::newRow("Escape goes back") << int(Qt::Key_Escape) << none << false << false << "/settings";
        QTest::newRow("Alt+Left goes back") << int(Qt::Key_Left) << alt << false << false << "/settings";
        // The field takes the first Escape to empty itself; Alt+Left is never the field's.
        QTest::newRow("Escape empties a filled field first")
            << int(Qt::Key_Escape) << none << true << false << "/backup";
        QTest::newRow("Alt+Left past a filled field") << int(Qt::Key_Left) << alt << true << false << "/settings";
        QTest::newRow("Escape under a dialog") << int(Qt::Key_Escape) << none << false << true << "/backup";
        QTest::newRow("Alt+Left under a dialog") << int(Qt::Key_Left) << alt << false << true << "/backup";
    }

    void escapeAndAltLeftGoBackFromSecondaryScreensOnly()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, typed);
        QFETCH(bool, dialog);
        QFETCH(QString, after);
        Shell s;
        s.shell.router().push(QStringLiteral("/settings"));
        s.shell.router().push(QStringLiteral("/backup"));
        auto* field = s.shell.currentScreen()->findChild<SearchField*>();
        QVERIFY(field);
        QTRY_COMPARE(QApplication::focusWidget(), field->lineEdit());
        if (typed)
            QTest::keyClicks(field->lineEdit(), QStringLiteral("abc"));
        Modal modal(&s.shell);
        if (dialog) {
            modal.setContent(new QLabel(QStringLiteral("?")));
            modal.open();
            // A modal whose content takes no focus keeps the focus on itself; the key still
            // starts in the screen's field here, as if the focus had stayed behind.
            field->lineEdit()->setFocus();
        }

        press(&s.shell, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(s.shell.router().currentPath(), after);
        if (typed && key == Qt::Key_Escape)
            QVERIFY(field->text().isEmpty());
    }

    void tabScreensIgnoreEscapeAndAltLeft()
    {
        Shell s;
        s.shell.router().openTab(Router::Tab::Products);
        press(&s.shell, Qt::Key_Escape);
        press(&s.shell, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(s.shell.router().currentPath(), QStringLiteral("/products"));
        QCOMPARE(s.shell.router().entries().size(), 2);
    }

    void focusRingShowsWhileTheKeyboardDrives()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* first = new Button(QStringLiteral("Un"), &window);
        auto* second = new Button(QStringLiteral("Deux"), &window);
        auto* field = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(field);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QTest::mouseClick(first, Qt::LeftButton);
        QVERIFY(first->hasFocus());
        QVERIFY(!FocusRing::isShownOn(first)); // a click needs no ring
        QTest::keyClick(first, Qt::Key_Tab);
        QVERIFY(second->hasFocus());
        QVERIFY(FocusRing::isShownOn(second));
        QVERIFY(!FocusRing::isShownOn(first));
        // A text field shows where typing goes, clicked or not.
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->hasFocus());
        QVERIFY(FocusRing::isShownOn(field));
    }

    void focusRingIsDrawnInBothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void focusRingIsDrawnInBothThemes()
    {
        // On a primary button, whose fill is the ring's colour in the light theme, the ring still
        // stands out along the edge.
        QFETCH(bool, dark);
        Theme::setDark(dark);
        const auto restore = qScopeGuard([] { Theme::setDark(false); });
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* first = new Button(QStringLiteral("Vendre"), &window);
        auto* second = new Button(QStringLiteral("Vendre"), &window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Tab);
        QVERIFY(second->hasFocus());
        const QImage ringed = second->grab().toImage();
        const QImage plain = first->grab().toImage();
        QCOMPARE(ringed.size(), plain.size());
        // Half-way down, in the ring's inner band.
        const QPoint at(int((FocusRing::width + FocusRing::band / 2) * ringed.devicePixelRatio()), ringed.height() / 2);
        QVERIFY(ringed.pixelColor(at) != plain.pixelColor(at));
    }

    void keyboardReachesTheTillSearchFromHome_data()
    {
        QTest::addColumn<bool>("byTabKey");
        QTest::newRow("bar, arrow and Enter") << false;
        QTest::newRow("Alt+2") << true;
    }

    void keyboardReachesTheTillSearchFromHome()
    {
        QFETCH(bool, byTabKey);
        Shop shop;
        QWidget* window = shop.window();
        NavigationShell* navigation = shop.navigation();
        QCOMPARE(navigation->router().currentPath(), QStringLiteral("/"));
        if (byTabKey) {
            press(window, Qt::Key_2, Qt::AltModifier);
        } else {
            if (QApplication::focusWidget() != navigation->tabBar()->button(Router::Tab::Index))
                press(window, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), navigation->tabBar()->button(Router::Tab::Index));
            press(window, Qt::Key_Right);
            press(window, Qt::Key_Return);
        }
        QCOMPARE(navigation->router().currentPath(), QStringLiteral("/pos"));
        shop.waitForTill();
        QCOMPARE(QApplication::focusWidget(), shop.till()->searchField()->lineEdit());

        // Away and back again: the till is kept, and the keyboard lands in its search again.
        press(window, Qt::Key_1, Qt::AltModifier);
        QCOMPARE(navigation->router().currentPath(), QStringLiteral("/"));
        QCOMPARE(QApplication::focusWidget(), navigation->tabBar()->button(Router::Tab::Index));
        press(window, Qt::Key_2, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), shop.till()->searchField()->lineEdit());
    }

    void tabWalksTheTillInReadingOrder()
    {
        Shop shop;
        QWidget* window = shop.window();
        press(window, Qt::Key_2, Qt::AltModifier);
        shop.waitForTill();
        PosScreen* till = shop.till();
        QVERIFY(till->addProduct(till->grid()->tile(1)->product()));
        // Made now, shown once the event loop turns, as between two presses of a cashier.
        QTRY_VERIFY(till->invoice()->findChild<PosCartLineRow*>()
            && till->invoice()->findChild<PosCartLineRow*>()->isVisible());
        QCOMPARE(QApplication::focusWidget(), till->searchField()->lineEdit());

        // Reading order, section by section: search row, chips, tiles, cart, payment.
        auto* area = till->findChild<PosProductArea*>();
        QVERIFY(area);
        QTRY_VERIFY(area->chips()->chip(QString()) && area->chips()->chip(QString())->isVisible());
        const QList<QWidget*> sections { area->searchBar(), area->chips(), till->grid(), till->invoice(),
            till->checkout() };
        const auto sectionOf = [&sections](const QWidget* widget) {
            for (qsizetype i = 0; i < sections.size(); ++i) {
                if (sections.at(i)->isAncestorOf(widget))
                    return int(i);
            }
            return -1;
        };
        QList<int> walked { 0 };
        QList<QWidget*> order { till->searchField()->lineEdit() };
        QList<QWidget*> tiles;
        QList<QWidget*> chips;
        for (int step = 0; step < 80; ++step) {
            press(window, Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            const int section = sectionOf(focus);
            if (section < 0)
                break; // the top bar and what follows the till close the walk
            QVERIFY2(section >= walked.last(),
                qPrintable(QStringLiteral("step %1 went back to section %2").arg(step).arg(section)));
            walked.append(section);
            order.append(focus);
            if (auto* tile = qobject_cast<PosProductTile*>(focus))
                tiles.append(tile);
            if (section == 1)
                chips.append(focus);
        }
        for (int section = 0; section < sections.size(); ++section)
            QVERIFY2(walked.contains(section), qPrintable(QStringLiteral("section %1 skipped").arg(section)));
        // The first stop after the search row is a category chip; the chips and the tiles are one
        // stop each, at their first, and no scrolling box stops in between.
        QCOMPARE(walked.at(walked.indexOf(1) - 1), 0);
        QCOMPARE(chips, QList<QWidget*> { area->chips()->chip(QString()) });
        QCOMPARE(tiles, QList<QWidget*> { till->grid()->tile(0) });
        QVERIFY(std::none_of(order.cbegin(), order.cend(),
            [](const QWidget* stop) { return qobject_cast<const QAbstractScrollArea*>(stop) != nullptr; }));

        // Shift+Tab walks the same stops back.
        order.last()->setFocus(Qt::TabFocusReason);
        for (qsizetype i = order.size() - 2; i >= 0; --i) {
            press(window, Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), order.at(i));
        }
    }

    void aWholeCashSaleFromHomeByKeyboard()
    {
        Shop shop;
        // Keys a cashier types, 180 ms apart on the clock the scanner detection reads: never a burst.
        qint64 now = Clock::nowMs();
        const auto restore = qScopeGuard([] { Clock::reset(); });
        const auto type = [&](int key) {
            Clock::setFixed(now += 180);
            press(shop.window(), key);
        };
        press(shop.window(), Qt::Key_2, Qt::AltModifier);
        shop.waitForTill();
        PosScreen* till = shop.till();
        QLineEdit* search = till->searchField()->lineEdit();
        QCOMPARE(QApplication::focusWidget(), search);

        for (const int key : { Qt::Key_I, Qt::Key_F, Qt::Key_R, Qt::Key_I })
            type(key);
        QCOMPARE(search->text().toLower(), QStringLiteral("ifri"));
        type(Qt::Key_Return); // the one match goes into the cart, the search empties
        QTRY_COMPARE(Cart::instance().state().items.size(), 1);
        QTRY_VERIFY(search->text().isEmpty());
        type(Qt::Key_Return); // Enter in the empty search sells
        const auto sales = [&shop] {
            return awaitResult(
                shop.env->services().call([](ServiceSet& services) { return services.sales->getAllSales(); }));
        };
        QTRY_COMPARE_WITH_TIMEOUT(sales().size(), 1, 20000);
        QTRY_VERIFY(till->checkout()->receiptDialog()->isVisible());

        type(Qt::Key_Escape); // closes the receipt: the next sale starts in the search
        QTRY_VERIFY(!till->checkout()->receiptDialog()->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), search);
        QVERIFY(Cart::instance().state().items.isEmpty());
        QVERIFY(waitForDataLockIdle());
        QCOMPARE(sales().size(), 1);
        QCOMPARE(shop.navigation()->router().currentPath(), QStringLiteral("/pos"));
    }

    void arrowsWalkTheTilesAndChipsInTheReadingDirection_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("forward");
        QTest::newRow("fr") << "fr" << int(Qt::Key_Right);
        QTest::newRow("ar") << "ar" << int(Qt::Key_Left);
    }

    void arrowsWalkTheTilesAndChipsInTheReadingDirection()
    {
        QFETCH(QString, language);
        QFETCH(int, forward);
        const int backward = forward == Qt::Key_Right ? Qt::Key_Left : Qt::Key_Right;
        Shop shop;
        useLanguage(language);
        QWidget* window = shop.window();
        press(window, Qt::Key_2, Qt::AltModifier);
        shop.waitForTill();
        PosScreen* till = shop.till();
        PosProductGrid* grid = till->grid();
        auto* chips = till->findChild<CategoryChips*>();
        QTRY_VERIFY(chips->chip(QString()) && chips->chip(QString())->isVisible());
        QVERIFY(till->addProduct(grid->tile(0)->product()));
        QTRY_VERIFY(till->invoice()->findChild<PosCartLineRow*>()
            && till->invoice()->findChild<PosCartLineRow*>()->isVisible());

        // Tab from the search row's end onto the chips, then along them with the arrows.
        till->findChild<PosSearchBar*>()->findChild<Button*>(QStringLiteral("posQuickProduct"))->setFocus();
        press(window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), chips->chip(QString()));
        press(window, forward);
        QVERIFY(QApplication::focusWidget() != chips->chip(QString()));
        QVERIFY(qobject_cast<ChipButton*>(QApplication::focusWidget()));

        // Tab once more: the first tile; the arrows walk the tiles, Home and End go to the ends.
        press(window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), grid->tile(0));
        press(window, forward);
        QCOMPARE(QApplication::focusWidget(), grid->tile(1));
        press(window, Qt::Key_End);
        QCOMPARE(QApplication::focusWidget(), grid->tile(2));
        press(window, backward);
        QCOMPARE(QApplication::focusWidget(), grid->tile(1));
        QVERIFY(FocusRing::isShownOn(grid->tile(1)));
        QCOMPARE(Cart::instance().state().items.size(), 1); // moving adds nothing

        // Tab leaves the tiles for the cart; Shift+Tab comes back to the tile it left.
        press(window, Qt::Key_Tab);
        QVERIFY(till->invoice()->isAncestorOf(QApplication::focusWidget()));
        press(window, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), grid->tile(1));
    }
};

QTEST_MAIN(TestKeyboardNavigation)
#include "tst_keyboard_navigation.moc"
