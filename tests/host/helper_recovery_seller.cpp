// Child process for the recovery copy test: opens the shop in DATADIR with its recovery copy in
// RECOVERYDIR and records cash sales one after another, printing each sale's id once the copy
// has it on disk, until the parent kills it.
#include "features/customers/services/CustomersRepository.h"
#include "features/products/services/ProductsRepository.h"
#include "features/sales/services/SalesRepository.h"
#include "host/RecoveryCopy.h"
#include "services/ServiceSet.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fputs("usage: helper_recovery_seller DATADIR RECOVERYDIR\n", stderr);
        return 2;
    }
    BusinessContext context(args.at(1));
    context.attachRecoveryCopy(args.at(2));
    const ServiceSet set = createLocalServices(context);
    QJsonArray products = set.products->getAllProducts();
    if (products.isEmpty()) {
        set.products->createProduct(
            { { QStringLiteral("name"), QStringLiteral("Lait Candia 1L") }, { QStringLiteral("selling_price"), 120 },
                { QStringLiteral("cost_price"), 95 }, { QStringLiteral("stock_quantity"), 100000 } });
        products = set.products->getAllProducts();
    }
    const QJsonObject product = products.at(0).toObject();
    for (int i = 0;; ++i) {
        const QJsonObject input { { QStringLiteral("payment_method"), QStringLiteral("CASH") },
            { QStringLiteral("items"),
                QJsonArray { QJsonObject { { QStringLiteral("product_id"), product.value(QStringLiteral("id")) },
                    { QStringLiteral("quantity"), 1 + i % 3 }, { QStringLiteral("selling_price"), 120 },
                    { QStringLiteral("cost_price"), 95 }, { QStringLiteral("item_discount"), 0 } } } } };
        const QString saleId = set.sales->createSale(input);
        context.recoveryCopy()->waitUntilWritten();
        std::printf("%s\n", saleId.toUtf8().constData());
        std::fflush(stdout);
    }
}
