#include "BenchRuns.h"

#include "BenchSupport.h"
#include "DatasetGenerator.h"
#include "app/BusinessContext.h"
#include "app/JsonText.h"
#include "app/OwnerStoreGate.h"
#include "app/ProtectedServices.h"
#include "app/Uuid.h"
#include "features/cash/services/CashLedger.h"
#include "features/cash/services/CashRepository.h"
#include "features/categories/services/CategoriesRepository.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/inventory/services/InventoryRepository.h"
#include "features/products/services/ProductsRepository.h"
#include "features/sales/services/SalesRepository.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"
#include "sync/OperationsRepository.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <random>
#include <stdexcept>

namespace {

template <typename T> T resultOf(QFuture<T> future)
{
    future.waitForFinished();
    return future.result(); // rethrows the task's failure
}

void require(bool condition, const char* what)
{
    if (!condition)
        throw std::runtime_error(what);
}

// The service set the way the program holds it: behind the data lock and an open owner gate.
struct OpenShop
{
    explicit OpenShop(const QString& dataDirectory)
        : context(dataDirectory)
        , gate(createOwnerStoreGate())
        , services(createLocalServices(context), [gate = gate] { return gate->isAllowed(); })
    {
        gate->setAllowed(true);
    }

    QJsonArray allProducts()
    {
        return resultOf(services.call([](ServiceSet& set) { return set.products->getAllProducts(); }));
    }

    BusinessContext context;
    std::shared_ptr<OwnerStoreGate> gate;
    ProtectedServices services;
};

QJsonObject memoryFigures()
{
    return { { QStringLiteral("vmHWMKiB"), static_cast<double>(processStatusKiB("VmHWM")) },
        { QStringLiteral("vmRSSKiB"), static_cast<double>(processStatusKiB("VmRSS")) } };
}

QJsonObject saleInput(const QList<QJsonObject>& lines)
{
    QJsonArray items;
    for (const QJsonObject& product : lines) {
        items.append(QJsonObject { { QStringLiteral("product_id"), product.value(QStringLiteral("id")) },
            { QStringLiteral("quantity"), 1 },
            { QStringLiteral("selling_price"), product.value(QStringLiteral("selling_price")) },
            { QStringLiteral("cost_price"), product.value(QStringLiteral("cost_price")) },
            { QStringLiteral("original_unit_price"), product.value(QStringLiteral("selling_price")) },
            { QStringLiteral("product_price_revision"), product.value(QStringLiteral("price_revision")) } });
    }
    return { { QStringLiteral("items"), items }, { QStringLiteral("payment_method"), QStringLiteral("CASH") } };
}

class SalePicker
{
public:
    explicit SalePicker(const QJsonArray& products)
    {
        for (const QJsonValue& value : products) {
            const QJsonObject product = value.toObject();
            if (product.value(QStringLiteral("stock_quantity")).toDouble() >= 10)
                m_candidates.append(product);
        }
        require(m_candidates.size() >= 3, "fewer than three products with stock to sell");
    }

    // Three different products, a different three each time.
    QJsonObject next()
    {
        QList<QJsonObject> lines;
        QSet<qsizetype> used;
        while (lines.size() < 3) {
            const auto index = static_cast<qsizetype>(m_random() % static_cast<quint64>(m_candidates.size()));
            if (used.contains(index))
                continue;
            used.insert(index);
            lines.append(m_candidates.at(index));
        }
        return saleInput(lines);
    }

private:
    QList<QJsonObject> m_candidates;
    std::mt19937_64 m_random { 7 };
};

// Reads every collection a sale touches, so the store's cache holds them as in a till that has
// been open a while. Answers the number of sales.
int loadSaleCollections(OpenShop& shop)
{
    return resultOf(shop.services.call([](ServiceSet& set) {
        set.customers->getAllCustomers();
        set.sales->getSaleItems(QString());
        set.inventory->getAllLogs(1);
        set.operations->nextSequence();
        return static_cast<int>(set.sales->getAllSaleIds().size());
    }));
}

// The collection as one more sale would leave it: a copy of a record with a new id, where the
// repositories put new records (lines and operations at the end, the rest at the front).
QJsonArray withOneMoreRecord(const QString& key, QJsonArray records)
{
    if (records.isEmpty())
        return records;
    QJsonObject copy = records.first().toObject();
    copy.insert(
        key == WebKeys::outboxOperations ? QStringLiteral("operation_id") : QStringLiteral("id"), generateUUID());
    if (key == WebKeys::saleItems || key == WebKeys::outboxOperations)
        records.append(copy);
    else
        records.prepend(copy);
    return records;
}

QString recordSale(OpenShop& shop, const QJsonObject& input)
{
    const QString id = resultOf(shop.services.call([input](ServiceSet& set) { return set.sales->createSale(input); }));
    require(!id.isEmpty(), "createSale answered no id");
    return id;
}

} // namespace

