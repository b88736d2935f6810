#include "BenchRuns.h"
#include "BenchShop.h"
#include "BenchSupport.h"
#include "SalePicker.h"
#include "Samples.h"
#include "Stopwatch.h"
#include "app/DataDirectory.h"
#include "app/SerialExecutor.h"
#include "features/products/services/ProductsRepository.h"
#include "features/sales/services/SalesRepository.h"
#include "store/SqliteDatabase.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QtEndian>

namespace {

constexpr int kPageSize = 4096;
constexpr int kWalHeader = 32;
constexpr int kFrameHeader = 24;

// Page numbers of the frames the last commits left in the WAL: the frames from the start of the
// file that carry the header's salts (a restarted WAL keeps older frames behind them).
QList<quint32> walPages(const QString& walPath)
{
    QFile file(walPath);
    require(file.open(QIODevice::ReadOnly), "cannot read the WAL");
    const QByteArray header = file.read(kWalHeader);
    require(header.size() == kWalHeader, "the WAL has no header");
    require(qFromBigEndian<quint32>(header.constData() + 8) == kPageSize, "the WAL's page size is not 4 KiB");
    const QByteArray salts = header.mid(16, 8);
    QList<quint32> pages;
    for (;;) {
        const QByteArray frame = file.read(kFrameHeader);
        if (frame.size() < kFrameHeader || frame.mid(8, 8) != salts)
            break;
        pages.append(qFromBigEndian<quint32>(frame.constData()));
        file.skip(kPageSize);
    }
    return pages;
}

} // namespace

namespace BenchRuns {

QJsonObject salePages(const QString& dataDirectory, int sales)
{
    BenchShop shop(dataDirectory);
    SalePicker picker(shop.allProducts());
    // Which b-tree each page of the file belongs to (pages allocated later have none).
    const QHash<quint32, QString> owners = shop.call([&shop](ServiceSet&) {
        QHash<quint32, QString> out;
        SqliteDatabase::Query query(shop.database(), "SELECT pageno, name FROM dbstat");
        while (query.next())
            out.insert(quint32(query.integer(0)), query.text(1));
        return out;
    });
    const QString walPath = businessDatabasePath(dataDirectory) + QStringLiteral("-wal");

    Samples frames;
    Samples diskBytes;
    Samples writeCallBytes;
    Samples writeCalls;
    QMap<QString, double> byOwner;
    for (int i = 0; i < sales; ++i) {
        // With the WAL fully copied, the sale's commit starts it over, so it holds that commit alone.
        shop.checkpointNow();
        const QJsonObject input = picker.next();
        const qint64 disk = processIoBytes("write_bytes");
        const qint64 handed = processIoBytes("wchar");
        const qint64 calls = processIoBytes("syscw");
        shop.call([input](ServiceSet& set) { return set.sales->createSale(input); });
        diskBytes.add(double(processIoBytes("write_bytes") - disk));
        writeCallBytes.add(double(processIoBytes("wchar") - handed));
        writeCalls.add(double(processIoBytes("syscw") - calls));
        const QList<quint32> pages = walPages(walPath);
        frames.add(double(pages.size()));
        for (const quint32 page : pages)
            byOwner[owners.value(page, QStringLiteral("(page new since the start)"))] += 1.0 / sales;
    }
    QJsonObject owned;
    for (auto it = byOwner.cbegin(); it != byOwner.cend(); ++it)
        owned.insert(it.key(), it.value());
    // The sale alone, its checkpoint left out.
    return { { QStringLiteral("medianFrames"), frames.median() },
        { QStringLiteral("medianDiskBytes"), diskBytes.median() },
        { QStringLiteral("medianWriteCallBytes"), writeCallBytes.median() },
        { QStringLiteral("medianWriteCalls"), writeCalls.median() }, { QStringLiteral("pagesPerSaleByOwner"), owned } };
}

QJsonObject checkpointEvery(const QString& dataDirectory, int sales, int pages)
{
    // A data lock of our own, whose idle work checkpoints at `pages` instead of the store's own
    // threshold (the store's idle task sits on the program's lock, which stays unused here).
    SerialExecutor lock(QStringLiteral("bench-data"));
    BenchShop shop(dataDirectory, lock);
    const int idle = lock.addIdleTask([&shop, pages] { shop.database().checkpointIfLarger(pages); });
    SalePicker picker(shop.allProducts());
    const Samples floor = durableAppendTimes(dataDirectory, 200);
    Samples times;
    const qint64 handed = processIoBytes("wchar");
    const qint64 disk = processIoBytes("write_bytes");
    for (int i = 0; i < sales; ++i) {
        const QJsonObject input = picker.next();
        Stopwatch clock;
        shop.call([input](ServiceSet& set) { return set.sales->createSale(input); });
        times.add(clock.elapsedMs());
    }
    shop.settle();
    shop.checkpointNow();
    lock.removeIdleTask(idle);
    return { { QStringLiteral("pages"), pages }, { QStringLiteral("floorMedian"), floor.median() },
        { QStringLiteral("saleMedian"), times.median() }, { QStringLiteral("saleP95"), times.p95() },
        { QStringLiteral("writeCallBytesPerSale"), double(processIoBytes("wchar") - handed) / sales },
        { QStringLiteral("diskBytesPerSale"), double(processIoBytes("write_bytes") - disk) / sales } };
}

} // namespace BenchRuns
