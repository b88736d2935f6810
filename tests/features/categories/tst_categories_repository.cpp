/*
 * Tests CategoriesRepository over a LocalStore in a fresh data directory. It covers creating,
 * renaming and deleting categories, and listing them sorted by name with per-category product
 * counts. It also checks the fallbacks when a stored collection cannot be read. Deleting a
 * category also rewrites the products collection, and one test pins the order of those two saves.
 * The last test reaches the same methods by name through the operation registry, passing
 * positional JSON arguments.
 */
#include "app/AppError.h"
#include "app/Clock.h"
#include "features/categories/services/CategoriesRepository.h"
#include "services/ServiceSet.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "support/TestSupport.h"
#include "wiring/ServiceOperations.h"
#include "wiring/operations/CategoriesServiceOperations.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

namespace {
// Fixed ids let the tests refer to the categories they seed directly, without reading back
// generated ones.
const QString catA = QStringLiteral("cat-a");
const QString catB = QStringLiteral("cat-b");

QJsonObject category(const QString& id, const QString& name)
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("name"), name }, { QStringLiteral("created_at"), 1 } };
}

// category_id and is_active are set only when given. This lets a product lack the key entirely, a
// case the delete and count tests tell apart from an explicit null.
QJsonObject product(const QString& id, const QJsonValue& categoryId, const QJsonValue& isActive = QJsonValue::Undefined)
{
    QJsonObject record { { QStringLiteral("id"), id }, { QStringLiteral("name"), id },
        { QStringLiteral("stock_quantity"), 4 } };
    if (!categoryId.isUndefined())
        record.insert(QStringLiteral("category_id"), categoryId);
    if (!isActive.isUndefined())
        record.insert(QStringLiteral("is_active"), isActive);
    return record;
}

QStringList namesOf(const QJsonArray& categories)
{
    QStringList names;
    for (const QJsonValue& value : categories)
        names.append(value.toObject().value(QStringLiteral("name")).toString());
    return names;
}

QHash<QString, int> countsOf(const QJsonArray& categories)
{
    QHash<QString, int> counts;
    for (const QJsonValue& value : categories) {
        const QJsonObject object = value.toObject();
        // -1 marks a category without a productCount, so a missing field cannot pass for a real 0.
        counts.insert(
            object.value(QStringLiteral("id")).toString(), object.value(QStringLiteral("productCount")).toInt(-1));
    }
    return counts;
}

// Leaves unreadable text under a collection key so that its next load fails.
void corrupt(LocalStore& store, const QString& key)
{
    // The text is not a JSON array, so the next webLoad of that key fails.
    store.storage().setItem(key, QStringLiteral("{not an array"));
    // The cache is dropped so the next load reads the broken text instead of a copy already held.
    store.invalidateWebCache();
    // Each ignoreMessage absorbs one matching warning and must be registered before that warning
    // is emitted. This one covers the first failed load; callers add one for each further load.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^webLoad failed for ")));
}
} // namespace

