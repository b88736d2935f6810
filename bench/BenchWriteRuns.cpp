/*
 * Times the write paths of the store on a generated shop: a till session of searches and sales,
 * price updates on products that carry photos, deletes of random sales, and a purge of the sales
 * history. Each run brackets its loop with a WrittenBytes to report bytes written per operation,
 * and counts SQLite commits per operation through shop.database().commitCount(). Before returning
 * Samples and figures as JSON, each run checks the end state with require. tillSession also splits
 * each sale into work before the commit and the commit itself through the database's commit probe.
 * It measures the disk's durable-append floor just before and just after the sales.
 */
#include "BenchRuns.h"
#include "BenchShop.h"
#include "BenchSupport.h"
#include "SalePicker.h"
#include "Samples.h"
#include "Stopwatch.h"
#include "app/DataDirectory.h"
#include "features/cash/services/CashRepository.h"
#include "features/products/services/ProductsRepository.h"
#include "features/sales/services/SalesRepository.h"
#include "store/PhotoStore.h"
#include "store/SqliteDatabase.h"
#include "store/WebKeys.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <random>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Each floor measurement makes 200 appends of 4 KiB, each one followed by fdatasync.
constexpr int kFloorAppends = 200;

double msBetween(SteadyClock::time_point from, SteadyClock::time_point to)
{
    // The duration is a double, so sub-millisecond precision is kept, for example 1.25 ms.
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// When the last commit began (inside SQLite's commit hook) and ended, as seen on the data thread.
struct CommitMoments
{
    std::mutex mutex;
    SteadyClock::time_point before;
    SteadyClock::time_point after;
};

// Bytes written from construction until done(), the checkpoints of what was written included:
// this process's write_bytes and wchar, and the device's own count (all processes).
class WrittenBytes
{
public:
    // The fields start as absolute counter readings. done() turns them into differences, so done()
    // must run once before addTo().
    explicit WrittenBytes(const QString& dataDirectory)
        : m_directory(dataDirectory)
        , m_disk(processIoBytes("write_bytes"))
        , m_handed(processIoBytes("wchar"))
        , m_device(deviceBytesWritten(dataDirectory))
    {
    }
    void done(BenchShop& shop)
    {
        // The shop is settled and checkpointed before the counters are read, so writes from the
        // checkpoint fall inside the measured span.
        shop.settle();
        shop.checkpointNow();
        m_disk = processIoBytes("write_bytes") - m_disk;
        m_handed = processIoBytes("wchar") - m_handed;
        m_device = deviceBytesWritten(m_directory) - m_device;
    }
    // Each total is divided by the operation count. For example, 409600 disk bytes over 100 sales
    // gives diskBytesPerSale 4096.
    void addTo(QJsonObject& out, const QString& per, double count) const
    {
        out.insert(QStringLiteral("diskBytesPer") + per, double(m_disk) / count);
        out.insert(QStringLiteral("writeCallBytesPer") + per, double(m_handed) / count);
        out.insert(QStringLiteral("deviceBytesPer") + per, double(m_device) / count);
    }

private:
    QString m_directory;
    qint64 m_disk;
    qint64 m_handed;
    qint64 m_device;
};

} // namespace