namespace BenchRuns {

QJsonObject generate(const QString& sizeName, const QString& dataDirectory)
{
    const DatasetSize size = DatasetSize::named(sizeName);
    require(!size.name.isEmpty(), "unknown dataset size");
    QDir(dataDirectory).removeRecursively();
    QDir().mkpath(dataDirectory);
    QJsonObject summary = DatasetGenerator(size).generate(dataDirectory);
    summary.insert(QStringLiteral("memory"), memoryFigures());
    return summary;
}

QJsonObject sale(const QString& dataDirectory, int samples, double budgetMs)
{
    OpenShop shop(dataDirectory);
    Stopwatch warm;
    SalePicker picker(shop.allProducts());
    const int salesBefore = loadSaleCollections(shop);
    const double warmMs = warm.elapsedMs();

    Samples timings;
    QString failure;
    const qint64 writtenBefore = processIoBytes("write_bytes");
    const qint64 handedBefore = processIoBytes("wchar");
    Stopwatch budget;
    // Stop at the sample cap, or once the next sale would probably end past the budget.
    while (timings.count() < samples && (timings.count() < 1 || budget.elapsedMs() + timings.median() <= budgetMs)) {
        const QJsonObject input = picker.next();
        Stopwatch clock;
        try {
            recordSale(shop, input);
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
            break;
        }
        timings.add(clock.elapsedMs());
    }
    const double count = std::max<double>(1, static_cast<double>(timings.count()));
    const qint64 written = processIoBytes("write_bytes") - writtenBefore;
    const qint64 handed = processIoBytes("wchar") - handedBefore;
    QJsonObject out { { QStringLiteral("samples"), timings.toJson() }, { QStringLiteral("warmMs"), warmMs },
        { QStringLiteral("diskBytesPerSale"), written / count },
        { QStringLiteral("writeCallBytesPerSale"), handed / count }, { QStringLiteral("memory"), memoryFigures() } };
    if (!failure.isEmpty()) {
        out.insert(QStringLiteral("error"), failure);
        return out;
    }
    const int salesAfter
        = resultOf(shop.services.call([](ServiceSet& set) { return set.sales->getAllSaleIds().size(); }));
    require(salesAfter == salesBefore + timings.count(), "the sales collection did not grow by the sales recorded");
    return out;
}

QJsonObject coldStart(const QString& dataDirectory)
{
    for (const QString& suffix : { QString(), QStringLiteral("-wal") })
        evictFromPageCache(QDir(dataDirectory).filePath(QStringLiteral("tillvane.db") + suffix));
    Stopwatch clock;
    OpenShop shop(dataDirectory);
    const QJsonArray products = shop.allProducts();
    const double ms = clock.elapsedMs();
    require(!products.isEmpty(), "getAllProducts answered no product");
    return { { QStringLiteral("ms"), ms }, { QStringLiteral("products"), static_cast<int>(products.size()) },
        { QStringLiteral("memory"), memoryFigures() } };
}

QJsonObject coldStartBreakdown(const QString& dataDirectory)
{
    for (const QString& suffix : { QString(), QStringLiteral("-wal") })
        evictFromPageCache(QDir(dataDirectory).filePath(QStringLiteral("tillvane.db") + suffix));
    QJsonArray steps;
    auto step = [&steps](const QString& name, double ms) {
        steps.append(QJsonObject { { QStringLiteral("step"), name }, { QStringLiteral("ms"), ms } });
    };
    Stopwatch clock;
    OpenShop shop(dataDirectory);
    shop.context.store().ensureReady();
    step(QStringLiteral("open the store and run its readiness step"), clock.elapsedMs());
    clock.restart();
    const QString text = shop.context.store().storage().getItem(WebKeys::products).value_or(QString());
    step(QStringLiteral("read the products row from disk into a QString"), clock.elapsedMs());
    clock.restart();
    const QByteArray utf8 = text.toUtf8();
    step(QStringLiteral("convert it back to UTF-8"), clock.elapsedMs());
    clock.restart();
    const QJsonDocument document = QJsonDocument::fromJson(utf8);
    step(QStringLiteral("parse the JSON"), clock.elapsedMs());
    require(document.isArray(), "the products row is not an array");
    clock.restart();
    const QJsonArray products = shop.allProducts();
    step(QStringLiteral("getAllProducts again (warm read + parse + index + answer)"), clock.elapsedMs());
    return { { QStringLiteral("steps"), steps }, { QStringLiteral("products"), static_cast<int>(products.size()) },
        { QStringLiteral("memory"), memoryFigures() } };
}

QJsonObject search(
    const QString& dataDirectory, const QString& text, int searchSamples, int lookupSamples, double budgetMs)
{
    OpenShop shop(dataDirectory);
    const QJsonArray products = shop.allProducts();
    QStringList barcodes;
    for (const QJsonValue& value : products) {
        const QString code = value.toObject().value(QStringLiteral("barcode")).toString();
        if (!code.isEmpty())
            barcodes.append(code);
    }
    require(!barcodes.isEmpty(), "no product carries a barcode");

    Samples searches;
    qsizetype matches = -1;
    Stopwatch budget;
    while (searches.count() < searchSamples && (searches.count() < 5 || budget.elapsedMs() < budgetMs)) {
        Stopwatch clock;
        const QJsonArray found
            = resultOf(shop.services.call([text](ServiceSet& set) { return set.products->searchProducts(text); }));
        searches.add(clock.elapsedMs());
        require(matches < 0 || matches == found.size(), "the same search answered differently");
        matches = found.size();
    }

    Samples lookups;
    std::mt19937_64 random(11);
    budget.restart();
    while (lookups.count() < lookupSamples && (lookups.count() < 5 || budget.elapsedMs() < budgetMs)) {
        const QString code = barcodes.at(static_cast<qsizetype>(random() % static_cast<quint64>(barcodes.size())));
        Stopwatch clock;
        const QJsonValue found
            = resultOf(shop.services.call([code](ServiceSet& set) { return set.products->getProductByBarcode(code); }));
        lookups.add(clock.elapsedMs());
        require(found.toObject().value(QStringLiteral("barcode")).toString() == code,
            "barcode look-up missed a stored code");
    }
    return { { QStringLiteral("search"), searches.toJson() },
        { QStringLiteral("matches"), static_cast<double>(matches) }, { QStringLiteral("lookup"), lookups.toJson() },
        { QStringLiteral("products"), static_cast<int>(products.size()) } };
}

QJsonObject memory(const QString& dataDirectory)
{
    OpenShop shop(dataDirectory);
    const QJsonArray products = shop.allProducts();
    const qint64 afterProducts = processStatusKiB("VmHWM");
    const int loaded = resultOf(shop.services.call([](ServiceSet& set) {
        int records = 0;
        const QJsonArray sales = set.sales->getAllSales(100);
        records += static_cast<int>(sales.size());
        if (!sales.isEmpty())
            records += static_cast<int>(
                set.sales->getSaleItems(sales.first().toObject().value(QStringLiteral("id")).toString()).size());
        records += static_cast<int>(set.inventory->getAllLogs().size());
        records += static_cast<int>(set.customers->getAllCustomers().size());
        records += static_cast<int>(set.categories->getAllCategories().size());
        records += static_cast<int>(set.operations->listPending().size());
        records += set.cash->getBalance() != 0 ? 1 : 0;
        return records;
    }));
    // No repository reads the expenses yet; the store's cache holds them once a screen has.
    const qsizetype expenses = shop.context.store().webLoad(WebKeys::expenses).size();
    require(loaded > 0 && expenses > 0 && !products.isEmpty(), "a collection came back empty");
    QJsonObject out = memoryFigures();
    out.insert(QStringLiteral("afterProductsHWMKiB"), static_cast<double>(afterProducts));
    return out;
}

QJsonObject saleBreakdown(const QString& dataDirectory)
{
    OpenShop shop(dataDirectory);
    LocalStore& store = shop.context.store();
    SalePicker picker(shop.allProducts());
    loadSaleCollections(shop);

    QJsonArray steps;
    auto step = [&steps](const QString& name, double ms, qint64 bytes = 0) {
        steps.append(QJsonObject { { QStringLiteral("step"), name }, { QStringLiteral("ms"), ms },
            { QStringLiteral("bytes"), static_cast<double>(bytes) } });
    };

    Stopwatch clock;
    recordSale(shop, picker.next());
    step(QStringLiteral("createSale (whole, through the service set)"), clock.elapsedMs());

    // Every call below runs on the data thread, so it never races a queued task. Each write
    // carries one more record than the stored text: SQLite skips pages whose bytes did not
    // change, and a real sale shifts every byte after the record it inserts.
    const QJsonArray parts = resultOf(shop.services.call([&store, &shop](ServiceSet&) {
        QJsonArray out;
        auto part = [&out](const QString& name, double ms, qint64 bytes = 0) {
            out.append(QJsonObject { { QStringLiteral("step"), name }, { QStringLiteral("ms"), ms },
                { QStringLiteral("bytes"), static_cast<double>(bytes) } });
        };
        const QList<QString> keys = { WebKeys::sales, WebKeys::saleItems, WebKeys::inventoryLogs, WebKeys::products,
            WebKeys::customers, WebKeys::outboxOperations };
        CollectionBatch batch;
        for (const QString& key : keys)
            batch.append({ key, withOneMoreRecord(key, store.webLoad(key)) });
        Stopwatch watch;
        store.webSaveBatch(batch);
        part(QStringLiteral("webSaveBatch of the six collections (whole)"), watch.elapsedMs());

        // The same write again, step by step as the store and the cash ledger make it.
        for (auto& [key, records] : batch)
            records = withOneMoreRecord(key, records);
        QList<QString> texts;
        for (const auto& [key, records] : std::as_const(batch)) {
            watch.restart();
            texts.append(jsonText(records));
            const double ms = watch.elapsedMs();
            part(QStringLiteral("  serialise ") + key.section(u':', 1, 1), ms, texts.constLast().toUtf8().size());
        }
        watch.restart();
        QString journal = QStringLiteral("[");
        for (qsizetype i = 0; i < batch.size(); ++i)
            journal += (i ? QStringLiteral(",[") : QStringLiteral("[")) + jsonText(batch.at(i).first) + u','
                + texts.at(i) + u']';
        journal += u']';
        const double buildMs = watch.elapsedMs();
        part(QStringLiteral("  build the batch journal text"), buildMs, journal.toUtf8().size());
        watch.restart();
        store.storage().setItem(WebKeys::storageBatchJournal, journal);
        part(QStringLiteral("  write the batch journal row"), watch.elapsedMs());
        journal.clear();

        watch.restart();
        shop.context.cashLedger().saveCashSource(WebKeys::sales, batch.at(0).second);
        part(QStringLiteral("  cash ledger: write of sales with its movement (whole)"), watch.elapsedMs());
        watch.restart();
        const QString storedSales = store.storage().getItem(WebKeys::sales).value_or(QString());
        const QJsonDocument parsedSales = QJsonDocument::fromJson(storedSales.toUtf8());
        const double salesMs = watch.elapsedMs();
        part(QStringLiteral("    of which: read + parse the stored sales"), salesMs, storedSales.toUtf8().size());
        watch.restart();
        const QString ledgerText = store.storage().getItem(WebKeys::cashLedger).value_or(QString());
        const QJsonDocument parsedLedger = QJsonDocument::fromJson(ledgerText.toUtf8());
        const double ledgerMs = watch.elapsedMs();
        part(
            QStringLiteral("    of which: read + parse the ledger (done twice)"), ledgerMs, ledgerText.toUtf8().size());
        require(parsedSales.isArray() && parsedLedger.isArray(), "stored sales or ledger is not an array");

        for (qsizetype i = 1; i < batch.size(); ++i) {
            watch.restart();
            store.storage().setItem(batch.at(i).first, texts.at(i));
            part(QStringLiteral("  write row ") + batch.at(i).first.section(u':', 1, 1), watch.elapsedMs());
        }
        watch.restart();
        store.storage().removeItem(WebKeys::storageBatchJournal);
        part(QStringLiteral("  remove the batch journal row"), watch.elapsedMs());
        store.invalidateWebCache();
        return out;
    }));
    for (const QJsonValue& value : parts)
        steps.append(value);
    return { { QStringLiteral("steps"), steps }, { QStringLiteral("memory"), memoryFigures() } };
}

} // namespace BenchRuns
