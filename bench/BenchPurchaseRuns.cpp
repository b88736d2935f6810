/*
 * Times purchase creation and the purchases screen's load on a stored shop. purchases creates one
 * supplier, then makes purchases of 12 units of products chosen by a seeded generator, timing each
 * one and counting the database commits it makes. It then checks that the stock rose, that the
 * purchase count grew by the samples, and that neither the cash balance nor the outbox changed.
 * Last, it times twenty screen loads over the result.
 */
#include "BenchRuns.h"
#include "BenchShop.h"
#include "Samples.h"
#include "Stopwatch.h"
#include "features/cash/services/CashRepository.h"
#include "features/products/services/ProductsRepository.h"
#include "features/purchases/services/PurchasesRepository.h"
#include "store/SqliteDatabase.h"
#include "store/WebKeys.h"

#include <QHash>
#include <QJsonObject>

#include <random>

namespace BenchRuns {

namespace {
constexpr int kPurchaseScreenLoads = 20;
}

QJsonObject purchases(const QString& dataDirectory, int samples)
{
    BenchShop shop(dataDirectory);
    const QJsonArray products = shop.allProducts();
    require(!products.isEmpty(), "no products to buy");
    const QString supplierId = shop.call([](ServiceSet& set) {
        return set.purchases->createSupplier({ { QStringLiteral("name"), QStringLiteral("Grossiste du banc") } });
    });
    const double balanceBefore = shop.call([](ServiceSet& set) { return set.cash->getBalance(); });
    const qint64 outboxBefore = shop.count(WebKeys::outboxOperations);
    const qint64 purchasesBefore = shop.count(WebKeys::purchases);

    // The seed is fixed at 17, so every run picks the same sequence of products.
    std::mt19937_64 random(17);
    std::uniform_int_distribution<qsizetype> pick(0, products.size() - 1);
    QHash<QString, double> stockBefore;
    QHash<QString, double> bought;
    Samples times;
    Samples commits;
    QString lastProduct;
    for (int i = 0; i < samples; ++i) {
        const QJsonObject product = products.at(pick(random)).toObject();
        lastProduct = product.value(QStringLiteral("id")).toString();
        // The product list is read once before the loop, so this stays the stock before any
        // purchase, however often the product is picked.
        stockBefore.insert(lastProduct, product.value(QStringLiteral("stock_quantity")).toDouble(0));
        // Quantities add up per product: a product picked three times has 36 bought.
        bought[lastProduct] += 12;
        const QJsonObject input {
            { QStringLiteral("supplier_id"), supplierId }, { QStringLiteral("notes"), QStringLiteral("BL %1").arg(i) },
            { QStringLiteral("items"),
                QJsonArray { QJsonObject { { QStringLiteral("product_id"), lastProduct },
                    { QStringLiteral("quantity"), 12 },
                    { QStringLiteral("unit_cost_price"), product.value(QStringLiteral("cost_price")).toDouble(0) } } } }
        };
        // Counting commits around the call tells how many transactions one purchase takes.
        const qint64 commitsBefore = shop.database().commitCount();
        Stopwatch clock;
        const QString id = shop.call([input](ServiceSet& set) { return set.purchases->createPurchase(input); });
        times.add(clock.elapsedMs());
        commits.add(double(shop.database().commitCount() - commitsBefore));
        require(!id.isEmpty(), "createPurchase answered no id");
    }

    // Only the last product picked is checked, found by scanning the whole product list.
    const QJsonObject stored = shop.call([lastProduct](ServiceSet& set) {
        for (const QJsonValue& value : set.products->getAllProducts()) {
            if (value.toObject().value(QStringLiteral("id")).toString() == lastProduct)
                return value.toObject();
        }
        return QJsonObject();
    });
    // The stock after must equal the stock before plus 12 per pick: 5 before and picked twice
    // gives 29.
    require(stored.value(QStringLiteral("stock_quantity")).toDouble()
            == stockBefore.value(lastProduct) + bought.value(lastProduct),
        "the purchases did not raise the stock");
    require(shop.count(WebKeys::purchases) == purchasesBefore + samples, "a purchase is missing");
    // Purchases must not touch the drawer, and the next check requires that they queue no sync
    // operation.
    require(shop.call([](ServiceSet& set) { return set.cash->getBalance(); }) == balanceBefore,
        "a purchase moved the drawer");
    require(shop.count(WebKeys::outboxOperations) == outboxBefore, "a purchase recorded a sync operation");

    // What the purchases screen asks for in one call when it is shown, over the purchases just made.
    Samples loads;
    for (int i = 0; i < kPurchaseScreenLoads; ++i) {
        Stopwatch clock;
        const auto [purchases, catalogue] = shop.call([](ServiceSet& set) {
            // Suppliers are loaded only for their cost in the timed span; their answer is dropped.
            set.purchases->getAllSuppliers();
            return std::make_pair(set.purchases->getAllPurchases(), set.products->getAllProducts());
        });
        loads.add(clock.elapsedMs());
        // Every load must list all purchases, old and new, and the whole catalogue.
        require(purchases.size() == purchasesBefore + samples, "the screen's load missed purchases");
        require(catalogue.size() == products.size(), "the screen's load missed products");
    }
    return { { QStringLiteral("samples"), times.toJson() }, { QStringLiteral("commits"), commits.toJson() },
        { QStringLiteral("screenLoad"), loads.toJson() } };
}

} // namespace BenchRuns
