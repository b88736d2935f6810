/*
 * Tests the categories screen against a fresh shop: the empty hint, adding, refusing blank names,
 * renaming, deleting after a confirmation, product counts, switching language and its route. Shop
 * seeds data through the service layer, each call wrapped in awaitResult so it finishes before the
 * screen is built, and open() creates the screen in the environment's frame and waits for its
 * first loaded signal. Saves and deletes are followed by waitForReload, while cancelled actions
 * wait for the data lock to go idle, and the store is then read back through the same services.
 * French is set at startup, in each Shop and after each test, since followsTheLanguage switches to
 * Arabic.
 */
#include "app/Translator.h"
#include "features/categories/services/CategoriesRepository.h"
#include "features/categories/ui/CategoriesScreen.h"
#include "features/categories/ui/CategoriesScreens.h"
#include "features/categories/ui/CategoryNameDialog.h"
#include "features/categories/ui/CategoryRow.h"
#include "features/products/services/ProductsRepository.h"
#include "services/ProtectedServices.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/kit/Button.h"
#include "shell/kit/EmptyState.h"
#include "shell/kit/Input.h"
#include "shell/kit/Modal.h"
#include "shell/navigation/AppHeader.h"
#include "shell/navigation/DialogHost.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/Router.h"
#include "shell/navigation/ToastHost.h"
#include "support/ui/ScreenTestEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Translates through t in the current language, unlike the explicit Arabic lookups in
// followsTheLanguage.
QString text(const char* key, const QVariantMap& params = {})
{
    return t(QString::fromLatin1(key), params);
}

// The expected count label, filled through its count parameter.
QString productCount(int count)
{
    return text("categories.productCount", { { QStringLiteral("count"), count } });
}

// A fresh shop and, once open() is called, the categories screen inside its window.
struct Shop
{
    // Declared before screen, so the screen is destroyed first and never outlives the environment
    // whose frame is its parent.
    ScreenTestEnvironment env;
    // Loading the preferences brings back the default language; these checks read French.
    Shop() { setTranslationLanguage(QStringLiteral("fr")); }

    // Owned by the test rather than by the navigation; null until open() runs.
    std::unique_ptr<CategoriesScreen> screen;

    QString createCategory(const QString& name)
    {
        // awaitResult blocks until the service call finishes and gives back its result, here the
        // new category's id.
        return awaitResult(
            env.services().call([name](ServiceSet& services) { return services.categories->createCategory(name); }));
    }

    QString createProduct(const QString& name, const QString& categoryId)
    {
        // Prices are fixed; only the name and the category vary.
        const QJsonObject input { { QStringLiteral("name"), name }, { QStringLiteral("selling_price"), 100 },
            { QStringLiteral("cost_price"), 60 }, { QStringLiteral("category_id"), categoryId } };
        return awaitResult(
            env.services().call([input](ServiceSet& services) { return services.products->createProduct(input); }));
    }

    void archive(const QString& productId)
    {
        // Clearing is_active archives the product, which the screen is expected to leave out of
        // its count.
        awaitResult(env.services().call([productId](ServiceSet& services) {
            services.products->updateProduct(productId, { { QStringLiteral("is_active"), false } });
        }));
    }

    QJsonArray categories()
    {
        return awaitResult(
            env.services().call([](ServiceSet& services) { return services.categories->getAllCategories(); }));
    }

    QJsonObject product(const QString& id)
    {
        // The product result is turned into an object for key checks.
        return awaitResult(env.services().call([id](ServiceSet& services) {
            return services.products->getProductById(id);
        })).toObject();
    }

    bool open()
    {
        screen = std::make_unique<CategoriesScreen>(env.services(), &env.frame());
        screen->resize(env.frame().size());
        // The spy is attached before show() so the first load is caught; the wait allows up to
        // 20000 ms.
        QSignalSpy loaded(screen.get(), &CategoriesScreen::loaded);
        screen->show();
        return loaded.wait(20000);
    }

    // Waits for the reload that a save or a delete starts.
    bool waitForReload()
    {
        // Used after an action; gives false if no loaded signal arrives within 20000 ms.
        QSignalSpy loaded(screen.get(), &CategoriesScreen::loaded);
        return loaded.wait(20000);
    }

    // Names in the order the rows are shown.
    QStringList names() const
    {
        QStringList shown;
        for (const CategoryRow* row : screen->rows())
            shown.append(row->nameText());
        return shown;
    }

    // The first row whose name matches exactly, or null when none does.
    CategoryRow* row(const QString& name) const
    {
        for (CategoryRow* row : screen->rows()) {
            if (row->nameText() == name)
                return row;
        }
        return nullptr;
    }
};

