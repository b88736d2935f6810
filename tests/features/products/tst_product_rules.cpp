/*
 * Tests the product rules: draft field checks in two wordings, stock tracking and low-stock
 * alerts, the active flag, promotional prices, the stored pricing document, and the cheapest total
 * for a quantity under bundle offers. Most checks are data-driven QtTest pairs: a `_data` slot
 * adds named rows, and the slot of the same name fetches each row and runs the rule against it.
 * The helpers in the anonymous namespace build the JSON records and cart lines the rules read. A
 * private reference recurrence, `plainLowestPrice`, gives the expected totals that
 * `lowestQuantityPrice` must match exactly.
 */
#include "app/CodeError.h"
#include "app/Money.h"
#include "features/products/services/PricingRules.h"
#include "features/products/services/ProductDraftValidator.h"
#include "features/products/services/PromotionalPrice.h"
#include "features/products/services/StockRules.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

// Builds a catalogue record with an id, a display name of "Produit " plus the id, and a stock
// quantity. This is why warnings for unnamed lines come back as "Produit e" and similar.
QJsonObject product(const QString& id, double stock, const QJsonObject& extra = {})
{
    QJsonObject record { { QStringLiteral("id"), id }, { QStringLiteral("name"), QStringLiteral("Produit ") + id },
        { QStringLiteral("stock_quantity"), stock } };
    // The extra keys are inserted after the base ones, so a caller can also replace `id`, `name`
    // or `stock_quantity` with its own values.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        record.insert(it.key(), it.value());
    return record;
}

QJsonObject cartLine(const QString& productId, double quantity)
{
    return { { QStringLiteral("productId"), productId }, { QStringLiteral("quantity"), quantity } };
}

QString text(const QJsonObject& document)
{
    // Serialises the object as compact JSON text, which lets tests feed `readPricing` a stored
    // string rather than an already parsed object.
    return QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact));
}

// Offer i (counting from 1) is for i + 1 units at i × 10. For example, `offerList(3)` gives 2 for
// 10, 3 for 20 and 4 for 30, so the quantities are distinct and never below 2.
QJsonArray offerList(int count)
{
    QJsonArray offers;
    for (int i = 1; i <= count; ++i)
        offers.append(QJsonObject { { QStringLiteral("quantity"), i + 1 }, { QStringLiteral("price"), i * 10 } });
    return offers;
}

// Package i is named "Pack i", with factor i × 6 and price i × 100. The count decides whether the
// document stays within or goes past the package limit.
QJsonArray packageList(int count)
{
    QJsonArray packages;
    for (int i = 1; i <= count; ++i)
        packages.append(QJsonObject { { QStringLiteral("name"), QStringLiteral("Pack %1").arg(i) },
            { QStringLiteral("factor"), i * 6 }, { QStringLiteral("price"), i * 100 } });
    return packages;
}

// Takes `QJsonValue` rather than numbers, so refused rows can pass text, fractions or other wrong
// types for either field.
QJsonObject offer(const QJsonValue& quantity, const QJsonValue& price)
{
    return { { QStringLiteral("quantity"), quantity }, { QStringLiteral("price"), price } };
}

// A draft rule by name applied to `args` (missing ones read as undefined), its result as JSON.
QJsonValue applyDraftRule(const ProductDraftValidator& rules, const QString& rule, const QJsonArray& args)
{
    // With fewer arguments, `QJsonArray::at` yields Undefined. This is how rows such as "name
    // missing" or "quantity absent is 0" reach the rule with no value at all.
    const QJsonValue first = args.at(0);
    const QJsonValue second = args.at(1);
    if (rule == u"name")
        return rules.name(first);
    // The second argument is the flag that lets a zero cost pass as unknown; only `true` enables
    // it.
    if (rule == u"cost")
        return rules.cost(first, second.toBool());
    if (rule == u"price")
        return rules.sellingPrice(first);
    if (rule == u"quantity")
        return rules.quantity(first);
    if (rule == u"discount")
        return rules.discount(first, second);
    if (rule == u"expiry")
        return rules.expiryDate(first);
    if (rule == u"reminder")
        return rules.reminderDays(first);
    if (rule == u"saleUnit") {
        // The third argument is the product's base unit, which the validator compares against the
        // sale unit name.
        const SaleUnit unit = rules.saleUnit(first, second, args.at(2).toString());
        // Returned as a two-element array, so the expected value can be written as `[name,
        // factor]`. Both are null when no sale unit is set.
        return QJsonArray { unit.name, unit.factor };
    }
    if (rule == u"group") {
        // A typed group is built only from an object. A null argument leaves it empty, and the
        // validator must then refuse it ("no group").
        std::optional<PricingGroup> typed;
        if (first.isObject())
            typed = PricingGroup { first[u"quantity"].toInt(), first[u"cost"].toDouble(), first[u"price"].toDouble() };
        // `withGroup` is applied to an empty document. The result is read only after it returns,
        // so a refused group never reaches the dereferences below.
        const PricingDocument withGroup = rules.withGroup(PricingDocument {}, typed);
        return QJsonObject { { QStringLiteral("quantity"), withGroup.group->quantity },
            { QStringLiteral("cost"), withGroup.group->cost }, { QStringLiteral("price"), withGroup.group->price } };
    }
    // A misspelt rule name in a data row ends here instead of silently comparing an undefined
    // result.
    throw std::logic_error("unknown draft rule");
}

// Builds a pricing group as JSON, used both as the input of the "group" rule and as its expected
// output.
QJsonObject group(int quantity, double cost, double price)
{
    return { { QStringLiteral("quantity"), quantity }, { QStringLiteral("cost"), cost },
        { QStringLiteral("price"), price } };
}

} // namespace

