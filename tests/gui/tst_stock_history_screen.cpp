/*
 * Tests the stock history screen: its tabs of stock movements, low stock and out-of-stock
 * products, its empty states, the look of single movement cards, retranslation, and its route.
 * Shop wraps a ScreenTestEnvironment and seeds products, archives and movement logs through the
 * service layer's call(), blocking on each with awaitResult. open() then builds the screen inside
 * the environment's frame and waits for its first loaded signal. Tabs are switched by real mouse
 * clicks and the listed cards are read back against French translation keys. The helpers strip
 * direction isolates from shown text and map colour names to Theme colour members.
 */
#include "app/Clock.h"
#include "app/Translator.h"
#include "features/inventory/services/InventoryRepository.h"
#include "features/inventory/ui/InventoryScreens.h"
#include "features/inventory/ui/StockAlertCard.h"
#include "features/inventory/ui/StockHistoryScreen.h"
#include "features/inventory/ui/StockMovementCard.h"
#include "features/products/services/ProductsRepository.h"
#include "features/products/services/StockRules.h"
#include "services/ProtectedServices.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/kit/ChipButton.h"
#include "shell/kit/EmptyState.h"
#include "shell/kit/LoadingState.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/AppHeader.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/Router.h"
#include "support/ui/ScreenTestEnvironment.h"

#include <QHash>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Translates in whatever translation language is current, unlike the explicit Arabic lookups
// further down.
QString text(const char* key)
{
    return t(QString::fromLatin1(key));
}

// Maps the colour names used in the data rows to Theme::Colors members; an unlisted name yields a
// default-constructed ColorName from QHash::value.
Theme::ColorName colorNamed(const QString& name)
{
    static const QHash<QString, Theme::ColorName> colors {
        { u"danger"_s, &Theme::Colors::danger },
        { u"success"_s, &Theme::Colors::success },
        { u"primary"_s, &Theme::Colors::primary },
        { u"warning"_s, &Theme::Colors::warning },
        { u"textSecondary"_s, &Theme::Colors::textSecondary },
    };
    return colors.value(name);
}

// Drops the direction isolates that keep numbers in place inside Arabic text.
QString plain(QString shown)
{
    // Removes only the left-to-right isolate and its closing pop; other direction marks stay in
    // the text.
    return shown.remove(QChar(0x2066)).remove(QChar(0x2069));
}

// Builds a log entry with a previous stock of 5 and a new stock of 5 plus the change, so a change
// of -2 gives 3; the note key is added only when a note is given.
QJsonObject movement(const QString& type, double change, const QString& note = {})
{
    QJsonObject entry { { QStringLiteral("id"), QStringLiteral("m1") },
        { QStringLiteral("product_id"), QStringLiteral("p1") }, { QStringLiteral("change_type"), type },
        { QStringLiteral("quantity_change"), change }, { QStringLiteral("previous_stock"), 5 },
        { QStringLiteral("new_stock"), 5 + change }, { QStringLiteral("created_at"), 1717243200000.0 } };
    if (!note.isEmpty())
        entry.insert(QStringLiteral("note"), note);
    return entry;
}

// A fresh shop and, once open() is called, the stock history screen inside its window.
struct Shop
{
    // Declared before screen, so the environment outlives the screen parented to its frame:
    // members are destroyed in reverse order.
    ScreenTestEnvironment env;
    // Loading the preferences brings back the default language; these checks read French.
    Shop() { setTranslationLanguage(QStringLiteral("fr")); }

    std::unique_ptr<StockHistoryScreen> screen;

    // Name and stock are inserted last, so they override any same keys in extra; prices are fixed
    // at 100 and 60, and the call returns the new product's id.
    QString createProduct(const QString& name, double stock, QJsonObject extra = {})
    {
        extra.insert(QStringLiteral("name"), name);
        extra.insert(QStringLiteral("selling_price"), 100);
        extra.insert(QStringLiteral("cost_price"), 60);
        extra.insert(QStringLiteral("stock_quantity"), stock);
        return awaitResult(
            env.services().call([extra](ServiceSet& services) { return services.products->createProduct(extra); }));
    }

