/*
 * Drives the benchmark from a parent process that measures nothing itself. Each run is a fresh
 * child of the same executable, started with --child and a mode, and it answers with one stdout
 * line made of BENCH-RESULT and compact JSON. run first makes sure a rows dataset and a legacy
 * dataset exist for every size, reusing a cached one when its stored parameters and schema still
 * match. It then calls measure for each size and hands all results to the report. measure runs the
 * reading modes on the cached dataset and the writing modes on scratch copies, recording an error
 * object in any cell whose child failed.
 */
#include "BenchHarness.h"

#include "BenchRecoveryRuns.h"
#include "BenchReport.h"
#include "BenchRuns.h"
#include "BenchSupport.h"
#include "DatasetGenerator.h"
#include "Stopwatch.h"
#include "store/WebKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTime>

#include <cstdio>
#include <stdexcept>

namespace {

// The search text, passed to both the search run and the till session.
const QString kSearchText = QStringLiteral("lai");
// Marks the one line of child output that the parent parses: runChild writes it and
// runChildProcess looks for it.
const QByteArray kResultPrefix = "BENCH-RESULT ";

constexpr int kSales = 200;
constexpr int kSessionSearches = 50;
constexpr int kUpdates = 200;
constexpr int kDeletes = 200;
constexpr int kPurchases = 200;
constexpr int kReturns = 200;
constexpr int kExpenseWrites = 200;
constexpr int kExpenseScreenLoads = 20;
constexpr int kReportLoads = 20;
constexpr int kCatalogProducts = 5000;
constexpr int kColdRuns = 5;
// A large supplier list: as many new products as the large shop holds.
constexpr int kImportRows = 20000;
// Twice the import commit's target: beyond it the pace tells how far off it is.
constexpr int kImportCommitBudgetMs = 120000;
constexpr int kSearches = 200;
constexpr int kLookups = 1000;
// Five times the purge's target: enough to tell how far off it is without waiting hours.
constexpr int kPurgeLimitMs = 600000;

// Writes a timestamped line to stderr and flushes at once, so progress shows while a child is
// still running.
void progress(const QString& text)
{
    std::fprintf(stderr, "[bench %s] %s\n", qPrintable(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))),
        qPrintable(text));
    std::fflush(stderr);
}

// A child that runs past timeoutMs is killed and reported as timed out.
QJsonObject runChildProcess(const QStringList& arguments, int timeoutMs = -1)
{
    // The child's stderr goes straight to ours, so its messages appear; only stdout is captured,
    // for the result. The default timeout of -1 waits with no limit.
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), QStringList { QStringLiteral("--child") } + arguments);
    if (!process.waitForStarted(-1))
        throw std::runtime_error("could not run the child process");
    // On timeout the child is killed and waited for before the throw, so no process is left
    // running.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(-1);
        throw std::runtime_error(
            qPrintable(QStringLiteral("child '%1' killed after %2 s").arg(arguments.join(u' ')).arg(timeoutMs / 1000)));
    }
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    // Scans from the last line back and returns the last result line, but only if the child exited
    // with 0. Any other case, including a missing line, throws with the exit code.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (it->startsWith(kResultPrefix) && process.exitCode() == 0)
            return QJsonDocument::fromJson(it->mid(kResultPrefix.size())).object();
    }
    throw std::runtime_error(
        qPrintable(QStringLiteral("child '%1' failed (exit %2)").arg(arguments.join(u' ')).arg(process.exitCode())));
}

// The schema a store of this build creates: a dataset written with another one is rebuilt, since
// the first open would otherwise convert it inside a measurement.
QString currentSchema()
{
    // Computed once per process: a throwaway store is created in a temporary directory, its schema
    // is read, and the directory is removed when the lambda returns.
    static const QString schema = [] {
        QTemporaryDir directory;
        return storeSchema(QDir(directory.path()).filePath(QStringLiteral("schema.db")));
    }();
    return schema;
}