namespace BenchRuns {

QJsonObject tillSession(const QString& dataDirectory, int sales, int searches, const QString& text)
{
    BenchShop shop(dataDirectory);
    Stopwatch opening;
    // openMs covers loading every product and building the SalePicker from them.
    SalePicker picker(shop.allProducts());
    const double openMs = opening.elapsedMs();
    Samples searchTimes;
    for (int i = 0; i < searches; ++i) {
        Stopwatch clock;
        const QJsonArray found = shop.call([text](ServiceSet& set) { return set.products->searchProducts(text); });
        searchTimes.add(clock.elapsedMs());
        // Every search must find something, so an empty answer cannot pass as a fast one.
        require(!found.isEmpty(), "the search found nothing");
    }
    // The balance is read before the sales so that the drawer's rise can be checked against what
    // the sales took in.
    const double balanceBefore = shop.call([](ServiceSet& set) { return set.cash->getBalance(); });

    // The disk's floor at the moment of the sales, in their own directory: its latency drifts with
    // what else the machine writes, so it is taken right before them and again right after.
    const Samples floorBefore = durableAppendTimes(dataDirectory, kFloorAppends);

    // The shared_ptr is copied into the probe, so the probe and this function share one
    // CommitMoments.
    auto moments = std::make_shared<CommitMoments>();
    // The probe is called with true as a commit begins and with false once it ends, and it stamps
    // the matching moment.
    shop.database().setCommitProbe([moments](bool beforeCommit) {
        std::lock_guard lock(moments->mutex);
        (beforeCommit ? moments->before : moments->after) = SteadyClock::now();
    });
    Samples saleTimes;
    Samples workTimes;
    Samples commitTimes;
    Samples commits;
    qint64 cashMinor = 0;
    QString lastId;
    WrittenBytes written(dataDirectory);
    for (int i = 0; i < sales; ++i) {
        const QJsonObject input = picker.next();
        // The difference in commitCount tells how many commits one createSale made.
        const qint64 commitsBefore = shop.database().commitCount();
        const SteadyClock::time_point start = SteadyClock::now();
        lastId = shop.call([input](ServiceSet& set) { return set.sales->createSale(input); });
        const SteadyClock::time_point end = SteadyClock::now();
        require(!lastId.isEmpty(), "createSale answered no id");
        saleTimes.add(msBetween(start, end));
        commits.add(double(shop.database().commitCount() - commitsBefore));
        std::lock_guard lock(moments->mutex);
        // work runs from the call until the commit began, and commit runs from there until it
        // ended. Both are read under the lock.
        workTimes.add(msBetween(start, moments->before));
        commitTimes.add(msBetween(moments->before, moments->after));
        // The picker's total is summed in minor units to avoid floating-point drift over many
        // sales.
        cashMinor += picker.lastTotalMinor();
    }
    written.done(shop);
    // The probe is removed before the closing floor measurement and the checks.
    shop.database().setCommitProbe({});
    const Samples floorAfter = durableAppendTimes(dataDirectory, kFloorAppends);

    const double balance = shop.call([](ServiceSet& set) { return set.cash->getBalance(); });
    const QJsonArray recent = shop.call([](ServiceSet& set) { return set.sales->getAllSales(100); });
    const QJsonObject memory = memoryFigures();
    // For example, a balance rise of 1234.50 must equal 123450 minor units summed from the picker.
    require(qRound64((balance - balanceBefore) * 100) == cashMinor, "the drawer did not take in the sales' cash");
    // getAllSales(100) is expected to list newest first, so the last sale created has to head the
    // list.
    require(recent.size() == 100 && recent.first().toObject().value(QStringLiteral("id")).toString() == lastId,
        "the newest sale is not the first of the first 100");

    QJsonObject out { { QStringLiteral("samples"), saleTimes.toJson() }, { QStringLiteral("work"), workTimes.toJson() },
        { QStringLiteral("commit"), commitTimes.toJson() }, { QStringLiteral("commits"), commits.toJson() },
        { QStringLiteral("searches"), searchTimes.toJson() }, { QStringLiteral("openMs"), openMs },
        { QStringLiteral("floor"), floorBefore.toJson() }, { QStringLiteral("floorAfter"), floorAfter.toJson() },
        { QStringLiteral("memory"), memory } };
    written.addTo(out, QStringLiteral("Sale"), sales);
    return out;
}

QJsonObject productUpdates(const QString& dataDirectory, int samples)
{
    BenchShop shop(dataDirectory);
    QList<QJsonObject> withPhoto;
    // Only products whose image_path is a PhotoStore reference are updated, so every update
    // touches a row that has a photo.
    for (const QJsonValue& value : shop.allProducts()) {
        if (PhotoStore::isReference(value.toObject().value(QStringLiteral("image_path")).toString()))
            withPhoto.append(value.toObject());
    }
    require(!withPhoto.isEmpty(), "no product carries a photo");
    // The photo table is sampled before and after, so the output shows whether price updates
    // changed the stored photo rows or bytes.
    const BenchShop::PhotoTable photosBefore = shop.photoTable();

    Samples times;
    Samples commits;
    QString lastId;
    double lastPrice = 0;
    WrittenBytes written(dataDirectory);
    for (int i = 0; i < samples; ++i) {
        // The updates cycle through the products that have photos.
        const QJsonObject& product = withPhoto.at(i % withPhoto.size());
        lastId = product.value(QStringLiteral("id")).toString();
        // A price no earlier round gave this product, so every update changes it.
        lastPrice = product.value(QStringLiteral("selling_price")).toDouble() + 1 + i / withPhoto.size();
        const QJsonObject changes { { QStringLiteral("selling_price"), lastPrice } };
        const qint64 commitsBefore = shop.database().commitCount();
        Stopwatch clock;
        shop.call([lastId, changes](ServiceSet& set) { set.products->updateProduct(lastId, changes); });
        times.add(clock.elapsedMs());
        commits.add(double(shop.database().commitCount() - commitsBefore));
    }
    written.done(shop);
    const BenchShop::PhotoTable photosAfter = shop.photoTable();

    const QJsonObject stored
        = shop.call([lastId](ServiceSet& set) { return set.products->getProductById(lastId); }).toObject();
    // Only the last update is read back, and it must hold the exact price that was set.
    require(stored.value(QStringLiteral("selling_price")).toDouble() == lastPrice, "the new price was not stored");
    require(PhotoStore::isReference(stored.value(QStringLiteral("image_path")).toString()),
        "the product lost its photo reference");

    QJsonObject out { { QStringLiteral("samples"), times.toJson() }, { QStringLiteral("commits"), commits.toJson() },
        { QStringLiteral("photoProducts"), static_cast<int>(withPhoto.size()) },
        { QStringLiteral("photoRowsBefore"), photosBefore.rows },
        { QStringLiteral("photoRowsAfter"), photosAfter.rows },
        { QStringLiteral("photoBytesBefore"), photosBefore.bytes },
        { QStringLiteral("photoBytesAfter"), photosAfter.bytes } };
    written.addTo(out, QStringLiteral("Update"), samples);
    return out;
}

QJsonObject saleDeletes(const QString& dataDirectory, int samples)
{
    BenchShop shop(dataDirectory);
    QStringList ids = shop.call([](ServiceSet& set) { return set.sales->getAllSaleIds(); });
    const qint64 before = ids.size();
    // There must be more stored sales than deletes, so at least one sale survives.
    require(before > samples, "fewer stored sales than deletes to make");
    // The fixed seed 13 makes the same stored id order give the same chosen ids on every run.
    std::shuffle(ids.begin(), ids.end(), std::mt19937_64(13));
    // The first samples ids of the shuffled list are the ones deleted.
    ids.resize(samples);

    Samples times;
    Samples commits;
    WrittenBytes written(dataDirectory);
    for (const QString& id : std::as_const(ids)) {
        const qint64 commitsBefore = shop.database().commitCount();
        Stopwatch clock;
        shop.call([id](ServiceSet& set) { set.sales->deleteSale(id); });
        times.add(clock.elapsedMs());
        commits.add(double(shop.database().commitCount() - commitsBefore));
    }
    written.done(shop);
    require(shop.count(WebKeys::sales) == before - samples, "the sales did not shrink by the deleted ones");
    // The first deleted id is used to check that a deleted sale can no longer be found.
    require(shop.call([id = ids.first()](ServiceSet& set) { return set.sales->getSaleById(id); }).isNull(),
        "a deleted sale is still found");
    QJsonObject out { { QStringLiteral("samples"), times.toJson() }, { QStringLiteral("commits"), commits.toJson() } };
    written.addTo(out, QStringLiteral("Delete"), samples);
    return out;
}

QJsonObject purge(const QString& dataDirectory)
{
    BenchShop shop(dataDirectory);
    const qint64 before = shop.count(WebKeys::sales);
    // This peak is taken after opening and before the purge, so it can be compared with the peak
    // that memoryFigures() reports afterwards.
    const double openedHWMKiB = double(processStatusKiB("VmHWM"));
    WrittenBytes written(dataDirectory);
    Stopwatch clock;
    const QJsonObject result = shop.call([](ServiceSet& set) { return set.sales->purgeSalesHistory(); });
    const double ms = clock.elapsedMs();
    // The WAL size is read right after the purge, before done() checkpoints.
    const qint64 walBytes = QFileInfo(businessDatabasePath(dataDirectory) + QStringLiteral("-wal")).size();
    written.done(shop);
    const QJsonObject memory = memoryFigures();
    require(result.value(QStringLiteral("sales")).toInteger() == before, "the purge did not report every sale");
    require(shop.count(WebKeys::sales) == 0, "sales are left after the purge");
    QJsonObject out { { QStringLiteral("ms"), ms }, { QStringLiteral("sales"), before },
        { QStringLiteral("memory"), memory }, { QStringLiteral("openedHWMKiB"), openedHWMKiB },
        { QStringLiteral("walBytes"), double(walBytes) } };
    // A purge is a single operation, so the totals are reported undivided.
    written.addTo(out, QStringLiteral("Purge"), 1);
    return out;
}

} // namespace BenchRuns