// A single QtTest object whose private slots each run as a test function. The `_data` slots feed
// the slots of the same name.
class TestProductRules : public QObject
{
    Q_OBJECT

private slots:
    // Every row runs in the form's wording and in the catalogue's; a refusal gives each its key.
    void draftRules_data()
    {
        // `expected` is checked only when both keys are empty. `formKey` and `catalogueKey` hold
        // the error key each wording must raise.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QJsonArray>("args");
        QTest::addColumn<QJsonValue>("expected");
        QTest::addColumn<QString>("formKey");
        QTest::addColumn<QString>("catalogueKey");
        // Accepted rows carry two empty keys, meaning neither wording may throw.
        const auto accepted
            = [](const char* name, const char* rule, const QJsonArray& args, const QJsonValue& expected) {
                  QTest::newRow(name) << QString::fromLatin1(rule) << args << expected << QString() << QString();
              };
        // Refused rows expect an undefined result. When no catalogue key is given, the form key is
        // used for both wordings, which marks the rules whose message does not depend on wording.
        const auto refused = [](const char* name, const char* rule, const QJsonArray& args, const char* formKey,
                                 const char* catalogueKey = nullptr) {
            QTest::newRow(name) << QString::fromLatin1(rule) << args << QJsonValue() << QString::fromLatin1(formKey)
                                << QString::fromLatin1(catalogueKey ? catalogueKey : formKey);
        };
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const QJsonValue null(QJsonValue::Null);

        // Only name, cost, selling price and quantity use wording-specific keys (message309–312
        // for the form, message341–344 for the catalogue). Every later rule gives one key to both.
        accepted("name trimmed", "name", { QStringLiteral("  Lait ") }, QStringLiteral("Lait"));
        refused("name blank", "name", { QStringLiteral("   ") }, "message309", "message341");
        refused("name missing", "name", {}, "message309", "message341");

        // Cost is read from a number or from trimmed numeric text. A decimal comma makes the text
        // unreadable and is refused, not converted.
        accepted("cost", "cost", { 12.5, false }, 12.5);
        accepted("cost as text", "cost", { QStringLiteral(" 12.5 "), false }, 12.5);
        // Zero passes only when the second argument allows an unknown cost. The next rows show
        // that the same flag does not let a negative cost through.
        accepted("cost unknown when allowed", "cost", { 0, true }, 0);
        refused("cost zero", "cost", { 0, false }, "message310", "message342");
        refused("cost negative though allowed missing", "cost", { -1, true }, "message310", "message342");
        refused("cost missing", "cost", {}, "message310", "message342");
        refused("cost unreadable amount", "cost", { nan, false }, "message310", "message342");
        refused("cost with a comma", "cost", { QStringLiteral("12,5"), false }, "message310", "message342");

        accepted("price", "price", { 60 }, 60);
        refused("price zero", "price", { 0 }, "message311", "message343");
        refused("price negative", "price", { -5 }, "message311", "message343");
        refused("price word", "price", { QStringLiteral("soixante") }, "message311", "message343");
        refused("price infinite", "price", { std::numeric_limits<double>::infinity() }, "message311", "message343");

        // An absent or null quantity reads as 0. Decimals and numeric text are kept, and
        // negatives, words and NaN are refused.
        accepted("quantity absent is 0", "quantity", {}, 0);
        accepted("quantity null is 0", "quantity", { null }, 0);
        accepted("quantity decimal", "quantity", { 2.5 }, 2.5);
        accepted("quantity as text", "quantity", { QStringLiteral("3") }, 3);
        refused("quantity negative", "quantity", { -1 }, "message312", "message344");
        refused("quantity word", "quantity", { QStringLiteral("abc") }, "message312", "message344");
        refused("quantity unreadable", "quantity", { nan }, "message312", "message344");

        // An empty promotion (null or blank text) comes back as null rather than 0. A promotion
        // must lie in [0, price): 59.99 passes against 60, and 60 itself is refused.
        accepted("no promotion", "discount", { null, 60 }, null);
        accepted("blank promotion", "discount", { QStringLiteral(" "), 60 }, null);
        accepted("promotion of 0", "discount", { 0, 60 }, 0);
        accepted("promotion just below", "discount", { 59.99, 60 }, 59.99);
        accepted("promotion as text", "discount", { QStringLiteral(" 50 "), QStringLiteral("60") }, 50);
        refused("promotion equal to the price", "discount", { 60, 60 }, "product.discountInvalid");
        refused("promotion negative", "discount", { -1, 60 }, "product.discountInvalid");
        refused("promotion unreadable", "discount", { nan, 60 }, "product.discountInvalid");
        refused("promotion with a comma", "discount", { QStringLiteral("12,5"), 60 }, "product.discountInvalid");

        accepted("no expiry", "expiry", { QString() }, null);
        // The expiry timestamp is floored, so 1718000000000.7 becomes 1718000000000. Zero and
        // negatives are refused, and an empty string means no expiry.
        accepted("expiry floored", "expiry", { 1718000000000.7 }, qint64(1718000000000));
        accepted("expiry as text", "expiry", { QStringLiteral("1718000000000") }, qint64(1718000000000));
        refused("expiry 0", "expiry", { 0 }, "product.expiryInvalid");
        refused("expiry negative", "expiry", { -3 }, "product.expiryInvalid");
        refused("expiry word", "expiry", { QStringLiteral("demain") }, "product.expiryInvalid");

        // Reminder days are floored from numbers or text ("10.9" gives 10) and must lie between 0
        // and 365 inclusive. Out-of-range values share the expiry error key.
        accepted("no reminder", "reminder", { null }, null);
        accepted("reminder 0", "reminder", { 0 }, 0);
        accepted("reminder floored", "reminder", { QStringLiteral("10.9") }, 10);
        accepted("reminder a year", "reminder", { QStringLiteral("365") }, 365);
        refused("reminder above a year", "reminder", { 366 }, "product.expiryInvalid");
        refused("reminder negative", "reminder", { -1 }, "product.expiryInvalid");
        refused("reminder word", "reminder", { QStringLiteral("abc") }, "product.expiryInvalid");

        // Name and factor go together: both empty is accepted as no sale unit, while either one
        // alone is refused.
        accepted("no sale unit", "saleUnit", { null, QString(), QStringLiteral("piece") }, QJsonArray { null, null });
        // The factor is rounded to six decimals, so 2.12345678 becomes 2.123457, and the name is
        // trimmed.
        accepted("sale unit trimmed, factor rounded", "saleUnit",
            { QStringLiteral(" sac "), 2.12345678, QStringLiteral("kg") },
            QJsonArray { QStringLiteral("sac"), 2.123457 });
        // 10^9 is the largest accepted factor; the row after the next ones shows 10^9 + 1 refused.
        accepted("sale unit factor at 10^9", "saleUnit", { QStringLiteral("lot"), 1e9, QStringLiteral("piece") },
            QJsonArray { QStringLiteral("lot"), 1e9 });
        refused("sale unit without factor", "saleUnit", { QStringLiteral("carton"), null, QStringLiteral("piece") },
            "product.saleUnitInvalid");
        refused(
            "factor without sale unit", "saleUnit", { null, 12, QStringLiteral("piece") }, "product.saleUnitInvalid");
        refused("sale unit factor 0", "saleUnit", { QStringLiteral("carton"), 0, QStringLiteral("piece") },
            "product.saleUnitInvalid");
        refused("sale unit factor above 10^9", "saleUnit",
            { QStringLiteral("carton"), 1000000001, QStringLiteral("piece") }, "product.saleUnitInvalid");
        // " kg " against base "Kg" still counts as the same unit, so the comparison ignores
        // surrounding spaces and letter case.
        refused("sale unit same as base", "saleUnit", { QStringLiteral(" kg "), 2, QStringLiteral("Kg") },
            "product.saleUnitSameAsBase");

        // A group needs a quantity of at least 1 and a non-zero cost and price. A cost with three
        // decimals (10.125) is refused with the pricing key.
        accepted("group", "group", { group(12, 600, 900) }, group(12, 600, 900));
        refused("no group", "group", { null }, "pricing.invalid");
        refused("group of no unit", "group", { group(0, 1, 2) }, "pricing.invalid");
        refused("group without cost", "group", { group(2, 0, 2) }, "pricing.invalid");
        refused("group without price", "group", { group(2, 1, 0) }, "pricing.invalid");
        refused("group cost the rules refuse", "group", { group(2, 10.125, 20) }, "pricing.invalid");
    }