QString layoutName(DatasetLayout layout)
{
    // The same word is what the child reads to choose the layout in generate mode.
    return layout == DatasetLayout::Legacy ? QStringLiteral("legacy") : QStringLiteral("rows");
}

} // namespace

BenchHarness::BenchHarness(Options options)
    : m_options(std::move(options))
{
    // When no root is given, datasets live in bench-data, one level above the executable's
    // directory.
    if (m_options.dataRoot.isEmpty())
        m_options.dataRoot = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-data"));
}

QString BenchHarness::datasetDirectory(const QString& size, DatasetLayout layout) const
{
    // Legacy datasets sit next to the rows ones under a -legacy suffix, for example large and
    // large-legacy.
    return QDir(m_options.dataRoot).filePath(layout == DatasetLayout::Legacy ? size + QStringLiteral("-legacy") : size);
}

QString BenchHarness::scratchCopy(const QString& dataset, const QString& name) const
{
    // The scratch name is fixed for each purpose, so any copy left from an earlier run is removed
    // before copying.
    const QString scratch = QDir(m_options.dataRoot).filePath(QStringLiteral("scratch-") + name);
    QDir(scratch).removeRecursively();
    if (!copyDirectoryFiles(dataset, scratch))
        throw std::runtime_error("cannot copy a dataset to a scratch directory");
    return scratch;
}

