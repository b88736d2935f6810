/*
 * Drives the point-of-sale screen inside the full main frame and checks its layout: how many
 * product tiles and cart lines show through their scroll areas at several window sizes in French
 * and Arabic, and that the payment column keeps its confirm button, received-amount input and
 * totals wholly on screen. Badges, customer chips and category strips are checked for fit and edge
 * fades. TillWindow seeds products through the service set, opens the POS tab and waits for the
 * grid to load; tests then resize it, fill the shared Cart singleton and measure widget geometry
 * with the free helpers.
 */
#include "app/CurrencyFormat.h"
#include "app/DirectionalText.h"
#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/pos/services/TillProductAdder.h"
#include "features/pos/ui/CheckoutPanel.h"
#include "features/pos/ui/CheckoutTotals.h"
#include "features/pos/ui/PosCartLineRow.h"
#include "features/pos/ui/PosInvoicePanel.h"
#include "features/pos/ui/PosProductGrid.h"
#include "features/pos/ui/PosProductTile.h"
#include "features/pos/ui/PosScreen.h"
#include "features/pos/ui/PosScreens.h"
#include "features/products/services/ProductsRepository.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "shell/MainFrame.h"
#include "shell/kit/Button.h"
#include "shell/kit/CategoryChips.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/ElidedLabel.h"
#include "shell/kit/Input.h"
#include "shell/kit/ScrollEdgeFade.h"
#include "shell/kit/SearchField.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/Router.h"
#include "support/ui/ScreenTestEnvironment.h"

#include <QAbstractScrollArea>
#include <QJsonObject>
#include <QLabel>
#include <QScrollBar>
#include <QtTest>

#include <memory>

namespace {

// The part of `widget` its ancestors leave on screen: each parent (a scroll area's view, the
// window) clips it to its own rectangle.
QRect shownPart(const QWidget* widget)
{
    // Starts in the widget's own coordinates. Each step moves the rectangle into the parent's
    // coordinates and intersects it with the parent's rect, so anything a scroll viewport or the
    // window cuts off is dropped.
    QRect part = widget->rect();
    // Stops at the window, whose position is in screen coordinates and must not be added; a
    // parentless widget returns its full rect.
    for (const QWidget* w = widget; w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
        part.translate(w->pos());
        part &= w->parentWidget()->rect();
    }
    return part;
}

bool shownWhole(const QWidget* widget)
{
    // Null, hidden or zero-sized widgets count as not shown. Otherwise the clipped part must keep
    // the full size: a 100x30 button with 10 px under a viewport edge leaves a 100x20 part and
    // fails.
    return widget && widget->isVisible() && !widget->size().isEmpty() && shownPart(widget).size() == widget->size();
}

// How many of `widgets` show at least in part through the scroll area's view.
template <typename W> int visibleThrough(const QAbstractScrollArea* area, const QList<W*>& widgets)
{
    const QRect view = area->viewport()->rect();
    int count = 0;
    for (const W* widget : widgets) {
        // A widget counts if any part of its rectangle, mapped into viewport coordinates, overlaps
        // the viewport, so a tile half scrolled out still counts.
        if (widget->isVisible() && QRect(widget->mapTo(area->viewport(), QPoint()), widget->size()).intersects(view))
            ++count;
    }
    return count;
}

QAbstractScrollArea* scrollAreaAround(const QWidget* widget)
{
    // Starts at the parent, so a scroll area passed in is never returned for itself; the nearest
    // enclosing scroll area wins, and nullptr comes back when there is none.
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
            return area;
    }
    return nullptr;
}

// The till as the window shows it, under the tab bar, on a shop of `productCount` products with
// invented names: some short of stock, some with long names.
struct TillWindow
{
    // Built as a member initializer, so the services and the frame exist before the constructor
    // body seeds products and switches the language.
    std::unique_ptr<ScreenTestEnvironment> env = std::make_unique<ScreenTestEnvironment>();
    PosScreen* till = nullptr;

