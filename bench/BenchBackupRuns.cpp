/*
 * Times two ways of saving and restoring a shop. fullBackup opens a dataset, counts its products,
 * times turning the shop into backup text, then times parsing and restoring that text into a shop
 * in a fresh temporary directory and checks that the product count came back. catalogRestore needs
 * no dataset: it builds a catalogue document in memory and times its incremental restore, in
 * replace mode, into an empty shop. Each returns a JSON object of figures and stops with require
 * when a check fails.
 */
#include "BenchRuns.h"
#include "BenchShop.h"
#include "BenchSupport.h"
#include "Stopwatch.h"
#include "exchange/BackupService.h"
#include "exchange/CatalogBackupService.h"
#include "exchange/FullBackupFormat.h"
#include "store/WebKeys.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace BenchRuns {

// Returns backupMs, characters and limitCharacters in every case, and restoreMs only when the text
// fits the parse limit.
QJsonObject fullBackup(const QString& dataDirectory)
{
    qint64 products = 0;
    QString text;
    QJsonObject result;
    {
        // The source shop lives only inside these braces, so it is closed before the restore shop
        // opens; only the text and the count leave the block.
        BenchShop shop(dataDirectory);
        products = shop.count(WebKeys::products);
        Stopwatch clock;
        text = shop.call([](ServiceSet& set) { return FullBackupFormat::toText(set.backup->createFullBackup()); });
        result.insert(QStringLiteral("backupMs"), clock.elapsedMs());
    }
    result.insert(QStringLiteral("characters"), static_cast<double>(text.size()));
    result.insert(QStringLiteral("limitCharacters"), static_cast<double>(BackupLimits().maxTextLength));
    // A document past the parse limit can never be restored: its size is the figure.
    if (text.size() > BackupLimits().maxTextLength)
        return result;

    QTemporaryDir target;
    require(target.isValid(), "no temporary directory for the restore");
    BenchShop empty(target.path());
    Stopwatch clock;
    // The text is moved into the call, and both the parse and the restore fall inside the timed
    // span.
    empty.call([text = std::move(text)](
                   ServiceSet& set) { set.backup->restoreFullBackup(set.backup->parseFullBackup(text)); });
    result.insert(QStringLiteral("restoreMs"), clock.elapsedMs());
    require(empty.count(WebKeys::products) == products, "the restore did not bring back every product");
    return result;
}

// Takes no data directory, so the restore always goes into a new, empty temporary shop.
QJsonObject catalogRestore(int products)
{
    QJsonArray entries;
    for (int i = 0; i < products; ++i) {
        // Each product is derived from its index. For i = 7 the barcode is 613 followed by
        // 0000000007, the category is Rayon 7, the cost is 47, the selling price is 67 and the
        // stock is 7. Categories repeat every 40 products, and the selling price always stays 20
        // above the cost.
        entries.append(QJsonObject { { QStringLiteral("name"), QStringLiteral("Article %1").arg(i) },
            { QStringLiteral("barcode"), QStringLiteral("613%1").arg(i, 10, 10, QLatin1Char('0')) },
            { QStringLiteral("sku"), QStringLiteral("ART-%1").arg(i) },
            { QStringLiteral("category"), QStringLiteral("Rayon %1").arg(i % 40) },
            { QStringLiteral("cost_price"), 40 + i % 100 }, { QStringLiteral("selling_price"), 60 + i % 100 },
            { QStringLiteral("stock_quantity"), i % 50 }, { QStringLiteral("unit"), QStringLiteral("piece") } });
    }
    const QJsonObject document { { QStringLiteral("app"), QStringLiteral("Tillvane") },
        { QStringLiteral("kind"), QStringLiteral("catalog-backup") }, { QStringLiteral("version"), 1 },
        { QStringLiteral("categories"), QJsonArray() }, { QStringLiteral("products"), entries } };

    QTemporaryDir target;
    require(target.isValid(), "no temporary directory for the restore");
    BenchShop shop(target.path());
    Stopwatch clock;
    const QJsonObject result = shop.call([&document](ServiceSet& set) {
        CatalogRestorer::Options options;
        options.mode = QStringLiteral("replace");
        return set.catalogBackup->restorer().restoreCatalogIncrementally(document, {}, options);
    });
    const double elapsed = clock.elapsedMs();
    require(result.value(QStringLiteral("completed")).toInt() == products, "not every catalogue product was written");
    // The target starts empty, so its outbox must hold exactly one operation per restored product.
    require(shop.count(WebKeys::outboxOperations) == products, "not one sync operation per product");
    return { { QStringLiteral("ms"), elapsed }, { QStringLiteral("products"), products } };
}

} // namespace BenchRuns