// Reads the label with this object name inside the current modal.
QString noticeText(const char* objectName)
{
    return DialogHost::current()->modal()->findChild<QLabel*>(QString::fromLatin1(objectName))->text();
}

} // namespace

class TestCategoriesScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setTranslationLanguage(QStringLiteral("fr")); }

    // Restores French after each test, since followsTheLanguage leaves Arabic set.
    void cleanup()
    {
        DialogHost::clearNextAnswer();
        setTranslationLanguage(QStringLiteral("fr"));
    }

    void emptyShopShowsHintUntilFirstCategory()
    {
        Shop shop;
        QVERIFY(shop.open());
        QVERIFY(shop.screen->rows().isEmpty());
        QVERIFY(shop.screen->emptyState()->isVisible());
        QCOMPARE(shop.screen->emptyState()->title(), text("categories.empty"));
        QCOMPARE(shop.screen->emptyState()->message(), text("categories.emptyHint"));

        QTest::mouseClick(shop.screen->addButton(), Qt::LeftButton);
        CategoryNameDialog* dialog = shop.screen->nameDialog();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->title(), text("categories.add"));
        QCOMPARE(dialog->nameInput()->text(), QString());
        // The save button's title comes from the key message178.
        QCOMPARE(dialog->saveButton()->title(), text("message178"));

        // Enter in the field saves; the name is stored trimmed.
        QTest::keyClicks(dialog->nameInput()->lineEdit(), QStringLiteral("  Boissons  "));
        QTest::keyClick(dialog->nameInput()->lineEdit(), Qt::Key_Return);
        QVERIFY(shop.waitForReload());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(shop.names(), QStringList { QStringLiteral("Boissons") });
        QCOMPARE(shop.row(QStringLiteral("Boissons"))->countText(), productCount(0));
        QVERIFY(!shop.screen->emptyState()->isVisible());
        // The store holds exactly one category after the save.
        QCOMPARE(shop.categories().size(), 1);
        QCOMPARE(
            shop.categories().at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Boissons"));

        // Opened again, the dialog starts empty.
        QTest::mouseClick(shop.screen->addButton(), Qt::LeftButton);
        QCOMPARE(dialog->nameInput()->text(), QString());
    }

    void blankNameIsRefusedAndEscapeCloses()
    {
        Shop shop;
        QVERIFY(shop.open());
        CategoryNameDialog* dialog = shop.screen->nameDialog();
        QTest::mouseClick(shop.screen->addButton(), Qt::LeftButton);
        QTest::keyClicks(dialog->nameInput()->lineEdit(), QStringLiteral("   "));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);

        QVERIFY(DialogHost::current()->isShowing());
        QCOMPARE(noticeText("dialogTitle"), text("message020"));
        QCOMPARE(noticeText("dialogMessage"), text("categories.nameRequired"));
        // Emitting closeRequested closes the notice as a user would; the name dialog behind it
        // stays open.
        emit DialogHost::current()->modal()->closeRequested();
        QVERIFY(dialog->isVisible());

        // Focus goes back to the field so the typed keys and Escape reach it.
        dialog->nameInput()->lineEdit()->setFocus();
        QTest::keyClicks(dialog->nameInput()->lineEdit(), QStringLiteral("Épices"));
        QTest::keyClick(dialog->nameInput()->lineEdit(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        // Waits until no data work is pending, so the read below sees the store as Escape left it.
        QVERIFY(waitForDataLockIdle());
        QVERIFY(shop.categories().isEmpty());
        QVERIFY(shop.screen->rows().isEmpty());
    }

    void countsOnlyProductsNotArchivedAndRenameKeepsThem()
    {
        Shop shop;
        const QString drinks = shop.createCategory(QStringLiteral("Boissons"));
        shop.createCategory(QStringLiteral("Conserves"));
        shop.createProduct(QStringLiteral("Eau"), drinks);
        shop.createProduct(QStringLiteral("Jus"), drinks);
        // Soda is archived right after creation, so only two of the three drinks count.
        shop.archive(shop.createProduct(QStringLiteral("Soda"), drinks));
        QVERIFY(shop.open());

        QCOMPARE(shop.names(), (QStringList { QStringLiteral("Boissons"), QStringLiteral("Conserves") }));
        QCOMPARE(shop.row(QStringLiteral("Boissons"))->countText(), productCount(2));
        QCOMPARE(shop.row(QStringLiteral("Conserves"))->countText(), productCount(0));

        QTest::mouseClick(shop.row(QStringLiteral("Boissons"))->renameButton(), Qt::LeftButton);
        CategoryNameDialog* dialog = shop.screen->nameDialog();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->title(), text("categories.rename"));
        QCOMPARE(dialog->nameInput()->text(), QStringLiteral("Boissons"));
        // setText replaces the whole name instead of typing after the old one.
        dialog->nameInput()->setText(QStringLiteral("Eaux et jus"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QVERIFY(shop.waitForReload());

        QVERIFY(!dialog->isVisible());
        QVERIFY(!shop.row(QStringLiteral("Boissons")));
        CategoryRow* renamed = shop.row(QStringLiteral("Eaux et jus"));
        QVERIFY(renamed);
        // The renamed row keeps the same category id and the same count.
        QCOMPARE(renamed->categoryId(), drinks);
        QCOMPARE(renamed->countText(), productCount(2));
        QCOMPARE(shop.categories().size(), 2);
    }

    void deleteAsksFirstThenUnlinksProducts()
    {
        Shop shop;
        const QString drinks = shop.createCategory(QStringLiteral("Boissons"));
        const QString water = shop.createProduct(QStringLiteral("Eau"), drinks);
        QVERIFY(shop.open());
        // A slim row whose delete is a quiet action, still confirmed below.
        QTRY_VERIFY(shop.row(QStringLiteral("Boissons"))->height() <= 56);
        QCOMPARE(shop.row(QStringLiteral("Boissons"))->deleteButton()->variant(), Button::Variant::Ghost);

        // Cancelled: nothing changes.
        DialogHost::setNextAnswer(false);
        QTest::mouseClick(shop.row(QStringLiteral("Boissons"))->deleteButton(), Qt::LeftButton);
        QVERIFY(waitForDataLockIdle());
        QCOMPARE(shop.categories().size(), 1);
        QCOMPARE(shop.names(), QStringList { QStringLiteral("Boissons") });

        // With no answer queued, the real confirmation modal is shown and checked.
        QTest::mouseClick(shop.row(QStringLiteral("Boissons"))->deleteButton(), Qt::LeftButton);
        QVERIFY(DialogHost::current()->isShowing());
        QCOMPARE(noticeText("dialogTitle"), text("categories.deleteConfirmTitle"));
        QCOMPARE(noticeText("dialogMessage"),
            text("categories.deleteConfirmMsg", { { QStringLiteral("name"), QStringLiteral("Boissons") } }));
        auto* confirm = DialogHost::current()->modal()->findChild<Button*>(QStringLiteral("dialogConfirm"));
        QCOMPARE(confirm->title(), text("message019"));
        QTest::mouseClick(confirm, Qt::LeftButton);
        QVERIFY(shop.waitForReload());

        QVERIFY(shop.screen->rows().isEmpty());
        QVERIFY(shop.screen->emptyState()->isVisible());
        QTRY_COMPARE(shop.env.frame().toasts()->text(), text("categories.deleted"));
        QVERIFY(shop.categories().isEmpty());
        // The product still exists but no longer has a category_id key.
        QVERIFY(!shop.product(water).contains(QStringLiteral("category_id")));
    }

    void followsTheLanguage()
    {
        Shop shop;
        const QString drinks = shop.createCategory(QStringLiteral("Boissons"));
        shop.createProduct(QStringLiteral("Eau"), drinks);
        QVERIFY(shop.open());
        // Switches to Arabic and retranslates the frame, the screen's parent, without reopening
        // the screen.
        setTranslationLanguage(QStringLiteral("ar"));
        shop.env.frame().retranslate();
        CategoryRow* row = shop.row(QStringLiteral("Boissons"));
        // Expected texts are looked up in Arabic explicitly rather than through t.
        QCOMPARE(row->countText(),
            Translator::translate(
                Language::Arabic, QStringLiteral("categories.productCount"), { { QStringLiteral("count"), 1 } }));
        QCOMPARE(
            row->renameButton()->title(), Translator::translate(Language::Arabic, QStringLiteral("categories.rename")));
        QCOMPARE(shop.screen->addButton()->title(),
            Translator::translate(Language::Arabic, QStringLiteral("categories.add")));
    }

    void registeredUnderItsPath()
    {
        // A separate environment without Shop: only the registration and the router are used.
        ScreenTestEnvironment env;
        registerCategoriesScreens(env.context());
        NavigationShell* navigation = env.frame().navigation();
        navigation->router().push(QStringLiteral("/categories"));
        // QTRY_VERIFY retries until the pushed screen becomes current.
        QTRY_VERIFY(qobject_cast<CategoriesScreen*>(navigation->currentScreen()));
        QCOMPARE(navigation->currentHeader()->title(), text("categories.title"));
        QCOMPARE(navigation->currentHeader()->subtitle(), text("categories.subtitle"));
    }
};

QTEST_MAIN(TestCategoriesScreen)
#include "tst_categories_screen.moc"