    // Archiving is done by setting is_active to false on the product.
    void archive(const QString& productId)
    {
        awaitResult(env.services().call([productId](ServiceSet& services) {
            services.products->updateProduct(productId, { { QStringLiteral("is_active"), false } });
        }));
    }

    // The fixed clock gives each log the given time, so tests can write logs out of order and
    // still know the listed order; cleanup also resets it if a check aborts midway.
    void log(qint64 at, const QString& productId, const QString& type, double change, const QString& note = {})
    {
        Clock::setFixed(at);
        QJsonObject input { { QStringLiteral("product_id"), productId }, { QStringLiteral("change_type"), type },
            { QStringLiteral("quantity_change"), change } };
        if (!note.isEmpty())
            input.insert(QStringLiteral("note"), note);
        awaitResult(
            env.services().call([input](ServiceSet& services) { return services.inventory->createLog(input); }));
        Clock::reset();
    }

    // The spy is made before show() so a quick loaded signal is not missed; the screen must
    // already be showing its loading state, then gets up to 20 seconds to finish.
    bool open()
    {
        screen = std::make_unique<StockHistoryScreen>(env.services(), &env.frame());
        screen->resize(env.frame().size());
        QSignalSpy loaded(screen.get(), &StockHistoryScreen::loaded);
        screen->show();
        // The first load is still on its way: the screen says so.
        if (!screen->isLoading() || !screen->loadingState()->isVisible())
            return false;
        return loaded.wait(20000);
    }

    void clickTab(StockHistoryScreen::Tab tab) { QTest::mouseClick(screen->tabButton(tab), Qt::LeftButton); }

    // Keeps only the cards that qobject_cast can turn into Card, in the screen's order.
    template <typename Card> QList<Card*> shown() const
    {
        QList<Card*> cards;
        for (QWidget* widget : screen->cards()) {
            if (auto* card = qobject_cast<Card*>(widget))
                cards.append(card);
        }
        return cards;
    }
};

} // namespace

class TestStockHistoryScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setTranslationLanguage(QStringLiteral("fr")); }

    // Restores the real clock and French, which later tests read.
    void cleanup()
    {
        Clock::reset();
        setTranslationLanguage(QStringLiteral("fr"));
    }

    // Milk starts at 5 with its own threshold of 8 and drops to 3 after the sale; bread ends at
    // 109; sugar sits at 1 on the default threshold; salt is untracked, two products are archived,
    // and one log names a product id that was never created.
    void tabsListTheRightProducts()
    {
        Shop shop;
        const QString milk
            = shop.createProduct(QStringLiteral("Lait"), 5, { { QStringLiteral("min_stock_alert"), 8 } });
        const QString bread = shop.createProduct(QStringLiteral("Pain"), 100);
        shop.createProduct(QStringLiteral("Sucre"), 1);
        shop.createProduct(QStringLiteral("Huile"), 0);
        shop.createProduct(QStringLiteral("Café"), 0);
        shop.createProduct(QStringLiteral("Sel"), 0, { { QStringLiteral("stock_tracked"), false } });
        shop.archive(shop.createProduct(QStringLiteral("Vieux"), 0));
        shop.archive(shop.createProduct(QStringLiteral("Ancien"), 2));
        shop.log(1'000'000, bread, QStringLiteral("PURCHASE"), 10, QStringLiteral("Facture 12"));
        shop.log(3'000'000, milk, QStringLiteral("SALE"), -2);
        shop.log(2'000'000, bread, QStringLiteral("DAMAGED"), -1);
        shop.log(500'000, QStringLiteral("deleted-long-ago"), QStringLiteral("ADJUSTMENT"), 4);
        QVERIFY(shop.open());

        // Movements first, newest first.
        QCOMPARE(shop.screen->currentTab(), StockHistoryScreen::Tab::Movements);
        QVERIFY(shop.screen->tabButton(StockHistoryScreen::Tab::Movements)->isChecked());
        const QList<StockMovementCard*> movements = shop.shown<StockMovementCard>();
        // By time the order is the milk sale, the bread damage, the bread purchase, then the log
        // for the absent product.
        QCOMPARE(movements.size(), 4);
        QCOMPARE(movements.at(0)->typeLabel()->text(), text("message135"));
        // Each names its product; one no longer in the catalogue says so.
        QCOMPARE(movements.at(0)->productText(), QStringLiteral("Lait"));
        QCOMPARE(movements.at(2)->productText(), QStringLiteral("Pain"));
        QCOMPARE(movements.at(3)->productText(), text("cash.deletedProduct"));
        QCOMPARE(movements.at(1)->typeLabel()->text(), text("message138"));
        QCOMPARE(movements.at(2)->typeLabel()->text(), text("message136"));
        // Reads as the previous stock 5 and the new stock 3 behind their labels.
        QCOMPARE(plain(movements.at(0)->stockText()),
            text("message141") + QStringLiteral(" 5   ") + text("message142") + QStringLiteral(" 3"));
        QCOMPARE(movements.at(0)->noteText(), QString());
        // The note is shown behind its label, while a movement without a note shows nothing.
        QCOMPARE(movements.at(2)->noteText(), text("message116") + QStringLiteral(" Facture 12"));
        QVERIFY(!movements.at(0)->dateText().isEmpty());

        // Low: above zero and at or under the threshold, lowest stock first; the stock (after the
        // sale, 3) against its own threshold or the default one.
        shop.clickTab(StockHistoryScreen::Tab::LowStock);
        QCOMPARE(shop.screen->currentTab(), StockHistoryScreen::Tab::LowStock);
        const QList<StockAlertCard*> low = shop.shown<StockAlertCard>();
        // Bread is above every threshold, the archived product at 2 and the untracked one are left
        // out, and sugar at 1 comes before milk at 3.
        QCOMPARE(low.size(), 2);
        // The card count matching the alert cards shows no other widget kinds are mixed into the
        // list.
        QCOMPARE(shop.screen->cards().size(), 2);
        QCOMPARE(low.at(0)->nameText(), QStringLiteral("Sucre"));
        QCOMPARE(plain(low.at(0)->statusText()),
            QStringLiteral("1 ") + text("message150") + QLatin1Char(' ') + QString::number(DEFAULT_MIN_STOCK_ALERT));
        QCOMPARE(low.at(1)->nameText(), QStringLiteral("Lait"));
        QCOMPARE(plain(low.at(1)->statusText()), QStringLiteral("3 ") + text("message150") + QStringLiteral(" 8"));

        // Out of stock: tracked, active, at zero, by name, with the sold-out mark.
        shop.clickTab(StockHistoryScreen::Tab::OutOfStock);
        const QList<StockAlertCard*> out = shop.shown<StockAlertCard>();
        // Salt is at zero but untracked, and the archived product is inactive, so only the two
        // tracked active products at zero are listed, alphabetically.
        QCOMPARE(out.size(), 2);
        QCOMPARE(out.at(0)->nameText(), QStringLiteral("Café"));
        QCOMPARE(out.at(1)->nameText(), QStringLiteral("Huile"));
        for (const StockAlertCard* card : out)
            QCOMPARE(card->statusText(), text("message153"));

        shop.clickTab(StockHistoryScreen::Tab::Movements);
        QCOMPARE(shop.shown<StockMovementCard>().size(), 4);
    }

    // A single well-stocked product and no logs: the test expects creating a product to log no
    // movement, so every tab shows its own empty state.
    void emptyTabs()
    {
        Shop shop;
        shop.createProduct(QStringLiteral("Pain"), 100);
        QVERIFY(shop.open());
        const struct
        {
            StockHistoryScreen::Tab tab;
            const char* title;
            const char* hint;
        } tabs[] = {
            { StockHistoryScreen::Tab::LowStock, "message151", "message152" },
            { StockHistoryScreen::Tab::OutOfStock, "message154", "message155" },
            { StockHistoryScreen::Tab::Movements, "message148", "message149" },
        };
        for (const auto& expected : tabs) {
            shop.clickTab(expected.tab);
            QVERIFY(shop.screen->cards().isEmpty());
            QVERIFY(shop.screen->emptyState()->isVisible());
            QCOMPARE(shop.screen->emptyState()->title(), text(expected.title));
            QCOMPARE(shop.screen->emptyState()->message(), text(expected.hint));
        }
    }

    // In French the change text carries an explicit plus for gains and a decimal comma, so 1.5
    // shows as +1,5; only changes above zero take the success colour, which is why zero is danger.
    void movementCardStyle_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("change");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("typeColor");
        QTest::addColumn<QString>("changeText");
        QTest::addColumn<QString>("changeColor");

        QTest::newRow("sale") << u"SALE"_s << -2.0 << text("message135") << u"danger"_s << u"-2"_s << u"danger"_s;
        QTest::newRow("purchase") << u"PURCHASE"_s << 12.0 << text("message136") << u"success"_s << u"+12"_s
                                  << u"success"_s;
        QTest::newRow("return") << u"RETURN"_s << 1.5 << text("message137") << u"primary"_s << u"+1,5"_s
                                << u"success"_s;
        QTest::newRow("damaged") << u"DAMAGED"_s << -1.0 << text("message138") << u"danger"_s << u"-1"_s << u"danger"_s;
        QTest::newRow("adjustment") << u"ADJUSTMENT"_s << 4.0 << text("message139") << u"warning"_s << u"+4"_s
                                    << u"success"_s;
        QTest::newRow("withdrawal") << u"PARTNER_WITHDRAWAL"_s << -3.0 << text("settlements.typeProductWithdrawal")
                                    << u"primary"_s << u"-3"_s << u"danger"_s;
        // Unknown kinds are shown as written; no change is not a gain.
        QTest::newRow("unknown") << u"INVENTAIRE"_s << 0.0 << u"INVENTAIRE"_s << u"textSecondary"_s << u"0"_s
                                 << u"danger"_s;
    }

    void movementCardStyle()
    {
        QFETCH(QString, type);
        QFETCH(double, change);
        QFETCH(QString, label);
        QFETCH(QString, typeColor);
        QFETCH(QString, changeText);
        QFETCH(QString, changeColor);

        // Built straight from JSON, without a service or a screen.
        StockMovementCard card(movement(type, change));
        QCOMPARE(card.typeLabel()->text(), label);
        QVERIFY(card.typeLabel()->colorName() == colorNamed(typeColor));
        QCOMPARE(plain(card.changeLabel()->text()), changeText);
        QVERIFY(card.changeLabel()->colorName() == colorNamed(changeColor));
        // One slim row in a long log at a shop's usual width.
        const int height = card.hasHeightForWidth() ? card.heightForWidth(900) : card.sizeHint().height();
        QVERIFY2(height <= 56, qPrintable(QString::number(height)));
    }

    // Language is switched after the screen has loaded, so the frame's retranslate() must reach
    // the tab buttons and the cards already shown without a reload.
    void followsTheLanguage()
    {
        Shop shop;
        shop.createProduct(QStringLiteral("Sucre"), 1);
        QVERIFY(shop.open());
        shop.clickTab(StockHistoryScreen::Tab::LowStock);
        setTranslationLanguage(QStringLiteral("ar"));
        shop.env.frame().retranslate();
        QCOMPARE(shop.screen->tabButton(StockHistoryScreen::Tab::OutOfStock)->text(),
            Translator::translate(Language::Arabic, QStringLiteral("message145")));
        const QList<StockAlertCard*> low = shop.shown<StockAlertCard>();
        QCOMPARE(low.size(), 1);
        QVERIFY(
            low.at(0)->statusText().contains(Translator::translate(Language::Arabic, QStringLiteral("message150"))));
    }

    // Registers the inventory screens on the context and pushes their path; QTRY_VERIFY allows the
    // router to create the screen on a later pass of the event loop.
    void registeredUnderItsPath()
    {
        ScreenTestEnvironment env;
        registerInventoryScreens(env.context());
        NavigationShell* navigation = env.frame().navigation();
        navigation->router().push(QStringLiteral("/inventory"));
        QTRY_VERIFY(qobject_cast<StockHistoryScreen*>(navigation->currentScreen()));
        QCOMPARE(navigation->currentHeader()->title(), text("message146"));
        QCOMPARE(navigation->currentHeader()->subtitle(), text("message147"));
    }
};

QTEST_MAIN(TestStockHistoryScreen)
#include "tst_stock_history_screen.moc"