    // Runs each row under both wordings, building a fresh validator each time, so a rule cannot
    // pass in one wording and differ in the other.
    void draftRules()
    {
        QFETCH(QString, rule);
        QFETCH(QJsonArray, args);
        QFETCH(QJsonValue, expected);
        QFETCH(QString, formKey);
        QFETCH(QString, catalogueKey);
        for (const auto wording : { ProductDraftValidator::Wording::Form, ProductDraftValidator::Wording::Catalogue }) {
            // Picks the key this wording must raise. An empty key means the call must succeed.
            const QString key = wording == ProductDraftValidator::Wording::Form ? formKey : catalogueKey;
            QJsonValue result;
            // The exception, if any, is captured rather than propagated, so a thrown refusal
            // becomes a key to compare and does not abort the test.
            const std::exception_ptr failure
                = failureOf([&] { result = applyDraftRule(ProductDraftValidator(wording), rule, args); });
            QCOMPARE(failureKey(failure), key);
            // The result is compared only on success, since a refused call leaves `result` unset.
            if (key.isEmpty())
                QCOMPARE(result, expected);
        }
    }

    // Each row gives a record and the expected tracked flag, the effective alert threshold, and
    // the low and out-of-stock outcomes.
    void stockRules_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<bool>("tracked");
        QTest::addColumn<double>("threshold");
        QTest::addColumn<bool>("low");
        QTest::addColumn<bool>("out");

