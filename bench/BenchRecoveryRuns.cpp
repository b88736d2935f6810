/*
 * Times cash sales through the shop's sales service twice without a recovery copy attached and
 * once with it, then returns both sample sets, the ratio of their medians, the recovery log's
 * growth per sale and the size of the copy's base file. A first untimed-for-report pass warms the
 * shop up before any measured run. After the copy is attached, one sale is made and
 * waitUntilWritten is called so the base file exists before the timed run. Each file size is read
 * only after another waitUntilWritten, so the log reflects every sale.
 */
#include "BenchRecoveryRuns.h"

#include "BenchShop.h"
#include "BenchSupport.h"
#include "SalePicker.h"
#include "Samples.h"
#include "Stopwatch.h"
#include "features/sales/services/SalesRepository.h"
#include "host/RecoveryCopy.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace BenchRuns {

QJsonObject recoveryCopySales(const QString& dataDirectory, int sales)
{
    QTemporaryDir recovery;
    BenchShop shop(dataDirectory);
    SalePicker picker(shop.allProducts());
    // Only the createSale call sits inside the stopwatch; picking the input and checking the
    // answer stay outside it. An empty id stops the run through require.
    const auto timedSales = [&](Samples& times) {
        for (int i = 0; i < sales; ++i) {
            const QJsonObject input = picker.next();
            Stopwatch clock;
            const QString id = shop.call([input](ServiceSet& set) { return set.sales->createSale(input); });
            times.add(clock.elapsedMs());
            require(!id.isEmpty(), "createSale answered no id");
        }
    };
    // Warm-up: caches filled and the first-use work done before either timed run.
    Samples warmUp;
    timedSales(warmUp);
    Samples without;
    timedSales(without);

    // The copy's first base is written before the timed sales, as a running program has one.
    shop.context().attachRecoveryCopy(recovery.path());
    RecoveryCopy* copy = shop.context().recoveryCopy();
    require(copy && copy->isActive(), "the recovery copy did not start");
    const QJsonObject first = picker.next();
    shop.call([first](ServiceSet& set) { return set.sales->createSale(first); });
    // Waiting here lets the base file and the log's starting size be read after that first sale
    // has been written.
    copy->waitUntilWritten();
    const QString logPath = recovery.filePath(QStringLiteral("business-data.log"));
    const qint64 baseBytes = QFileInfo(recovery.filePath(QStringLiteral("business-data.json"))).size();
    const qint64 logBefore = QFileInfo(logPath).size();
    require(baseBytes > 0, "the recovery copy wrote no base");

    Samples with;
    timedSales(with);
    // Without this wait the log size could be read before the copy has caught up, undercounting
    // the bytes per sale.
    copy->waitUntilWritten();
    const qint64 logAfter = QFileInfo(logPath).size();
    require(logAfter > logBefore, "the sales did not reach the recovery log");
    // A ratio above 1 means sales were slower with the copy, e.g. medians 2.0 ms without and 2.5
    // ms with give 1.25; a log growing by 50,000 bytes over 100 sales gives 500 bytes per sale.
    return { { QStringLiteral("without"), without.toJson() }, { QStringLiteral("with"), with.toJson() },
        { QStringLiteral("ratio"), with.median() / without.median() },
        { QStringLiteral("logBytesPerSale"), double(logAfter - logBefore) / sales },
        { QStringLiteral("baseBytes"), double(baseBytes) } };
}

} // namespace BenchRuns
