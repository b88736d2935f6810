// Child process for the till restart test: rings up three products at a till whose cart is
// mirrored into the sale session, says "ready" once the mirror is on disk, then waits for the
// parent to kill it.
#include "features/cart/services/Cart.h"
#include "features/pos/services/TillProductAdder.h"
#include "features/products/services/ProductsRepository.h"
#include "features/sales/services/ActiveSaleSession.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QThread>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    BusinessContext context(app.arguments().at(1));
    ProtectedServices services(createLocalServices(context), [] { return true; });
    ActiveSaleSession session(Cart::instance(), services);

    const QJsonArray products
        = services
              .call([](ServiceSet& set) {
                  for (const char* name : { "Lait", "Pain", "Café" }) {
                      set.products->createProduct({ { QStringLiteral("name"), QString::fromUtf8(name) },
                          { QStringLiteral("selling_price"), 100 }, { QStringLiteral("cost_price"), 60 },
                          { QStringLiteral("stock_quantity"), 50 } });
                  }
                  return set.products->getAllProducts();
              })
              .result();
    for (const QJsonValue& product : products)
        addProductToCart(Cart::instance(), product.toObject(), { 1.0 });

    // Past the mirror's delay, then until its writes are done.
    QTimer::singleShot(ActiveSaleSession::saveDelayMs + 200, &app, [&session] {
        session.idle().waitForFinished();
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
    });
    return app.exec();
}
