// Child process for the sale durability test: opens the shop in DATADIR, records one cash sale of
// three lines and freezes at PHASE of that sale's commit ("before": inside SQLite's commit hook,
// nothing committed yet; "after": COMMIT has returned), once MARKERFILE names the sale. With
// "delete" the sale is recorded first and the freeze is at the commit of its deletion. The
// parent then kills it with SIGKILL and looks at what the store kept.
#include "app/Uuid.h"
#include "features/cash/services/CashLedger.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/products/services/ProductsRepository.h"
#include "features/sales/services/SalesRepository.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "settings/DeviceIdentity.h"
#include "store/LocalStore.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

void writeMarker(const QString& path, const QByteArray& content)
{
    // Renamed into place, so the parent never reads a half-written marker.
    QFile file(path + QStringLiteral(".part"));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        std::abort();
    file.close();
    if (!QFile::rename(path + QStringLiteral(".part"), path))
        std::abort();
}

[[noreturn]] void sleepForever()
{
    for (;;)
        QThread::sleep(3600);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool deleting = args.size() == 5 && args.at(4) == QLatin1String("delete");
    if ((args.size() != 4 && !deleting)
        || (args.at(2) != QLatin1String("before") && args.at(2) != QLatin1String("after"))) {
        std::fputs("usage: helper_sale_writer DATADIR before|after MARKERFILE [delete]\n", stderr);
        return 2;
    }
    const bool freezeBefore = args.at(2) == QLatin1String("before");
    const QString markerPath = args.at(3);

    BusinessContext context(args.at(1));
    ProtectedServices services(createLocalServices(context), [] { return true; });

    // Everything a first sale of the run could write besides the sale itself, done now: the
    // readiness step, the device id the operation carries, the drawer's ledger.
    context.store().ensureReady();
    context.deviceIdentity().getDeviceId();
    context.cashLedger().balanceMinor();

    QJsonArray products = services.call([](ServiceSet& set) { return set.products->getAllProducts(); }).result();
    const QJsonArray customers
        = services.call([](ServiceSet& set) { return set.customers->getAllCustomers(); }).result();
    if (products.size() < 3 || customers.isEmpty()) {
        std::fputs("the shop needs three products and a customer\n", stderr);
        return 3;
    }
    QList<QJsonObject> sorted;
    for (const QJsonValue& value : std::as_const(products))
        sorted.append(value.toObject());
    std::sort(sorted.begin(), sorted.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("name")).toString() < b.value(QStringLiteral("name")).toString();
    });
    QJsonArray items;
    for (int i = 0; i < 3; ++i) {
        const QJsonObject& product = sorted.at(i);
        items.append(QJsonObject { { QStringLiteral("product_id"), product.value(QStringLiteral("id")) },
            { QStringLiteral("quantity"), i + 1 },
            { QStringLiteral("selling_price"), product.value(QStringLiteral("selling_price")) },
            { QStringLiteral("cost_price"), product.value(QStringLiteral("cost_price")) },
            { QStringLiteral("item_discount"), 0 } });
    }
    const QString saleId = generateUUID();
    const QJsonObject input { { QStringLiteral("operation_id"), saleId },
        { QStringLiteral("payment_method"), QStringLiteral("CASH") },
        { QStringLiteral("customer_id"), customers.at(0).toObject().value(QStringLiteral("id")) },
        { QStringLiteral("items"), items } };

    if (deleting)
        services.call([input](ServiceSet& set) { return set.sales->createSale(input); }).result();

    // The first commit from here on that carries changes is the one to freeze at.
    SqliteDatabase& database = context.store().database();
    const qint64 changesBefore = database.totalChanges();
    std::atomic<bool> saleCommitting = false;
    database.setCommitProbe([&](bool beforeCommit) {
        if (beforeCommit) {
            const qint64 pending = database.totalChanges() - changesBefore;
            if (pending == 0)
                return;
            saleCommitting = true;
            if (freezeBefore) {
                writeMarker(markerPath, saleId.toUtf8() + ' ' + QByteArray::number(pending));
                sleepForever();
            }
        } else if (saleCommitting) {
            writeMarker(
                markerPath, saleId.toUtf8() + ' ' + QByteArray::number(database.totalChanges() - changesBefore));
            sleepForever();
        }
    });

    try {
        if (deleting)
            services.call([saleId](ServiceSet& set) { set.sales->deleteSale(saleId); }).waitForFinished();
        else
            services.call([input](ServiceSet& set) { return set.sales->createSale(input); }).result();
        std::fputs("the write returned without the probe seeing its commit\n", stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "the write failed: %s\n", error.what());
    }
    return 4;
}