QJsonObject BenchHarness::ensureDataset(const QString& size, DatasetLayout layout)
{
    const QString directory = datasetDirectory(size, layout);
    const QString summaryPath = QDir(directory).filePath(QStringLiteral("dataset.json"));
    // The parameters the generator would use now; a cached summary is reused only when its stored
    // parameters equal these exactly.
    const QJsonObject wanted = DatasetGenerator(DatasetSize::named(size), layout).parameters();
    QFile summaryFile(summaryPath);
    // regenerate skips the cache check, and a summary that is missing or cannot be opened also
    // leads to generation.
    if (!m_options.regenerate && summaryFile.open(QIODevice::ReadOnly)) {
        const QJsonObject summary = QJsonDocument::fromJson(summaryFile.readAll()).object();
        summaryFile.close();
        // All three must hold: the same parameters, the same schema as this build creates, and the
        // database file still present.
        if (summary.value(QStringLiteral("parameters")).toObject() == wanted
            && summary.value(QStringLiteral("schema")).toString() == currentSchema()
            && QFile::exists(QDir(directory).filePath(QStringLiteral("tillvane.db")))) {
            progress(QStringLiteral("%1 (%2): reusing the dataset in %3").arg(size, layoutName(layout), directory));
            return summary;
        }
    }
    progress(QStringLiteral("%1 (%2): generating the dataset in %3").arg(size, layoutName(layout), directory));
    // Generation runs in a child like every measurement, with the size, the directory and the
    // layout name as arguments.
    QJsonObject summary = runChildProcess({ QStringLiteral("generate"), size, directory, layoutName(layout) });
    // The directory's size on disk is added after the child exits, then the summary is written so
    // that the next run can reuse the dataset.
    summary.insert(QStringLiteral("databaseBytes"), static_cast<double>(directorySize(directory)));
    if (!summaryFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the dataset summary");
    summaryFile.write(QJsonDocument(summary).toJson());
    progress(QStringLiteral("%1 (%2): generated in %3 s")
                 .arg(size, layoutName(layout))
                 .arg(summary.value(QStringLiteral("generationMs")).toDouble() / 1000, 0, 'f', 1));
    return summary;
}

QJsonObject BenchHarness::measure(const QString& size)
{
    const QString dataset = datasetDirectory(size, DatasetLayout::Rows);
    // Starts from what run stored for this size, so the dataset summaries stay in the result.
    QJsonObject results = m_results.value(size);
    const auto number = [](int value) { return QString::number(value); };
    // A failed measurement is reported in its cell; the others still run.
    const auto attempt = [&results](const QString& name, const QStringList& arguments, int timeoutMs = -1) {
        // A timeout or a failed child becomes an error object in that cell, and the caught
        // exception never leaves measure.
        try {
            results.insert(name, runChildProcess(arguments, timeoutMs));
        } catch (const std::exception& error) {
            progress(QStringLiteral("FAILED: ") + QString::fromUtf8(error.what()));
            results.insert(name, QJsonObject { { QStringLiteral("error"), QString::fromUtf8(error.what()) } });
        }
    };

    progress(QStringLiteral("%1: cold starts (%2 fresh processes)").arg(size).arg(kColdRuns));
    QJsonArray cold;
    // Each cold start is a separate process so that nothing is warm. attempt stores each result
    // under cold, and it is then taken out into the array, which leaves the key free for the next
    // start.
    for (int i = 0; i < kColdRuns; ++i) {
        attempt(QStringLiteral("cold"), { QStringLiteral("cold"), dataset });
        cold.append(results.take(QStringLiteral("cold")));
    }
    results.insert(QStringLiteral("cold"), cold);

    progress(QStringLiteral("%1: search and barcode look-up").arg(size));
    // These runs, up to the sales exports, open the cached dataset directly and get no scratch
    // copy.
    attempt(QStringLiteral("search"),
        { QStringLiteral("search"), dataset, kSearchText, number(kSearches), number(kLookups) });

    progress(QStringLiteral("%1: expenses screen load (%2 times)").arg(size).arg(kExpenseScreenLoads));
    attempt(QStringLiteral("expensesLoad"), { QStringLiteral("expenses-load"), dataset, number(kExpenseScreenLoads) });

    progress(QStringLiteral("%1: dashboard and reports loads (%2 times each)").arg(size).arg(kReportLoads));
    attempt(QStringLiteral("reports"), { QStringLiteral("reports"), dataset, number(kReportLoads) });

    progress(QStringLiteral("%1: full backup and its restore into an empty directory").arg(size));
    attempt(QStringLiteral("fullBackup"), { QStringLiteral("full-backup"), dataset });
    progress(QStringLiteral("%1: catalogue of %2 products restored one by one").arg(size).arg(kCatalogProducts));
    attempt(QStringLiteral("catalogRestore"), { QStringLiteral("catalog-restore"), dataset, number(kCatalogProducts) });

    // Each format gets a read-and-check run and a sales export run, named with the format as a
    // suffix.
    for (const QString& format : { QStringLiteral("csv"), QStringLiteral("xlsx") }) {
        progress(QStringLiteral("%1: read and check %2 products from %3").arg(size).arg(kImportRows).arg(format));
        attempt(QStringLiteral("importCheck-") + format,
            { QStringLiteral("import-check"), dataset, format, number(kImportRows) });
        progress(QStringLiteral("%1: sales export as %2").arg(size, format));
        attempt(QStringLiteral("salesExport-") + format, { QStringLiteral("sales-export"), dataset, format });
    }

    // The runs that write share one copy, one process each, the purge last.
    // The import adds a whole catalogue: on its own copy, so the rows after it see the dataset's.
    const QString importScratch = scratchCopy(dataset, size + QStringLiteral("-import"));
    progress(QStringLiteral("%1: import of %2 new products (on a copy)").arg(size).arg(kImportRows));
    // The budget goes to the child as an argument and is not used as the parent's timeout; the
    // copy is removed right after the run.
    attempt(QStringLiteral("importCommit"),
        { QStringLiteral("import-commit"), importScratch, number(kImportRows), number(kImportCommitBudgetMs) });
    QDir(importScratch).removeRecursively();
    // One shared copy serves every writing run, so each run sees the changes of the ones before
    // it: the updates and deletes act on the data the session left.
    const QString scratch = scratchCopy(dataset, size);
    progress(QStringLiteral("%1: till session with %2 sales (on a copy)").arg(size).arg(kSales));
    attempt(QStringLiteral("session"),
        { QStringLiteral("session"), scratch, number(kSales), number(kSessionSearches), kSearchText });
    progress(QStringLiteral("%1: %2 product updates").arg(size).arg(kUpdates));
    attempt(QStringLiteral("updates"), { QStringLiteral("updates"), scratch, number(kUpdates) });
    progress(QStringLiteral("%1: %2 sale deletes").arg(size).arg(kDeletes));
    attempt(QStringLiteral("deletes"), { QStringLiteral("deletes"), scratch, number(kDeletes) });
    progress(QStringLiteral("%1: %2 expenses and %2 reminder payments").arg(size).arg(kExpenseWrites));
    attempt(QStringLiteral("expenses"), { QStringLiteral("expenses"), scratch, number(kExpenseWrites) });
    progress(QStringLiteral("%1: %2 purchases").arg(size).arg(kPurchases));
    attempt(QStringLiteral("purchases"), { QStringLiteral("purchases"), scratch, number(kPurchases) });
    progress(QStringLiteral("%1: %2 refunded returns").arg(size).arg(kReturns));
    attempt(QStringLiteral("returns"), { QStringLiteral("returns"), scratch, number(kReturns) });
    progress(QStringLiteral("%1: purge of one month's invoices").arg(size));
    attempt(QStringLiteral("monthPurge"), { QStringLiteral("month-purge"), scratch });
    progress(QStringLiteral("%1: purge of the whole sales history (%2 s at most)").arg(size).arg(kPurgeLimitMs / 1000));
    // Counted before the purge, so that a stopped purge can be compared with what was there.
    const qint64 salesBefore = storedRecordCount(scratch, WebKeys::sales);
    Stopwatch purgeClock;
    // The only run with a time limit: past it the child is killed and attempt records the error.
    attempt(QStringLiteral("purge"), { QStringLiteral("purge"), scratch }, kPurgeLimitMs);
    // The extra figures are added only when the error came with the limit reached, judged by
    // elapsed time, not when the child failed earlier.
    if (results.value(QStringLiteral("purge")).toObject().contains(QStringLiteral("error"))
        && purgeClock.elapsedMs() >= kPurgeLimitMs) {
        // The purge is one transaction: a stopped one leaves every sale, which the report shows.
        QJsonObject purge = results.value(QStringLiteral("purge")).toObject();
        purge.insert(QStringLiteral("salesBefore"), salesBefore);
        purge.insert(QStringLiteral("salesLeft"), storedRecordCount(scratch, WebKeys::sales));
        purge.insert(QStringLiteral("limitMs"), kPurgeLimitMs);
        results.insert(QStringLiteral("purge"), purge);
    }
    QDir(scratch).removeRecursively();

    // The legacy dataset is copied as well, because the conversion rewrites it.
    const QString legacy = scratchCopy(datasetDirectory(size, DatasetLayout::Legacy), size + QStringLiteral("-legacy"));
    progress(QStringLiteral("%1: conversion of the legacy layout (on a copy)").arg(size));
    attempt(QStringLiteral("migration"), { QStringLiteral("migrate"), legacy });
    QDir(legacy).removeRecursively();
    return results;
}

int BenchHarness::run()
{
    Stopwatch total;
    try {
        // The first loop prepares every dataset before any measurement, so an unknown size or a
        // failed generation stops the bench before any timing.
        for (const QString& size : std::as_const(m_options.sizes)) {
            if (DatasetSize::named(size).name.isEmpty())
                throw std::runtime_error(qPrintable(QStringLiteral("unknown size: ") + size));
            QJsonObject& results = m_results[size];
            results.insert(QStringLiteral("dataset"), ensureDataset(size, DatasetLayout::Rows));
            results.insert(QStringLiteral("legacyDataset"), ensureDataset(size, DatasetLayout::Legacy));
        }
        // measure catches the failures of its children, but a scratch copy that cannot be made
        // throws here and ends the bench with 1 and no report.
        for (const QString& size : std::as_const(m_options.sizes))
            m_results[size] = measure(size);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench failed: %s\n", error.what());
        return 1;
    }
    // The total time, in seconds, covers dataset preparation and all the measurements.
    BenchReport(m_options.sizes, m_results).print(total.elapsedMs() / 1000.0);
    return 0;
}

int BenchHarness::runChild(const QStringList& arguments)
{
    try {
        // Argument 0 is the mode and argument 1 is the directory for most modes. generate reads
        // the size at 1, the directory at 2 and the layout at 3, and catalog-restore does not use
        // the directory.
        const QString mode = arguments.value(0);
        const QString directory = arguments.value(1);
        QJsonObject result;
        if (mode == QLatin1String("generate"))
            result = BenchRuns::generate(arguments.value(1), arguments.value(2),
                arguments.value(3) == QLatin1String("legacy") ? DatasetLayout::Legacy : DatasetLayout::Rows);
        else if (mode == QLatin1String("session"))
            result = BenchRuns::tillSession(
                directory, arguments.value(2).toInt(), arguments.value(3).toInt(), arguments.value(4));
        else if (mode == QLatin1String("cold"))
            result = BenchRuns::coldStart(directory);
        else if (mode == QLatin1String("search"))
            result = BenchRuns::search(
                directory, arguments.value(2), arguments.value(3).toInt(), arguments.value(4).toInt());
        else if (mode == QLatin1String("updates"))
            result = BenchRuns::productUpdates(directory, arguments.value(2).toInt());
        else if (mode == QLatin1String("deletes"))
            result = BenchRuns::saleDeletes(directory, arguments.value(2).toInt());
        else if (mode == QLatin1String("expenses"))
            result = BenchRuns::expenseWrites(directory, arguments.value(2).toInt());
        else if (mode == QLatin1String("expenses-load"))
            result = BenchRuns::expensesScreenLoad(directory, arguments.value(2).toInt());
        else if (mode == QLatin1String("purchases"))
            result = BenchRuns::purchases(directory, arguments.value(2).toInt());
        else if (mode == QLatin1String("returns"))
            result = BenchRuns::returns(directory, arguments.value(2).toInt());
        else if (mode == QLatin1String("reports"))
            result = BenchRuns::reportLoads(directory, arguments.value(2).toInt());
        else if (mode == QLatin1String("import-check"))
            result = BenchRuns::spreadsheetImportCheck(directory, arguments.value(2), arguments.value(3).toInt());
        else if (mode == QLatin1String("import-commit"))
            result = BenchRuns::spreadsheetImportCommit(
                directory, arguments.value(2).toInt(), arguments.value(3).toDouble());
        else if (mode == QLatin1String("sales-export"))
            result = BenchRuns::salesExport(directory, arguments.value(2));
        else if (mode == QLatin1String("full-backup"))
            result = BenchRuns::fullBackup(directory);
        else if (mode == QLatin1String("catalog-restore"))
            result = BenchRuns::catalogRestore(arguments.value(2).toInt());
        else if (mode == QLatin1String("recovery-copy"))
            result = BenchRuns::recoveryCopySales(directory, arguments.value(2).toInt());
        else if (mode == QLatin1String("month-purge"))
            result = BenchRuns::monthPurge(directory);
        else if (mode == QLatin1String("purge"))
            result = BenchRuns::purge(directory);
        else if (mode == QLatin1String("migrate"))
            result = BenchRuns::migration(directory);
        else if (mode == QLatin1String("sale-pages"))
            result = BenchRuns::salePages(directory, arguments.value(2).toInt());
        else if (mode == QLatin1String("checkpoint-every"))
            result = BenchRuns::checkpointEvery(directory, arguments.value(2).toInt(), arguments.value(3).toInt());
        else
            throw std::runtime_error("unknown child mode");
        // Compact JSON keeps the result on one line, which the parent needs because it splits
        // stdout on newlines; the flush happens before returning.
        std::printf(
            "%s%s\n", kResultPrefix.constData(), QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
        return 0;
    } catch (const std::exception& error) {
        // A failure exits with 1 and prints no result line, which the parent reports as a failed
        // child.
        std::fprintf(stderr, "bench child %s failed: %s\n", qPrintable(arguments.join(u' ')), error.what());
        return 1;
    }
}
