/*
 * Tests filterPosProducts, which keeps the products in a JSON array that match an optional
 * category id and a search text. The text is matched against name, barcode and SKU. Every row
 * filters the same four-product shelf and compares the ids kept, in order.
 */
#include "features/pos/services/PosProductFilter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

QStringList texts(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

// A small shelf: two categories, one product without barcode or SKU.
QJsonArray shelf()
{
    // Bread has no barcode or sku field, so matching must cope with fields that are absent.
    return QJsonDocument::fromJson(R"([
        {"id":"milk","name":"Lait Entier","barcode":"6130001","sku":"LAI-01","category_id":"dairy"},
        {"id":"yogurt","name":"Yaourt fraise","barcode":"6130002","sku":"LAI-02","category_id":"dairy"},
        {"id":"water","name":"Eau minérale","barcode":"6139999","sku":"BOI-01","category_id":"drinks"},
        {"id":"bread","name":"Baguette","category_id":"bakery"}
    ])")
        .array();
}

// Keeps input order, so the comparisons also check that the filter does not reorder products.
QStringList idsOf(const QJsonArray& products)
{
    QStringList ids;
    for (const QJsonValue& value : products)
        ids.append(value.toObject().value(QStringLiteral("id")).toString());
    return ids;
}

} // namespace

class TestPosProductFilter : public QObject
{
    Q_OBJECT

private slots:
    void filters_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");

        const QStringList all = texts({ "milk", "yogurt", "water", "bread" });
        QTest::newRow("no category, no text keeps all") << QString() << QString() << all;
        // Blank text trims to empty and filters nothing out.
        QTest::newRow("blank text keeps all") << QString() << QStringLiteral("   ") << all;
        QTest::newRow("category only") << QStringLiteral("dairy") << QString() << texts({ "milk", "yogurt" });
        // Outer spaces are trimmed and case is ignored; "lait ent" then matches the start of the
        // milk's name.
        QTest::newRow("name ignores case and spaces")
            << QString() << QStringLiteral("  lait ENT ") << texts({ "milk" });
        // "613000" is part of the milk's and yogurt's barcodes but not the water's 6139999.
        QTest::newRow("barcode part") << QString() << QStringLiteral(" 613000") << texts({ "milk", "yogurt" });
        QTest::newRow("sku ignores case") << QString() << QStringLiteral("boi-") << texts({ "water" });
        // Both conditions apply: "613" is in three barcodes, but only the water is in drinks.
        QTest::newRow("text within the category only")
            << QStringLiteral("drinks") << QStringLiteral("613") << texts({ "water" });
        // An unknown category keeps nothing, rather than being ignored.
        QTest::newRow("unknown category") << QStringLiteral("spices") << QString() << QStringList();
        QTest::newRow("no match") << QString() << QStringLiteral("café") << QStringList();
    }

    void filters()
    {
        QFETCH(QString, category);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(idsOf(filterPosProducts(shelf(), category, text)), expected);
    }
};

QTEST_GUILESS_MAIN(TestPosProductFilter)
#include "tst_pos_product_filter.moc"