    TillWindow(int productCount, const QString& language)
    {
        // After the environment: its preferences bring their own language.
        setTranslationLanguage(language);
        // Arabic runs right to left and every other language left to right. It is set on the
        // application so the frame already built by the environment follows it.
        QGuiApplication::setLayoutDirection(language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        static const QStringList kinds { QStringLiteral("Biscuits"), QStringLiteral("Savon"),
            QStringLiteral("Thé vert"), QStringLiteral("Sardines"), QStringLiteral("Confiture"),
            QStringLiteral("Lessive liquide concentrée"), QStringLiteral("Semoule"), QStringLiteral("Yaourt") };
        static const QStringList makers { QStringLiteral("Atlas"), QStringLiteral("Djurdjura"), QStringLiteral("Sahel"),
            QStringLiteral("Tassili"), QStringLiteral("Hoggar") };
        QList<QJsonObject> inputs;
        // Product i takes kind i mod 8 and maker i mod 5. For example, i = 9 gives SKU INV-009,
        // price 40 + 333 = 373 and stock 3 (every ninth product is short of stock), while i = 10
        // gets stock 30.
        for (int i = 0; i < productCount; ++i) {
            inputs.append({ { QStringLiteral("name"),
                                QStringLiteral("%1 %2 n°%3")
                                    .arg(kinds.at(i % kinds.size()), makers.at(i % makers.size()))
                                    .arg(i) },
                { QStringLiteral("sku"), QStringLiteral("INV-%1").arg(i, 3, 10, QLatin1Char('0')) },
                { QStringLiteral("selling_price"), 40 + (i * 37) % 2400 }, { QStringLiteral("cost_price"), 30 },
                { QStringLiteral("stock_quantity"), i % 9 == 0 ? 3 : 20 + i } });
        }
        // Creates every product through the services and blocks until done, so the till finds them
        // all when the POS tab first loads.
        awaitResult(env->services().call([inputs](ServiceSet& services) {
            for (const QJsonObject& input : inputs)
                services.products->createProduct(input);
            return true;
        }));
        // Done before openTab, which the test then expects to produce a PosScreen under the frame.
        registerPosScreens(env->context());
        env->frame().resize(1280, 800);
        env->frame().show();
        QVERIFY(QTest::qWaitForWindowExposed(&env->frame()));
        env->frame().navigation()->router().openTab(Router::Tab::Pos);
        // Polled because the screen may not exist right after openTab; it is found by type
        // anywhere under the frame, with up to 5 s allowed.
        QTRY_VERIFY_WITH_TIMEOUT((till = env->frame().findChild<PosScreen*>()) != nullptr, 5000);
        // Waits up to 20 s until loading has finished and every seeded product is listed, so later
        // counts are not taken on a partial grid.
        QTRY_VERIFY_WITH_TIMEOUT(till->hasLoaded() && till->products().size() == productCount, 20000);
    }

    // Cart is a process-wide singleton; emptying it keeps one test's lines out of the next.
    ~TillWindow() { Cart::instance().clearCart(); }

    void resize(const QSize& size)
    {
        env->frame().resize(size);
        // Polled until the frame reports exactly the requested size, because the window system may
        // apply a resize later.
        QTRY_COMPARE(env->frame().size(), size);
        settle();
    }

    // Lets the layouts and the grid's batches catch up.
    static void settle()
    {
        // About 100 ms of event processing, spread over five short waits.
        for (int i = 0; i < 5; ++i)
            QTest::qWait(20);
    }

    void fillCart(int lines)
    {
        Cart& cart = Cart::instance();
        // Adds one unit of each product, in the till's order, and stops as soon as the cart holds
        // the requested number of distinct lines; the QCOMPARE fails if there are fewer products
        // than lines.
        for (const QJsonValue& value : till->products()) {
            if (cart.state().items.size() == lines)
                break;
            addProductToCart(cart, value.toObject(), { 1 });
        }
        QCOMPARE(cart.state().items.size(), lines);
        settle();
    }

    QList<PosProductTile*> tiles() const
    {
        QList<PosProductTile*> made;
        // Only tiles the grid has already rendered are collected; tiles past renderedCount are not
        // counted.
        for (int i = 0; i < till->grid()->renderedCount(); ++i)
            made.append(till->grid()->tile(i));
        return made;
    }

    int visibleTiles() const { return visibleThrough(till->grid(), tiles()); }

    int visibleLines() const
    {
        const QList<PosCartLineRow*> rows = till->invoice()->rows();
        // An empty cart gives 0 without looking for a scroll area; otherwise the first row's
        // enclosing scroll area is the one measured.
        return rows.isEmpty() ? 0 : visibleThrough(scrollAreaAround(rows.constFirst()), rows);
    }

    // The labels that show the amount to pay.
    QList<QLabel*> totalLabels() const
    {
        QList<QLabel*> labels;
        // Labels are matched on their exact text against the formatted cart total and on
        // visibility, so a hidden duplicate or a differently formatted amount is left out.
        const QString total = formatCurrency(Cart::instance().getTotal());
        for (QLabel* label : till->checkout()->findChild<CheckoutTotals*>()->findChildren<QLabel*>()) {
            if (label->text() == total && label->isVisible())
                labels.append(label);
        }
        return labels;
    }
};

} // namespace

