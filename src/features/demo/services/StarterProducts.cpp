/*
 * Turns a fixed table of starter items into createProduct inputs, translating each name and unit
 * key through t() when inputs() runs. create() then hands each prepared object to the products
 * repository in list order. Building and creating are separate calls, so the objects can be built
 * in one place and created in another.
 */
#include "features/demo/services/StarterProducts.h"

#include "app/Translator.h"
#include "features/products/services/ProductsRepository.h"
#include "services/ServiceSet.h"

namespace {

// The name and unit fields are translation keys, resolved by t() in inputs(). The barcode is
// copied into the input unchanged, as Latin-1 text.
struct StarterProduct
{
    const char* nameKey;
    double selling;
    double cost;
    double stock;
    double alert;
    const char* barcode;
    const char* unitKey;
};

// There are six rows, and createProduct receives them in this order. In every row the selling
// price is above the cost price.
constexpr StarterProduct starterProducts[] = {
    { "message212", 50, 35, 50, 10, "6130001001", "message213" },
    { "message214", 125, 100, 35, 5, "6130001002", "message215" },
    { "message216", 420, 340, 20, 5, "6130001003", "message215" },
    { "message217", 160, 120, 30, 5, "6130001004", "message180" },
    { "message218", 80, 60, 45, 10, "6130001005", "message215" },
    { "message219", 240, 190, 25, 5, "6130001006", "message220" },
};

} // namespace

QList<QJsonObject> StarterProducts::inputs()
{
    QList<QJsonObject> inputs;
    for (const StarterProduct& product : starterProducts) {
        inputs.append({ { QStringLiteral("name"), t(QString::fromLatin1(product.nameKey)) },
            { QStringLiteral("selling_price"), product.selling }, { QStringLiteral("cost_price"), product.cost },
            { QStringLiteral("stock_quantity"), product.stock }, { QStringLiteral("min_stock_alert"), product.alert },
            { QStringLiteral("barcode"), QString::fromLatin1(product.barcode) },
            { QStringLiteral("unit"), t(QString::fromLatin1(product.unitKey)) } });
    }
    return inputs;
}

void StarterProducts::create(ServiceSet& services, const QList<QJsonObject>& inputs)
{
    // An empty list creates nothing. Each input is passed to the repository exactly as given.
    for (const QJsonObject& input : inputs)
        services.products->createProduct(input);
}