        // Sets `stock_tracked` to the given flag; despite the lambda's name, true, 1 and null
        // still count as tracked.
        const auto untracked = [](const QJsonValue& flag, double stock) {
            return product(QStringLiteral("p"), stock, { { QStringLiteral("stock_tracked"), flag } });
        };
        // Sets `min_stock_alert`, letting rows check how the threshold is chosen.
        const auto alert = [](double threshold, double stock) {
            return product(QStringLiteral("p"), stock, { { QStringLiteral("min_stock_alert"), threshold } });
        };
        // With no flag, stock is tracked and the default threshold is 5. Stock 3 ≤ 5 is low, and a
        // positive stock is not out.
        QTest::newRow("tracked absent, stock 3") << product(QStringLiteral("p"), 3) << true << 5.0 << true << false;
        // A null flag counts as tracked. Stock 0 is out, and out of stock is not also reported as
        // low.
        QTest::newRow("tracked null counts") << untracked(QJsonValue::Null, 0) << true << 5.0 << false << true;
        QTest::newRow("tracked true") << untracked(true, 5) << true << 5.0 << true << false;
        QTest::newRow("tracked 1") << untracked(1, 6) << true << 5.0 << false << false;
        // An untracked product keeps the threshold of 5 but is never low or out, even at 0 or
        // negative stock.
        QTest::newRow("tracked false, stock 0") << untracked(false, 0) << false << 5.0 << false << false;
        QTest::newRow("tracked 0, stock 2") << untracked(0, 2) << false << 5.0 << false << false;
        QTest::newRow("tracked 0, stock negative") << untracked(0, -4) << false << 5.0 << false << false;
        // A threshold of 0 or below falls back to 5. The comparison is inclusive: stock 5 against
        // 5, and 10 against 10, are low.
        QTest::newRow("alert 0 uses 5, stock 5 low") << alert(0, 5) << true << 5.0 << true << false;
        QTest::newRow("alert 0, stock 0 out not low") << alert(0, 0) << true << 5.0 << false << true;
        QTest::newRow("negative stock out") << alert(0, -2) << true << 5.0 << false << true;
        QTest::newRow("alert 10, stock 10") << alert(10, 10) << true << 10.0 << true << false;
        QTest::newRow("alert 2, stock 3") << alert(2, 3) << true << 2.0 << false << false;
        QTest::newRow("alert negative uses 5") << alert(-3, 4) << true << 5.0 << true << false;
        // Stock 0.2 is above zero, so it is low rather than out; only zero or below is out.
        QTest::newRow("decimal stock 0.2") << alert(0, 0.2) << true << 5.0 << true << false;
    }

    void stockRules()
    {
        QFETCH(QJsonObject, record);
        QFETCH(bool, tracked);
        QFETCH(double, threshold);
        QFETCH(bool, low);
        QFETCH(bool, out);
        // All four queries read the same record, so the rows also pin how they agree.
        QCOMPARE(tracksStock(record), tracked);
        QCOMPARE(lowStockThreshold(record), threshold);
        QCOMPARE(isLowStock(record), low);
        QCOMPARE(isOutOfStock(record), out);
        // Available stock exists only for tracked products and then equals the raw
        // `stock_quantity`, negatives included.
        const std::optional<double> available = availableStock(record);
        QCOMPARE(available.has_value(), tracked);
        if (tracked)
            QCOMPARE(*available, record.value(QStringLiteral("stock_quantity")).toDouble());
    }

    // An absent or null `is_active`, as well as true or 1, counts as active. Only false and 0
    // deactivate.
    void activeProducts_data()
    {
        QTest::addColumn<QJsonValue>("flag");
        QTest::addColumn<bool>("active");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("true") << QJsonValue(true) << true;
        QTest::newRow("1") << QJsonValue(1) << true;
        QTest::newRow("false") << QJsonValue(false) << false;
        QTest::newRow("0") << QJsonValue(0) << false;
    }

    void activeProducts()
    {
        QFETCH(QJsonValue, flag);
        QFETCH(bool, active);
        QJsonObject record = product(QStringLiteral("p"), 1);
        // The "absent" row leaves the key out of the record entirely, instead of storing an
        // undefined value.
        if (!flag.isUndefined())
            record.insert(QStringLiteral("is_active"), flag);
        QCOMPARE(isActiveProduct(record), active);
    }

    // Each product's stock minus the sold quantity is checked against its threshold. Results are
    // reported in cart-line order: a, e, f.
    void lowStockWarningsAfterSale()
    {
        const QJsonArray products {
            product(QStringLiteral("a"), 8), // 8 - 4 = 4: low
            product(QStringLiteral("b"), 3), // 3 - 3 = 0: none
            product(QStringLiteral("c"), 20), // 20 - 1: fine
            product(QStringLiteral("d"), 6, { { QStringLiteral("stock_tracked"), 0 } }), // untracked
            product(QStringLiteral("e"), 12, { { QStringLiteral("min_stock_alert"), 10 } }), // 12 - 2 = 10: low
            product(QStringLiteral("f"), 6), // 6 - 1 = 5: low
            product(QStringLiteral("g"), 2), // 2 - 5 < 0: none
        };

        QJsonObject named = cartLine(QStringLiteral("a"), 4);
        // A `productName` on the line is used for the warning instead of the catalogue name, so
        // "a" appears as "Lait".
        named.insert(QStringLiteral("productName"), QStringLiteral("Lait"));
        // The "unknown" line matches no product and carries none, so it is skipped. Line d is
        // skipped because stock is untracked, and b and g because nothing remains.
        const QJsonArray lines { named, cartLine(QStringLiteral("unknown"), 1), cartLine(QStringLiteral("b"), 3),
            cartLine(QStringLiteral("c"), 1), cartLine(QStringLiteral("d"), 5), cartLine(QStringLiteral("g"), 5),
            cartLine(QStringLiteral("e"), 2), cartLine(QStringLiteral("f"), 1) };

        QCOMPARE(lowStockWarnings(lines, products),
            (QStringList { QStringLiteral("Lait"), QStringLiteral("Produit e"), QStringLiteral("Produit f") }));
        // The third argument acts as a cap on how many names come back: 1 keeps only the first
        // warning ("Lait") and 0 gives none.
        QCOMPARE(lowStockWarnings(lines, products, 1), QStringList { QStringLiteral("Lait") });
        QVERIFY(lowStockWarnings(lines, products, 0).isEmpty());
        // An empty cart yields no warnings whatever the catalogue holds.
        QVERIFY(lowStockWarnings({}, products).isEmpty());
    }

    void lowStockWarningsLineShapesAndDuplicates()
    {
        // Products a and b are known through the catalogue; z exists only inside a cart line.
        const QJsonArray products { product(QStringLiteral("a"), 7), product(QStringLiteral("b"), 9) };
        // Lines may name their product through `product_id`, `productId` or an embedded `product`
        // object, and all three shapes must be understood.
        const QJsonArray lines {
            QJsonObject { { QStringLiteral("product_id"), QStringLiteral("a") }, { QStringLiteral("quantity"), 3 } },
            QJsonObject {
                { QStringLiteral("product"), product(QStringLiteral("b"), 100) }, { QStringLiteral("quantity"), 5 } },
            // Known only through the line itself.
            QJsonObject {
                { QStringLiteral("product"), product(QStringLiteral("z"), 2) }, { QStringLiteral("quantity"), 1 } },
            // The same product again is named once.
            QJsonObject { { QStringLiteral("productId"), QStringLiteral("a") }, { QStringLiteral("quantity"), 2 } },
        };
        // "b" uses the catalogue's stock (9 - 5 = 4), not the copy carried by the line.
        QCOMPARE(lowStockWarnings(lines, products, 5),
            (QStringList { QStringLiteral("Produit a"), QStringLiteral("Produit b"), QStringLiteral("Produit z") }));
    }

    // `valid` is true when a promotion is present and in [0, price). `invalidWhenPresent` is true
    // when something is present but fails that test. Empty values make both false.
    void promotionalPriceValidity_data()
    {
        QTest::addColumn<QJsonValue>("promo");
        QTest::addColumn<QJsonValue>("price");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("invalidWhenPresent");
        const QJsonValue hundred(100);
        QTest::newRow("below price") << QJsonValue(80) << hundred << true << false;
        QTest::newRow("zero") << QJsonValue(0) << hundred << true << false;
        QTest::newRow("equal to price") << QJsonValue(100) << hundred << false << true;
        QTest::newRow("above price") << QJsonValue(120) << hundred << false << true;
        QTest::newRow("negative") << QJsonValue(-1) << hundred << false << true;
        QTest::newRow("just below") << QJsonValue(99.99) << hundred << true << false;
        // Trimmed numeric text is read on either side, so " 80 " against 100 and 80 against "100"
        // are both valid.
        QTest::newRow("numeric text") << QJsonValue(QStringLiteral(" 80 ")) << hundred << true << false;
        QTest::newRow("numeric text price") << QJsonValue(80) << QJsonValue(QStringLiteral("100")) << true << false;
        // A decimal comma, a word, the text "inf" and a boolean are all present but unreadable, so
        // each is invalid.
        QTest::newRow("comma text") << QJsonValue(QStringLiteral("12,5")) << hundred << false << true;
        QTest::newRow("word") << QJsonValue(QStringLiteral("abc")) << hundred << false << true;
        QTest::newRow("infinity text") << QJsonValue(QStringLiteral("inf")) << hundred << false << true;
        QTest::newRow("boolean") << QJsonValue(true) << hundred << false << true;
        // Null, undefined, empty and blank promotions count as absent, so they are neither valid
        // nor invalid.
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << hundred << false << false;
        QTest::newRow("undefined") << QJsonValue(QJsonValue::Undefined) << hundred << false << false;
        QTest::newRow("empty text") << QJsonValue(QString()) << hundred << false << false;
        QTest::newRow("blank text") << QJsonValue(QStringLiteral("  ")) << hundred << false << false;
        // Without a readable price, any promotion that is present is invalid.
        QTest::newRow("price null") << QJsonValue(10) << QJsonValue(QJsonValue::Null) << false << true;
    }

    // Both predicates are checked per row, so an absent promotion is pinned as neither valid nor
    // invalid.
    void promotionalPriceValidity()
    {
        QFETCH(QJsonValue, promo);
        QFETCH(QJsonValue, price);
        QFETCH(bool, valid);
        QFETCH(bool, invalidWhenPresent);
        QCOMPARE(isValidDiscount(promo, price), valid);
        QCOMPARE(hasInvalidDiscount(promo, price), invalidWhenPresent);
    }

    void effectivePrice()
    {
        // A product selling at 250 with the given promotion, used to check which price applies.
        const auto priced = [](const QJsonValue& promo) {
            return QJsonObject { { QStringLiteral("selling_price"), 250 },
                { QStringLiteral("discount_price"), promo } };
        };
        // A promotion below the selling price wins, and 0 counts as a real promotion. A promotion
        // equal to 250, a null one or a missing key falls back to the selling price.
        QCOMPARE(getEffectiveProductPrice(priced(199.5)), 199.5);
        QCOMPARE(getEffectiveProductPrice(priced(0)), 0.0);
        QCOMPARE(getEffectiveProductPrice(priced(250)), 250.0);
        QCOMPARE(getEffectiveProductPrice(priced(QJsonValue::Null)), 250.0);
        QCOMPARE(getEffectiveProductPrice(QJsonObject { { QStringLiteral("selling_price"), 30 } }), 30.0);
        // `productHasDiscount` agrees: 0 is a discount, while 300 (not below 250) and null are
        // not.
        QVERIFY(productHasDiscount(priced(0)));
        QVERIFY(!productHasDiscount(priced(300)));
        QVERIFY(!productHasDiscount(priced(QJsonValue::Null)));
        // The plain two-value form also reads text ("35" beats 40) and ignores a promotion above
        // the price (45 gives 40).
        QCOMPARE(getEffectivePrice(40, QStringLiteral("35")), 35.0);
        QCOMPARE(getEffectivePrice(40, 45), 40.0);
    }

    // Each of these stored values must mean no pricing rules at all.
    void pricingAbsentMeansNoRules_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::newRow("undefined") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        QTest::newRow("empty text") << QJsonValue(QString());
        QTest::newRow("blank text") << QJsonValue(QStringLiteral("   "));
    }

    void pricingAbsentMeansNoRules()
    {
        QFETCH(QJsonValue, stored);
        // Reading an absent value yields a default document: disabled, no offers, packages or
        // customer prices, and no group.
        const PricingDocument rules = readPricing(stored);
        QVERIFY(!rules.enabled);
        QVERIFY(rules.offers.isEmpty() && rules.packages.isEmpty() && rules.customerPrices.isEmpty());
        QVERIFY(!rules.group);
        // The optional reader reports the same absence as no document at all.
        QVERIFY(!readPricingOrNone(stored));
    }

    void pricingDocumentRoundTrip()
    {
        // The unknown "note" key must be dropped. The second offer's price, 0.1 + 0.2, is not
        // exactly 0.3 as a double, yet the document is accepted, so the two-decimal check
        // tolerates that tiny error.
        const QJsonObject source {
            { QStringLiteral("enabled"), true },
            { QStringLiteral("offers"), QJsonArray { offer(3, 100), offer(100000, 0.1 + 0.2) } },
            { QStringLiteral("packages"),
                QJsonArray { QJsonObject { { QStringLiteral("name"), QStringLiteral("Carton") },
                    { QStringLiteral("factor"), 24 }, { QStringLiteral("price"), 1150.5 } } } },
            { QStringLiteral("customerPrices"),
                QJsonObject { { QStringLiteral("c-1"), 38 }, { QStringLiteral("c-2"), 0 } } },
            { QStringLiteral("group"),
                QJsonObject { { QStringLiteral("quantity"), 12 }, { QStringLiteral("cost"), 600 },
                    { QStringLiteral("price"), 900 } } },
            { QStringLiteral("note"), QStringLiteral("ignored") },
        };
        // Reads from JSON text, checking that every section comes through with its numbers.
        const PricingDocument rules = readPricing(text(source));
        QVERIFY(rules.enabled);
        QCOMPARE(rules.offers.size(), 2);
        QCOMPARE(rules.offers.at(0).quantity, 3);
        QCOMPARE(rules.offers.at(0).price, 100.0);
        QCOMPARE(rules.offers.at(1).quantity, 100000);
        QCOMPARE(rules.packages.size(), 1);
        QCOMPARE(rules.packages.at(0).name, QStringLiteral("Carton"));
        QCOMPARE(rules.packages.at(0).factor, 24);
        QCOMPARE(rules.packages.at(0).price, 1150.5);
        QCOMPARE(rules.customerPrices.value(QStringLiteral("c-1")), 38.0);
        // A customer price of 0 is kept as an entry, not dropped as empty.
        QVERIFY(rules.customerPrices.contains(QStringLiteral("c-2")));
        QVERIFY(rules.group);
        QCOMPARE(rules.group->quantity, 12);
        QCOMPARE(rules.group->cost, 600.0);
        QCOMPARE(rules.group->price, 900.0);

        // Written back, the document reads the same; an already parsed object is accepted too.
        const PricingDocument again = readPricing(rules.toText());
        // Text written by `toText` reads back to the same JSON, and `readPricing` also accepts the
        // parsed object that `toJson` returns.
        QCOMPARE(again.toJson(), rules.toJson());
        QCOMPARE(readPricing(rules.toJson()).toJson(), rules.toJson());
        QVERIFY(!rules.toJson().contains(QStringLiteral("note")));
        // A default document writes no `group` key at all, instead of an empty or zeroed one.
        QVERIFY(!PricingDocument {}.toJson().contains(QStringLiteral("group")));

        // For a valid stored text, the optional reader returns the same document `readPricing`
        // gives.
        const std::optional<PricingDocument> stored = readPricingOrNone(rules.toText());
        QVERIFY(stored);
        QCOMPARE(stored->toJson(), rules.toJson());
    }

    // 30 offers and 10 packages are the largest accepted counts; the refused rows below show 31
    // and 11 failing. With no `enabled` key, the document reads as disabled.
    void pricingLimitsAccepted()
    {
        const QJsonObject full { { QStringLiteral("offers"), offerList(30) },
            { QStringLiteral("packages"), packageList(10) } };
        const PricingDocument rules = readPricing(text(full));
        QCOMPARE(rules.offers.size(), 30);
        QCOMPARE(rules.packages.size(), 10);
        QVERIFY(!rules.enabled);
    }

    void pricingDocumentRefused_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        // Each helper wraps one bad section in otherwise valid JSON text, so the row fails on that
        // section alone.
        const auto withOffers = [](const QJsonArray& offers) {
            return QJsonValue(text({ { QStringLiteral("enabled"), true }, { QStringLiteral("offers"), offers } }));
        };
        const auto withPackage = [](const QJsonValue& name, const QJsonValue& factor, const QJsonValue& price) {
            const QJsonObject package { { QStringLiteral("name"), name }, { QStringLiteral("factor"), factor },
                { QStringLiteral("price"), price } };
            return QJsonValue(text({ { QStringLiteral("packages"), QJsonArray { package } } }));
        };
        const auto withGroup = [](const QJsonValue& group) {
            return QJsonValue(text({ { QStringLiteral("group"), group } }));
        };
        const auto withCustomer = [](const QJsonValue& price) {
            return QJsonValue(
                text({ { QStringLiteral("customerPrices"), QJsonObject { { QStringLiteral("c"), price } } } }));
        };

        // One past each limit is refused as a whole, not trimmed to fit.
        QTest::newRow("31 offers") << withOffers(offerList(31));
        QTest::newRow("11 packages") << QJsonValue(text({ { QStringLiteral("packages"), packageList(11) } }));
        // Prices must be non-negative numbers with at most two decimals. Text, missing fields and
        // three decimals are refused.
        QTest::newRow("offer price three decimals") << withOffers({ offer(3, 10.125) });
        QTest::newRow("offer price negative") << withOffers({ offer(3, -1) });
        QTest::newRow("offer price as text") << withOffers({ offer(3, QStringLiteral("100")) });
        QTest::newRow("offer price missing") << withOffers({ QJsonObject { { QStringLiteral("quantity"), 3 } } });
        // 1e14 is 1e16 in cents, beyond 2^53, where doubles stop holding every whole number
        // exactly.
        QTest::newRow("offer price beyond safe cents") << withOffers({ offer(3, 1e14) });
        // Offer quantities must be whole numbers from 1 to 100000.
        QTest::newRow("offer quantity 0") << withOffers({ offer(0, 10) });
        QTest::newRow("offer quantity 100001") << withOffers({ offer(100001, 10) });
        QTest::newRow("offer quantity 1.5") << withOffers({ offer(1.5, 10) });
        QTest::newRow("offer not an object") << withOffers({ 5 });
        QTest::newRow("package blank name") << withPackage(QStringLiteral("   "), 6, 100);
        QTest::newRow("package name missing") << withPackage(QJsonValue::Undefined, 6, 100);
        QTest::newRow("package factor 0") << withPackage(QStringLiteral("Pack"), 0, 100);
        QTest::newRow("package price three decimals") << withPackage(QStringLiteral("Pack"), 6, 0.001);
        QTest::newRow("customer price three decimals") << withCustomer(12.345);
        // A null customer price is refused here, although a null for the whole stored value means
        // no rules.
        QTest::newRow("customer price null") << withCustomer(QJsonValue::Null);
        QTest::newRow("group quantity 0") << withGroup(QJsonObject {
            { QStringLiteral("quantity"), 0 }, { QStringLiteral("cost"), 1 }, { QStringLiteral("price"), 2 } });
        QTest::newRow("group without cost")
            << withGroup(QJsonObject { { QStringLiteral("quantity"), 2 }, { QStringLiteral("price"), 2 } });
        // Sections of the wrong JSON type are refused: a group that is a number, `enabled` as
        // text, offers as an object, customer prices as a list.
        QTest::newRow("group as number") << withGroup(3);
        QTest::newRow("enabled as text") << QJsonValue(text({ { QStringLiteral("enabled"), QStringLiteral("yes") } }));
        QTest::newRow("offers as object") << QJsonValue(text({ { QStringLiteral("offers"), QJsonObject {} } }));
        QTest::newRow("customer prices as list")
            << QJsonValue(text({ { QStringLiteral("customerPrices"), QJsonArray {} } }));
        // Unparseable text, a list, and the text "null" are all refused. The text "null" parses to
        // null, yet unlike a null value it is not read as absent.
        QTest::newRow("malformed text") << QJsonValue(QStringLiteral("{\"enabled\": tru"));
        QTest::newRow("list text") << QJsonValue(QStringLiteral("[]"));
        QTest::newRow("null text") << QJsonValue(QStringLiteral("null"));
        // A bare number is neither text nor an object and is refused.
        QTest::newRow("number value") << QJsonValue(5);
    }

    void pricingDocumentRefused()
    {
        QFETCH(QJsonValue, stored);
        // Every refused row must raise the "pricing.invalid" code from `readPricing`.
        QCOMPARE(failureCode(failureOf([&] { readPricing(stored); })), QStringLiteral("pricing.invalid"));
        // Old stored data must never break a reader: it reads as no rules.
        QVERIFY(!readPricingOrNone(stored));
    }

    // Each row gives a unit price, a quantity, the offers and the cheapest total. Only the whole
    // units can use offers; any fraction is charged at the unit price.
    void lowestQuantityPriceCases_data()
    {
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QList<PricingOffer>>("offers");
        QTest::addColumn<double>("expected");
        const QList<PricingOffer> threeFor100 { { 3, 100 } };
        // 7 units at 40 with 3 for 100: two offers and one unit give 200 + 40 = 240.
        QTest::newRow("7 units, 3 for 100") << 40.0 << 7.0 << threeFor100 << 240.0;
        // 2.5 units: 2 whole units at 40 plus half a unit at 20 gives 100. In the next row, 3.5
        // units give 100 + 20 = 120.
        QTest::newRow("2.5 units, offer out of reach") << 40.0 << 2.5 << threeFor100 << 100.0;
        QTest::newRow("3.5 units") << 40.0 << 3.5 << threeFor100 << 120.0;
        QTest::newRow("0 units") << 40.0 << 0.0 << threeFor100 << 0.0;
        QTest::newRow("fraction only") << 40.0 << 0.25 << threeFor100 << 10.0;
        // 8 units: 3 + 5 gives 100 + 150 = 250, cheaper than 150 + 3 × 40 = 270.
        QTest::newRow("combined offers, 8 units")
            << 40.0 << 8.0 << QList<PricingOffer> { { 3, 100 }, { 5, 150 } } << 250.0;
        // 6 units: 5 + 1 gives 150 + 40 = 190, which beats two 3-unit offers at 200.
        QTest::newRow("combined offers, 6 units")
            << 40.0 << 6.0 << QList<PricingOffer> { { 3, 100 }, { 5, 150 } } << 190.0;
        // Taking the largest offer first would give 140 + 2 x 50 = 240.
        QTest::newRow("largest first is not best")
            << 50.0 << 6.0 << QList<PricingOffer> { { 3, 100 }, { 4, 140 } } << 200.0;
        // An offer dearer than buying its units separately is never forced: 3 × 10 = 30.
        QTest::newRow("offer dearer than units") << 10.0 << 3.0 << threeFor100 << 30.0;
        QTest::newRow("same quantity, cheaper wins")
            << 40.0 << 6.0 << QList<PricingOffer> { { 3, 110 }, { 3, 100 } } << 200.0;
        QTest::newRow("no offers") << 12.5 << 4.0 << QList<PricingOffer> {} << 50.0;
        // 1.005 × 100 is just below 100.5 as a double, so rounding once at the end gives 100
        // cents, that is 1.0.
        QTest::newRow("unit price rounding at the end") << 1.005 << 1.0 << QList<PricingOffer> {} << 1.0;
        // Each offer counts in whole cents: 2 x 3333, not 6666.8.
        QTest::newRow("offer price rounded to cents") << 40.0 << 6.0 << QList<PricingOffer> { { 3, 33.334 } } << 66.66;
        // 100000 = 33333 × 3 + 1, so the total is 33333 × 100 + 40 = 3333340.
        QTest::newRow("maximum quantity") << 40.0 << 100000.0 << threeFor100 << 3333340.0;
    }

    void lowestQuantityPriceCases()
    {
        QFETCH(double, unitPrice);
        QFETCH(double, quantity);
        QFETCH(QList<PricingOffer>, offers);
        QFETCH(double, expected);
        QCOMPARE(lowestQuantityPrice(unitPrice, quantity, offers), expected);
    }

    // Each row holds an input outside the accepted range, which must be refused, not priced.
    void lowestQuantityPriceRefusesBadInput_data()
    {
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QList<PricingOffer>>("offers");
        const QList<PricingOffer> threeFor100 { { 3, 100 } };
        // The quantity must be a finite number from 0 to 100000. A NaN unit price and an offer for
        // 0 units are refused too.
        QTest::newRow("quantity -1") << 40.0 << -1.0 << threeFor100;
        QTest::newRow("quantity 100001") << 40.0 << 100001.0 << threeFor100;
        QTest::newRow("quantity NaN") << 40.0 << std::numeric_limits<double>::quiet_NaN() << threeFor100;
        QTest::newRow("quantity infinite") << 40.0 << std::numeric_limits<double>::infinity() << threeFor100;
        QTest::newRow("unit price NaN") << std::numeric_limits<double>::quiet_NaN() << 2.0 << threeFor100;
        QTest::newRow("offer quantity 0") << 40.0 << 2.0 << QList<PricingOffer> { { 0, 10 } };
    }

    void lowestQuantityPriceRefusesBadInput()
    {
        QFETCH(double, unitPrice);
        QFETCH(double, quantity);
        QFETCH(QList<PricingOffer>, offers);
        // Refusals raise the same "pricing.invalid" code as a refused stored document.
        QCOMPARE(failureCode(failureOf([&] { lowestQuantityPrice(unitPrice, quantity, offers); })),
            QStringLiteral("pricing.invalid"));
    }

    // The shortcuts (dropping offers, stopping the table once the cheapest rate repeats) must give
    // exactly what the plain recurrence gives.
    void lowestQuantityPriceMatchesPlainRecurrence()
    {
        // A fixed seed makes every run draw the same 400 cases, so a failure can be reproduced
        // from its round number.
        QRandomGenerator random(20240229);
        for (int round = 0; round < 400; ++round) {
            // Mostly whole cents; every fifth price has a sub-cent part.
            const double unitPrice
                = round % 5 == 4 ? random.bounded(1, 6000) / 100.0 + 1.0 / 3 : random.bounded(1, 6000) / 100.0;
            QList<PricingOffer> offers;
            // Zero to six offers per round, so rounds without any offers occur too.
            const int offerCount = random.bounded(0, 7);
            for (int i = 0; i < offerCount; ++i) {
                const int offerQuantity = random.bounded(1, 41);
                // Each offer covers 1 to 40 units, priced at 60% to 120% of buying them one by
                // one, rounded to cents. Both helpful and useless offers therefore appear.
                const double factor = random.bounded(60, 121) / 100.0;
                offers.append({ offerQuantity, std::round(offerQuantity * unitPrice * factor * 100) / 100 });
            }
            // Quantities run from 0 to 2999. Every third round adds a fraction from 0 to 0.99.
            const double quantity = random.bounded(0, 3000) + (round % 3 == 0 ? random.bounded(0, 100) / 100.0 : 0.0);
            const double expected = plainLowestPrice(unitPrice, quantity, offers);
            // Exact equality is required, not a tolerance. The message prints both totals to two
            // decimals with the round number.
            QVERIFY2(lowestQuantityPrice(unitPrice, quantity, offers) == expected,
                qPrintable(QStringLiteral("round %1: %2 units at %3, expected %4, got %5")
                               .arg(round)
                               .arg(quantity)
                               .arg(unitPrice)
                               .arg(expected, 0, 'f', 2)
                               .arg(lowestQuantityPrice(unitPrice, quantity, offers), 0, 'f', 2)));
        }
    }

    // Checks that the computation stays fast at the largest accepted quantity.
    void lowestQuantityPriceIsFastAtTheLimit()
    {
        // Thirty offers that all beat the unit price and whose best rate only repeats far beyond
        // 100000 units: the whole table has to be built.
        QList<PricingOffer> offers;
        for (int i = 0; i < 30; ++i)
            offers.append({ 7 + i * 13, (7 + i * 13) * 39.0 - i });
        // Only the fastest of five runs counts, so one slow run does not fail the test.
        double fastestMs = std::numeric_limits<double>::max();
        double total = 0;
        for (int run = 0; run < 5; ++run) {
            // Processor time, so that a busy machine does not count against us.
            const std::clock_t start = std::clock();
            total = lowestQuantityPrice(40, 100000, offers);
            // `std::clock` gives processor time in `CLOCKS_PER_SEC` ticks, converted here to
            // milliseconds.
            fastestMs = std::min(fastestMs, 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC);
        }
        // The fast result must still equal the reference total before the time limit is checked.
        QCOMPARE(total, plainLowestPrice(40, 100000, offers));
        // The limit is 10 ms of processor time for the fastest run.
        QVERIFY2(fastestMs < 10, qPrintable(QStringLiteral("took %1 ms").arg(fastestMs)));
    }