class TestTillLayout : public QObject
{
    Q_OBJECT

private slots:
    // Resets to French, left to right, before each test, because TillWindow and several tests
    // change the language and direction for the whole application.
    void init()
    {
        setTranslationLanguage(QStringLiteral("fr"));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    void theTillShowsTheShopAndKeepsTheSaleInView_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("minTiles");
        QTest::addColumn<int>("minLines");
        // At 1280x800 the minimums are 12 tiles and 8 cart lines in either language.
        QTest::newRow("fr 1280x800") << QStringLiteral("fr") << QSize(1280, 800) << 12 << 8;
        QTest::newRow("ar 1280x800") << QStringLiteral("ar") << QSize(1280, 800) << 12 << 8;
        // A larger window is not just wider tiles: it shows about as many more as it has room for.
        QTest::newRow("fr 1920x1080") << QStringLiteral("fr") << QSize(1920, 1080) << 30 << 12;
    }

    void theTillShowsTheShopAndKeepsTheSaleInView()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        QFETCH(int, minTiles);
        QFETCH(int, minLines);
        // 150 products give the grid more tiles than fit on screen, and 20 cart lines make the
        // cart list scroll.
        TillWindow window(150, language);
        window.resize(size);
        window.fillCart(20);

        // The failure message prints the actual count when the minimum is missed.
        QVERIFY2(window.visibleTiles() >= minTiles, qPrintable(QString::number(window.visibleTiles())));
        QVERIFY2(window.visibleLines() >= minLines, qPrintable(QString::number(window.visibleLines())));
        // One row per line: the name, the stepper and the amount side by side.
        for (PosCartLineRow* row : window.till->invoice()->rows()) {
            // A single-row line stays under twice the stepper's height; a stacked line would be
            // about two rows tall.
            QVERIFY(row->height() < 2 * row->quantityButton()->height());
            // fillCart adds quantity 1, so each line's total text is expected to contain the
            // formatted unit price.
            QVERIFY(row->totalLabel()->text().contains(formatCurrency(row->line().sellingPrice)));
            // The total label gets at least the width it asks for, so the amount is not squeezed.
            QCOMPARE(row->totalLabel()->width() >= row->totalLabel()->sizeHint().width(), true);
        }
        // Twenty lines in the cart, and the payment column still needs no scrolling.
        CheckoutPanel* checkout = window.till->checkout();
        QVERIFY(shownWhole(checkout->confirmButton()));
        QVERIFY(shownWhole(checkout->receivedInput()));
        const QList<QLabel*> totals = window.totalLabels();
        QVERIFY(!totals.isEmpty());
        for (QLabel* total : totals)
            QVERIFY(shownWhole(total));
        // Found by object name; even with 20 lines in the cart, this head area must not show a
        // vertical scroll bar.
        auto* head = checkout->findChild<QAbstractScrollArea*>(QStringLiteral("checkoutHeadScroll"));
        QVERIFY(head);
        QVERIFY(!head->verticalScrollBar()->isVisible());
    }

    void aSmallWindowKeepsEverythingASaleNeedsOnScreen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fr") << QStringLiteral("fr");
        QTest::newRow("ar") << QStringLiteral("ar");
    }

    void aSmallWindowKeepsEverythingASaleNeedsOnScreen()
    {
        QFETCH(QString, language);
        TillWindow window(150, language);
        // The smallest window size tested here: the search field, the first tile, the confirm
        // button, the received input and the totals must all stay wholly shown.
        window.resize({ 1024, 640 });
        window.fillCart(20);

        QVERIFY(shownWhole(window.till->searchField()));
        QVERIFY(shownWhole(window.till->grid()->tile(0)));
        QVERIFY(shownWhole(window.till->checkout()->confirmButton()));
        QVERIFY(shownWhole(window.till->checkout()->receivedInput()));
        const QList<QLabel*> totals = window.totalLabels();
        QVERIFY(!totals.isEmpty());
        for (QLabel* total : totals)
            QVERIFY(shownWhole(total));
        // At this size at least two cart lines must still show through the list.
        QVERIFY(window.visibleLines() >= 2);
        // The narrow cart column puts each stepper under its amount: the name keeps half the row.
        for (PosCartLineRow* row : window.till->invoice()->rows()) {
            // In the stacked form the name label keeps at least half the row width; the failure
            // message gives both widths.
            QVERIFY(row->isStacked());
            QVERIFY2(row->nameLabel()->width() >= row->width() / 2,
                qPrintable(QStringLiteral("%1 of %2").arg(row->nameLabel()->width()).arg(row->width())));
        }
    }

    void stockBadgesKeepTheirNumberInShortForms_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("stock");
        QTest::addColumn<bool>("tracked");
        QTest::addColumn<QString>("expected");
        // The expected badge text depends on the stock level. With an alert level of 5, 83 and
        // 12480 show the count, 3 shows the low form and 0 shows the sold-out word. An untracked
        // product shows its own text whatever its quantity.
        QTest::newRow("fr in stock") << QStringLiteral("fr") << 83.0 << true << QStringLiteral("83 en stock");
        QTest::newRow("ar in stock") << QStringLiteral("ar") << 83.0 << true << QStringLiteral("متوفر 83");
        // 12480 is expected without a thousands separator, which keeps the badge short.
        QTest::newRow("fr thousands") << QStringLiteral("fr") << 12480.0 << true << QStringLiteral("12480 en stock");
        QTest::newRow("fr low") << QStringLiteral("fr") << 3.0 << true << QStringLiteral("Reste 3");
        QTest::newRow("ar low") << QStringLiteral("ar") << 3.0 << true << QStringLiteral("بقي 3");
        QTest::newRow("fr out") << QStringLiteral("fr") << 0.0 << true << QStringLiteral("Épuisé");
        QTest::newRow("ar untracked") << QStringLiteral("ar") << 0.0 << false << QStringLiteral("بلا تتبع");
    }

    void stockBadgesKeepTheirNumberInShortForms()
    {
        QFETCH(QString, language);
        QFETCH(double, stock);
        QFETCH(bool, tracked);
        QFETCH(QString, expected);
        setTranslationLanguage(language);
        PosProductTile tile;
        // The narrowest allowed tile width makes the fit check below the worst case.
        tile.setFixedWidth(PosProductTile::minimumWidth);
        QJsonObject product { { QStringLiteral("id"), QStringLiteral("p1") },
            { QStringLiteral("name"), QStringLiteral("Lessive liquide concentrée Tassili 3 litres") },
            { QStringLiteral("selling_price"), 1250 }, { QStringLiteral("stock_quantity"), stock },
            { QStringLiteral("min_stock_alert"), 5 } };
        // stock_tracked is only added when false; a product without the field is expected to be
        // treated as tracked.
        if (!tracked)
            product.insert(QStringLiteral("stock_tracked"), false);
        tile.setProduct(product);
        QCOMPARE(tile.stockBadgeText(), expected);
        // The badge's pill (text and its 12 px of padding) fits the photo of the narrowest tile.
        QFont badge = Theme::font(Theme::TextStyle::Caption);
        badge.setWeight(QFont::DemiBold);
        // The text width plus 12 px of padding must fit within minimumWidth less 12 and 8 px. If
        // minimumWidth were 160, 140 px would remain, so text up to 128 px wide would pass.
        QVERIFY(QFontMetricsF(badge).horizontalAdvance(expected) + 12 <= PosProductTile::minimumWidth - 12 - 8);
    }

    void aCustomerChipShortensTheNameNeverTheDebt_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fr") << QStringLiteral("fr");
        QTest::newRow("ar") << QStringLiteral("ar");
    }

    void aCustomerChipShortensTheNameNeverTheDebt()
    {
        QFETCH(QString, language);
        // Only three products are seeded, because this test needs a single cart line.
        TillWindow window(3, language);
        // Isolated twice over: beside a name in Latin letters an Arabic debt note keeps its brackets,
        // and the amount inside keeps its order.
        const QString debt = ownDirectionIsolated(t(
            QStringLiteral("message260"), { { QStringLiteral("value0"), leftToRightIsolated(formatCurrency(7455)) } }));
        window.till->checkout()->setCustomers({ QJsonObject { { QStringLiteral("id"), QStringLiteral("c1") },
            { QStringLiteral("name"), QStringLiteral("Abdelkader Benmohamed-Ouali de la rue des Oliviers") },
            { QStringLiteral("debt_balance"), 7455 } } });
        window.fillCart(1);
        const QList<ChipButton*> chips = window.till->checkout()->customerChips();
        // With one customer set, two chips are expected, and the customer's chip is the second.
        QCOMPARE(chips.size(), 2);
        ChipButton* owing = chips.at(1);
        // A width below the size hint shows that the chip had to shorten its text.
        QVERIFY(owing->width() < owing->sizeHint().width());
        // The shortening must fall on the name: the text still starts with the first name,
        // contains an ellipsis, and ends with a space followed by the whole debt text.
        QVERIFY2(owing->shownText().endsWith(u' ' + debt), qPrintable(owing->shownText()));
        QVERIFY(owing->shownText().contains(QStringLiteral("…")));
        QVERIFY(owing->shownText().startsWith(QStringLiteral("Abdelkader")));
        // Whole on screen too: no strip edge cuts it.
        QVERIFY(shownWhole(owing));
    }

    void aStripThatGoesOnShowsItFadesAtTheCutEdges_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fr") << QStringLiteral("fr");
        QTest::newRow("ar") << QStringLiteral("ar");
    }

    void aStripThatGoesOnShowsItFadesAtTheCutEdges()
    {
        QFETCH(QString, language);
        setTranslationLanguage(language);
        // A standalone strip shown as its own 300 px wide window, so twelve category chips
        // overflow it.
        CategoryChips chips;
        chips.setLayoutDirection(language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        chips.resize(300, 40);
        chips.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chips));
        auto* fade = chips.findChild<ScrollEdgeFade*>();
        QVERIFY(fade);
        // With no categories nothing overflows, so neither edge reports more content.
        QVERIFY(!fade->moreAtStart());
        QVERIFY(!fade->moreAtEnd());

        QJsonArray categories;
        for (int i = 0; i < 12; ++i)
            categories.append(QJsonObject { { QStringLiteral("id"), QString::number(i) },
                { QStringLiteral("name"), QStringLiteral("Catégorie %1").arg(i) } });
        chips.setCategories(categories);
        // Polled because the layout may settle after setCategories. At first only the end edge has
        // content beyond it.
        QTRY_VERIFY(fade->moreAtEnd());
        QVERIFY(!fade->moreAtStart());

        // The wheel moves the strip sideways, towards its end.
        QWheelEvent wheel(QPointF(50, 20), chips.viewport()->mapToGlobal(QPointF(50, 20)), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // A vertical step of -120 (one notch down) is sent straight to the viewport; the strip is
        // expected to move toward its end in both directions of writing.
        QCoreApplication::sendEvent(chips.viewport(), &wheel);
        QVERIFY(fade->moreAtStart());
        // At the scroll maximum, content remains only beyond the start edge.
        chips.horizontalScrollBar()->setValue(chips.horizontalScrollBar()->maximum());
        QVERIFY(fade->moreAtStart());
        QVERIFY(!fade->moreAtEnd());
        // The fade overlay covers exactly the viewport, so its shading lines up with the cut
        // edges.
        QCOMPARE(fade->geometry(), chips.viewport()->rect());
    }
};

QTEST_MAIN(TestTillLayout)
#include "tst_till_layout.moc"