class TestCategoriesRepository : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Clock::reset(); }

    void namesSortWithArabicCollation_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("listed");
        // Arabic names list in alphabet order: alif with hamza, then ba, then jim.
        QTest::newRow("arabic letters") << QStringList { u"ب"_qs, u"أ"_qs, u"ج"_qs }
                                        << QStringList { u"أ"_qs, u"ب"_qs, u"ج"_qs };
        // Case and accents do not push a name past the rest of its letter, as a code-unit sort would.
        QTest::newRow("french names") << QStringList { u"Zèbre"_qs, u"eau"_qs, u"Épices"_qs, u"Beurre"_qs }
                                      << QStringList { u"Beurre"_qs, u"eau"_qs, u"Épices"_qs, u"Zèbre"_qs };
        // Arabic names come before Latin ones, and Latin names ignore case, so alimentation sits
        // before Boissons.
        QTest::newRow("arabic before latin") << QStringList { u"Boissons"_qs, u"مشروبات"_qs, u"alimentation"_qs,
            u"أدوات"_qs } << QStringList { u"أدوات"_qs, u"مشروبات"_qs, u"alimentation"_qs, u"Boissons"_qs };
    }

    void namesSortWithArabicCollation()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, listed);
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        CategoriesRepository categories(store);
        for (const QString& name : stored)
            categories.createCategory(name);

        QCOMPARE(namesOf(categories.getAllCategories()), listed);
        QCOMPARE(namesOf(categories.getCategoriesWithCounts()), listed);
        // Stored in creation order; only the listing is sorted.
        QCOMPARE(namesOf(store.webLoad(WebKeys::categories)), stored);
    }

    void createAppendsATrimmedRecord()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        store.webSave(WebKeys::categories, { category(catA, QStringLiteral("Lait")) });
        CategoriesRepository categories(store);
        // A fixed clock sets created_at, which the expected record compares exactly.
        Clock::setFixed(1700000000000);

        // Surrounding spaces and the newline are trimmed, and the new record is appended after the
        // existing one.
        const QString id = categories.createCategory(QStringLiteral("  Épicerie fine \n"));

        const QJsonArray stored = store.webLoad(WebKeys::categories);
        QCOMPARE(stored.size(), 2);
        const QJsonObject expected { { QStringLiteral("id"), id },
            { QStringLiteral("name"), QStringLiteral("Épicerie fine") },
            { QStringLiteral("created_at"), qint64(1700000000000) } };
        QCOMPARE(stored.at(1).toObject(), expected);
        QCOMPARE(categories.getCategoryById(id).toObject(), expected);
        // An unknown id gives a null value rather than a failure.
        QVERIFY(categories.getCategoryById(QStringLiteral("missing")).isNull());

        // Names need not be unique.
        const QString twin = categories.createCategory(QStringLiteral("Lait"));
        // The duplicate name still gets a fresh id and its own record.
        QVERIFY(twin != catA);
        QCOMPARE(store.webLoad(WebKeys::categories).size(), 3);
    }

    void blankNamesAreRefusedWithoutWriting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces") << QStringLiteral("   ");
        QTest::newRow("tab and newline") << QStringLiteral("\t\n");
    }

    void blankNamesAreRefusedWithoutWriting()
    {
        QFETCH(QString, name);
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        const QJsonArray before { category(catA, QStringLiteral("Lait")) };
        store.webSave(WebKeys::categories, before);
        CategoriesRepository categories(store);

        // Both create and rename refuse a blank name with categories.nameRequired.
        QCOMPARE(
            failureKey(failureOf([&] { categories.createCategory(name); })), QStringLiteral("categories.nameRequired"));
        QCOMPARE(failureKey(failureOf([&] { categories.updateCategory(catA, name); })),
            QStringLiteral("categories.nameRequired"));
        // Dropping the cache makes the check read storage, showing that nothing was written there.
        store.invalidateWebCache();
        QCOMPARE(store.webLoad(WebKeys::categories), before);
    }

    void updateRenamesOnlyAKnownCategory()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        store.webSave(
            WebKeys::categories, { category(catA, QStringLiteral("Lait")), category(catB, QStringLiteral("Pain")) });
        CategoriesRepository categories(store);

        // Renaming trims the name and keeps the record's other fields and its place in the list.
        categories.updateCategory(catB, QStringLiteral("  Boulangerie "));
        QJsonObject renamed = category(catB, QStringLiteral("Boulangerie"));
        QCOMPARE(store.webLoad(WebKeys::categories).at(1).toObject(), renamed);

        const QJsonArray before = store.webLoad(WebKeys::categories);
        // An unknown id is skipped without a failure and without a write.
        categories.updateCategory(QStringLiteral("missing"), QStringLiteral("Autre"));
        store.invalidateWebCache();
        QCOMPARE(store.webLoad(WebKeys::categories), before);
    }

    void deleteLeavesItsProductsWithoutACategory()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        store.webSave(
            WebKeys::categories, { category(catA, QStringLiteral("Lait")), category(catB, QStringLiteral("Pain")) });
        // p3 is archived with false, p4 has no category key and p6 a null one, so catA counts only
        // p1 and p5.
        store.webSave(WebKeys::products,
            { product(QStringLiteral("p1"), catA), product(QStringLiteral("p2"), catB),
                product(QStringLiteral("p3"), catA, false), product(QStringLiteral("p4"), QJsonValue::Undefined),
                product(QStringLiteral("p5"), catA), product(QStringLiteral("p6"), QJsonValue::Null) });
        CategoriesRepository categories(store);
        QCOMPARE(countsOf(categories.getCategoriesWithCounts()).value(catA), 2);

        categories.deleteCategory(catA);

        store.invalidateWebCache();
        QCOMPARE(namesOf(store.webLoad(WebKeys::categories)), QStringList { QStringLiteral("Pain") });
        // Deleting catA removes the category_id key from each of its products, archived p3
        // included, rather than nulling it; p4 and p6 are left as they were.
        const QJsonArray expected { product(QStringLiteral("p1"), QJsonValue::Undefined),
            product(QStringLiteral("p2"), catB), product(QStringLiteral("p3"), QJsonValue::Undefined, false),
            product(QStringLiteral("p4"), QJsonValue::Undefined), product(QStringLiteral("p5"), QJsonValue::Undefined),
            product(QStringLiteral("p6"), QJsonValue::Null) };
        QCOMPARE(store.webLoad(WebKeys::products), expected);
        const QHash<QString, int> counts = countsOf(categories.getCategoriesWithCounts());
        QCOMPARE(counts.size(), 1);
        QCOMPARE(counts.value(catB), 1);
    }

    void deleteSavesTheCategoriesBeforeTheProducts()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        store.webSave(
            WebKeys::categories, { category(catA, QStringLiteral("Lait")), category(catB, QStringLiteral("Pain")) });
        // Products are unreadable, so the delete fails on them, yet the categories were saved
        // first and already lack catA.
        corrupt(store, WebKeys::products);
        // The repository logs its own warning for the failure, which must be ignored as well.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error deleting category: ")));
        CategoriesRepository categories(store);

        QCOMPARE(
            failureCode(failureOf([&] { categories.deleteCategory(catA); })), QStringLiteral("invalid_collection"));
        store.invalidateWebCache();
        QCOMPARE(namesOf(store.webLoad(WebKeys::categories)), QStringList { QStringLiteral("Pain") });
    }

    void countsSkipOnlyProductsArchivedWithFalse_data()
    {
        QTest::addColumn<QJsonValue>("isActive");
        QTest::addColumn<int>("count");
        // Only a literal false drops a product from its count; absent, null, true and even 0 all
        // count.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 1;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 1;
        QTest::newRow("true") << QJsonValue(true) << 1;
        QTest::newRow("1") << QJsonValue(1) << 1;
        QTest::newRow("0") << QJsonValue(0) << 1;
        QTest::newRow("false") << QJsonValue(false) << 0;
    }

    void countsSkipOnlyProductsArchivedWithFalse()
    {
        QFETCH(QJsonValue, isActive);
        QFETCH(int, count);
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        store.webSave(
            WebKeys::categories, { category(catA, QStringLiteral("Lait")), category(catB, QStringLiteral("Pain")) });
        store.webSave(
            WebKeys::products, { product(QStringLiteral("p1"), catA, isActive), product(QStringLiteral("p2"), catB) });

        const QHash<QString, int> counts = countsOf(CategoriesRepository(store).getCategoriesWithCounts());
        QCOMPARE(counts.value(catA), count);
        QCOMPARE(counts.value(catB), 1);
    }

    void unreadableCollectionsGiveTheDescribedFallbacks()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        store.webSave(WebKeys::categories, { category(catA, QStringLiteral("Lait")) });
        store.webSave(WebKeys::products, { product(QStringLiteral("p1"), catA) });
        CategoriesRepository categories(store);

        // With products unreadable, the listing still returns every category, each with a count of
        // 0.
        corrupt(store, WebKeys::products);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error counting category products: ")));
        const QJsonArray counted = categories.getCategoriesWithCounts();
        QCOMPARE(counted.size(), 1);
        QCOMPARE(counted.at(0).toObject().value(QStringLiteral("productCount")), QJsonValue(0));

        // With categories unreadable, listing gives an empty array, lookup gives null and creation
        // fails with invalid_collection. Each call loads the broken collection again, so each
        // needs its own ignored warnings.
        corrupt(store, WebKeys::categories);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error fetching categories: ")));
        QCOMPARE(categories.getAllCategories(), QJsonArray());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^webLoad failed for ")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error fetching category: ")));
        QVERIFY(categories.getCategoryById(catA).isNull());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^webLoad failed for ")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error creating category: ")));
        QCOMPARE(failureCode(failureOf([&] { categories.createCategory(QStringLiteral("Pain")); })),
            QStringLiteral("invalid_collection"));
    }

    void operationsTakeTheirArgumentsInOrder()
    {
        TestDataDir dir;
        LocalStore store(dir.databasePath());
        ServiceSet services;
        services.categories = std::make_shared<CategoriesRepository>(store);
        ServiceOperationRegistry registry;
        registerCategoriesServiceOperations(registry);
        // call looks an operation up by name, throws UsageError for an unknown one, and passes the
        // arguments as a positional JSON array.
        const auto call = [&](const char* name, const QJsonArray& arguments) {
            const ServiceOperation* operation = registry.find(QLatin1String(name));
            if (!operation)
                throw UsageError(QLatin1String(name));
            return (*operation)(services, OperationArguments(arguments));
        };

        // The new id comes back as a JSON string and is reused by the later calls.
        const QString id = call("categories.createCategory", { QStringLiteral(" Lait ") }).toString();
        call("categories.createCategory", { QStringLiteral("Café") });
        call("categories.updateCategory", { id, QStringLiteral("Boissons") });
        QCOMPARE(call("categories.getCategoryById", { id }).toObject().value(QStringLiteral("name")).toString(),
            QStringLiteral("Boissons"));
        // Listing through the registry is sorted too: Boissons before Café.
        QCOMPARE(namesOf(call("categories.getAllCategories", {}).toArray()),
            (QStringList { QStringLiteral("Boissons"), QStringLiteral("Café") }));
        QCOMPARE(call("categories.getCategoriesWithCounts", {}).toArray().size(), 2);
        call("categories.deleteCategory", { id });
        QCOMPARE(namesOf(store.webLoad(WebKeys::categories)), QStringList { QStringLiteral("Café") });

        // Too few arguments, or an argument of the wrong JSON type, makes the call fail.
        QVERIFY(failureOf([&] { call("categories.updateCategory", { id }); }));
        QVERIFY(failureOf([&] { call("categories.createCategory", { 42 }); }));
    }
};

QTEST_GUILESS_MAIN(TestCategoriesRepository)
#include "tst_categories_repository.moc"
