/*
 * Holds the runs for dataset generation, cold start, product search with barcode look-up, and
 * migration from the legacy layout. Cold start and migration first evict the business database and
 * its WAL from the page cache, so the timed open has to read from disk. Each run checks its
 * answers with require and returns its timings, counts and memory figures as JSON.
 */
#include "BenchRuns.h"

#include "BenchShop.h"
#include "BenchSupport.h"
#include "DatasetGenerator.h"
#include "Samples.h"
#include "Stopwatch.h"
#include "app/DataDirectory.h"
#include "features/products/services/ProductsRepository.h"
#include "store/LocalStore.h"
#include "store/PhotoStore.h"
#include "store/WebKeys.h"

#include <QDir>
#include <QFileInfo>

#include <random>

namespace {

// The empty suffix stands for the database file itself, and "-wal" for its write-ahead log.
void evictDatabase(const QString& dataDirectory)
{
    const QString path = businessDatabasePath(dataDirectory);
    for (const QString& suffix : { QString(), QStringLiteral("-wal") })
        evictFromPageCache(path + suffix);
}

} // namespace

namespace BenchRuns {

QJsonObject generate(const QString& sizeName, const QString& dataDirectory, DatasetLayout layout)
{
    const DatasetSize size = DatasetSize::named(sizeName);
    // An unknown size shows up as an empty name, and it is caught before the directory is removed.
    require(!size.name.isEmpty(), "unknown dataset size");
    // The directory is removed and created again, so the dataset is generated from nothing.
    QDir(dataDirectory).removeRecursively();
    QDir().mkpath(dataDirectory);
    QJsonObject summary = DatasetGenerator(size, layout).generate(dataDirectory);
    summary.insert(QStringLiteral("memory"), memoryFigures());
    // Any later open brings the file to the schema of its day, so the summary keeps the one it was written with.
    summary.insert(QStringLiteral("schema"), storeSchema(businessDatabasePath(dataDirectory)));
    return summary;
}

QJsonObject coldStart(const QString& dataDirectory)
{
    // Eviction happens before the stopwatch starts. The timing covers opening the shop and the
    // first getAllProducts, both read from disk.
    evictDatabase(dataDirectory);
    Stopwatch clock;
    BenchShop shop(dataDirectory);
    const QJsonArray products = shop.allProducts();
    const double ms = clock.elapsedMs();
    require(!products.isEmpty(), "getAllProducts answered no product");
    return { { QStringLiteral("ms"), ms }, { QStringLiteral("products"), static_cast<int>(products.size()) },
        { QStringLiteral("memory"), memoryFigures() } };
}

QJsonObject search(const QString& dataDirectory, const QString& text, int searchSamples, int lookupSamples)
{
    BenchShop shop(dataDirectory);
    const QJsonArray products = shop.allProducts();
    QStringList barcodes;
    for (const QJsonValue& value : products) {
        const QString code = value.toObject().value(QStringLiteral("barcode")).toString();
        if (!code.isEmpty())
            barcodes.append(code);
    }
    require(!barcodes.isEmpty(), "no product carries a barcode");

    Samples searches;
    // -1 means no search has run yet. From the second search on, each result must match the first
    // one's size.
    qsizetype matches = -1;
    for (int i = 0; i < searchSamples; ++i) {
        Stopwatch clock;
        const QJsonArray found = shop.call([text](ServiceSet& set) { return set.products->searchProducts(text); });
        searches.add(clock.elapsedMs());
        require(matches < 0 || matches == found.size(), "the same search answered differently");
        matches = found.size();
    }

    Samples lookups;
    // The fixed seed of 11 repeats the same look-ups on every run. Codes are drawn with
    // replacement.
    std::mt19937_64 random(11);
    for (int i = 0; i < lookupSamples; ++i) {
        // With 7 barcodes, a draw of 23 gives index 23 % 7 = 2, so every index lies in [0, size).
        const QString code = barcodes.at(static_cast<qsizetype>(random() % static_cast<quint64>(barcodes.size())));
        Stopwatch clock;
        const QJsonValue found = shop.call([code](ServiceSet& set) { return set.products->getProductByBarcode(code); });
        lookups.add(clock.elapsedMs());
        require(found.toObject().value(QStringLiteral("barcode")).toString() == code,
            "barcode look-up missed a stored code");
    }
    return { { QStringLiteral("search"), searches.toJson() },
        { QStringLiteral("matches"), static_cast<double>(matches) }, { QStringLiteral("lookup"), lookups.toJson() },
        { QStringLiteral("products"), static_cast<int>(products.size()) } };
}

QJsonObject migration(const QString& dataDirectory)
{
    const QString path = businessDatabasePath(dataDirectory);
    // The directory is measured before the open, because the open converts the layout.
    const qint64 bytesBefore = directorySize(dataDirectory);
    evictDatabase(dataDirectory);
    Stopwatch clock;
    // The timed span covers opening the context and the first webLoad, which performs the
    // conversion.
    BusinessContext context(dataDirectory);
    LocalStore& store = context.store();
    const QJsonArray products = store.webLoad(WebKeys::products);
    const double ms = clock.elapsedMs();
    const QJsonObject memory = memoryFigures();

    // The texts are rows now, and photos are references.
    require(!products.isEmpty(), "no product after the conversion");
    // The legacy sales text must be gone, and its sales must now exist as rows.
    require(store.database().entryGet(WebKeys::sales).state == SqliteDatabase::EntryState::Absent,
        "the sales text is still there after the conversion");
    const qint64 sales
        = store.transaction([](StoreTransaction& transaction) { return transaction.count(WebKeys::sales); });
    require(sales > 0, "no sale rows after the conversion");
    bool photoMoved = false;
    for (const QJsonValue& value : products) {
        const QString image = value.toObject().value(QStringLiteral("image_path")).toString();
        require(!image.startsWith(QLatin1String("data:")), "a product still holds its photo inline");
        // At least one product must refer to a stored photo. A product with no image passes the
        // inline check without counting.
        photoMoved = photoMoved || PhotoStore::isReference(image);
    }
    require(photoMoved, "no product refers to a stored photo");
    return { { QStringLiteral("ms"), ms }, { QStringLiteral("memory"), memory },
        { QStringLiteral("products"), static_cast<int>(products.size()) }, { QStringLiteral("sales"), sales },
        { QStringLiteral("bytesBefore"), static_cast<double>(bytesBefore) },
        { QStringLiteral("walBytesAfter"), static_cast<double>(QFileInfo(path + QStringLiteral("-wal")).size()) } };
}

} // namespace BenchRuns