private:
    // The recurrence as written: best(k) = min(best(k - 1) + unit, best(k - q) + offer), in hundredths.
    static double plainLowestPrice(double unitPrice, double quantity, const QList<PricingOffer>& offers)
    {
        // Only whole units enter the table. For 7 units at 40 with 3 for 100, the table gives
        // best[3] = 10000, best[6] = 20000 and best[7] = 24000 hundredths.
        const int whole = int(std::floor(quantity));
        // One entry per whole unit count from 0 up, with best[0] = 0 as the starting point.
        std::vector<double> best(size_t(whole) + 1, 0.0);
        for (int k = 1; k <= whole; ++k) {
            // The unit step adds the unrounded unit price in hundredths, so sub-cent parts build
            // up and are rounded only at the end.
            best[k] = best[k - 1] + 100 * unitPrice;
            for (const PricingOffer& offer : offers) {
                // Each offer's price is rounded to whole cents before it is used. This is why 3
                // units at 33.334 cost 3333 hundredths.
                if (offer.quantity <= k)
                    best[k] = std::min(best[k], best[k - offer.quantity] + jsRound(offer.price * 100));
            }
        }
        // The fractional units are added at the unit rate. The sum is rounded once and divided
        // back to currency: 24000 becomes 240.
        return jsRound(best[whole] + (quantity - whole) * 100 * unitPrice) / 100;
    }
};

// Runs the tests without a GUI application object. The moc output included below supplies the
// meta-object code the `Q_OBJECT` class needs.
QTEST_GUILESS_MAIN(TestProductRules)
#include "tst_product_rules.moc"
