#include "BenchHarness.h"

#include "BenchRuns.h"
#include "BenchSupport.h"
#include "DatasetGenerator.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>
#include <QTime>

#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

const QString kSearchText = QStringLiteral("lai");
const QByteArray kResultPrefix = "BENCH-RESULT ";

struct Plan
{
    int saleSamples;
    double saleBudgetMs;
    int coldRuns;
    int searchSamples;
    int lookupSamples;
};

// Sample caps and time budgets sized so that the whole run fits in ten minutes on two cores
// while a sale costs what it costs today; a faster sale simply gets more samples.
Plan planFor(const QString& size)
{
    if (size == QLatin1String("small"))
        return { 30, 30000, 7, 200, 2000 };
    if (size == QLatin1String("medium"))
        return { 20, 45000, 5, 100, 2000 };
    return { 7, 60000, 3, 50, 1000 };
}

void progress(const QString& text)
{
    std::fprintf(stderr, "[bench %s] %s\n", qPrintable(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))),
        qPrintable(text));
    std::fflush(stderr);
}

QJsonObject runChildProcess(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), QStringList { QStringLiteral("--child") } + arguments);
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1))
        throw std::runtime_error("could not run the child process");
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (it->startsWith(kResultPrefix) && process.exitCode() == 0)
            return QJsonDocument::fromJson(it->mid(kResultPrefix.size())).object();
    }
    throw std::runtime_error(
        qPrintable(QStringLiteral("child '%1' failed (exit %2)").arg(arguments.join(u' ')).arg(process.exitCode())));
}

QString number(double value)
{
    if (std::isnan(value))
        return QStringLiteral("-");
    const double magnitude = std::abs(value);
    return QString::number(value, 'f', magnitude < 10 ? 2 : magnitude < 100 ? 1 : 0);
}

QString megabytes(double bytes)
{
    return number(bytes / (1024.0 * 1024.0));
}

QString cell(const Samples& samples, const QString& unit)
{
    if (samples.isEmpty())
        return QStringLiteral("none");
    return QStringLiteral("%1 / %2 %3 (n=%4)")
        .arg(number(samples.median()), number(samples.p95()), unit)
        .arg(samples.count());
}

QString ratio(double large, double small)
{
    if (std::isnan(large) || std::isnan(small) || small <= 0)
        return QStringLiteral("-");
    return QStringLiteral("%1x").arg(number(large / small));
}

QString padded(const QString& text, int width)
{
    return text.leftJustified(width, u' ');
}

void printRows(const QList<QStringList>& rows)
{
    QList<int> widths;
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (widths.size() <= i)
                widths.append(0);
            widths[i] = std::max(widths[i], static_cast<int>(row.at(i).size()));
        }
    }
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QString line = QStringLiteral("|");
        for (qsizetype i = 0; i < rows.at(r).size(); ++i)
            line += u' ' + padded(rows.at(r).at(i), widths.at(i)) + QStringLiteral(" |");
        std::printf("%s\n", line.toUtf8().constData());
        if (r == 0) {
            QString rule = QStringLiteral("|");
            for (const int width : widths)
                rule += QString(width + 2, u'-') + u'|';
            std::printf("%s\n", rule.toUtf8().constData());
        }
    }
}

} // namespace

BenchHarness::BenchHarness(Options options)
    : m_options(std::move(options))
{
    if (m_options.dataRoot.isEmpty())
        m_options.dataRoot = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-data"));
}

QString BenchHarness::datasetDirectory(const QString& size) const
{
    return QDir(m_options.dataRoot).filePath(size);
}

QJsonObject BenchHarness::ensureDataset(const QString& size)
{
    const QString directory = datasetDirectory(size);
    const QString summaryPath = QDir(directory).filePath(QStringLiteral("dataset.json"));
    const QJsonObject wanted = DatasetGenerator(DatasetSize::named(size)).parameters();
    QFile summaryFile(summaryPath);
    if (!m_options.regenerate && summaryFile.open(QIODevice::ReadOnly)) {
        const QJsonObject summary = QJsonDocument::fromJson(summaryFile.readAll()).object();
        summaryFile.close();
        if (summary.value(QStringLiteral("parameters")).toObject() == wanted
            && QFile::exists(QDir(directory).filePath(QStringLiteral("tillvane.db")))) {
            progress(QStringLiteral("%1: reusing the dataset in %2").arg(size, directory));
            return summary;
        }
    }
    progress(QStringLiteral("%1: generating the dataset in %2").arg(size, directory));
    QJsonObject summary = runChildProcess({ QStringLiteral("generate"), size, directory });
    summary.insert(QStringLiteral("databaseBytes"), static_cast<double>(directorySize(directory)));
    if (!summaryFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the dataset summary");
    summaryFile.write(QJsonDocument(summary).toJson());
    progress(QStringLiteral("%1: generated in %2 s")
                 .arg(size, number(summary.value(QStringLiteral("generationMs")).toDouble() / 1000)));
    return summary;
}

void BenchHarness::measure(const QString& size, SizeResults& results)
{
    const Plan plan = planFor(size);
    const QString dataset = datasetDirectory(size);

    // Sales write: they run on a scratch copy, so the cached dataset never grows.
    const QString scratch = QDir(m_options.dataRoot).filePath(QStringLiteral("scratch-") + size);
    QDir(scratch).removeRecursively();
    if (!copyDirectoryFiles(dataset, scratch))
        throw std::runtime_error("cannot copy the dataset to a scratch directory");
    progress(QStringLiteral("%1: sales (%2 at most, on a copy)").arg(size).arg(plan.saleSamples));
    results.sale = runChildProcess(
        { QStringLiteral("sale"), scratch, QString::number(plan.saleSamples), QString::number(plan.saleBudgetMs) });
    if (size == m_options.breakdownSize) {
        progress(QStringLiteral("%1: sale breakdown").arg(size));
        results.breakdown = runChildProcess({ QStringLiteral("breakdown"), scratch });
    }
    QDir(scratch).removeRecursively();

    progress(QStringLiteral("%1: cold starts (%2 fresh processes)").arg(size).arg(plan.coldRuns));
    for (int i = 0; i < plan.coldRuns; ++i)
        results.coldStarts.append(runChildProcess({ QStringLiteral("cold"), dataset }));

    progress(QStringLiteral("%1: search and barcode look-up").arg(size));
    results.search = runChildProcess({ QStringLiteral("search"), dataset, kSearchText,
        QString::number(plan.searchSamples), QString::number(plan.lookupSamples), QStringLiteral("20000") });

    progress(QStringLiteral("%1: memory after loading every collection").arg(size));
    results.memory = runChildProcess({ QStringLiteral("memory"), dataset });
}

int BenchHarness::run()
{
    Stopwatch total;
    try {
        for (const QString& size : std::as_const(m_options.sizes)) {
            if (DatasetSize::named(size).name.isEmpty())
                throw std::runtime_error(qPrintable(QStringLiteral("unknown size: ") + size));
            m_results[size].dataset = ensureDataset(size);
        }
        for (const QString& size : std::as_const(m_options.sizes))
            measure(size, m_results[size]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench failed: %s\n", error.what());
        return 1;
    }
    printReport(total.elapsedMs() / 1000.0);
    return 0;
}

void BenchHarness::printReport(double totalSeconds) const
{
    const QStringList& sizes = m_options.sizes;
    const QString first = sizes.first();
    const QString last = sizes.last();
    const bool hasLarge = sizes.contains(QStringLiteral("large"));
    const bool hasSmall = sizes.contains(QStringLiteral("small"));

    auto sampled = [this](const QString& size, auto extract) { return extract(m_results.value(size)); };
    auto saleOf
        = [](const SizeResults& r) { return Samples::fromJson(r.sale.value(QStringLiteral("samples")).toArray()); };
    auto coldOf = [](const SizeResults& r) {
        Samples samples;
        for (const QJsonObject& run : r.coldStarts)
            samples.add(run.value(QStringLiteral("ms")).toDouble());
        return samples;
    };
    auto searchOf
        = [](const SizeResults& r) { return Samples::fromJson(r.search.value(QStringLiteral("search")).toArray()); };
    auto lookupOf
        = [](const SizeResults& r) { return Samples::fromJson(r.search.value(QStringLiteral("lookup")).toArray()); };
    auto memoryOf = [](const SizeResults& r) {
        return Samples({ r.memory.value(QStringLiteral("vmHWMKiB")).toDouble() / 1024.0 });
    };

    auto verdict = [&](bool met, const QString& why) {
        if (!hasLarge)
            return QStringLiteral("n/a (large not run)");
        return met ? QStringLiteral("met") : QStringLiteral("MISSED: ") + why;
    };
    const Samples saleLarge = sampled(QStringLiteral("large"), saleOf);
    const Samples saleSmall = sampled(QStringLiteral("small"), saleOf);
    const bool saleFast = saleLarge.median() <= 5;
    const bool saleFlat = hasSmall && saleLarge.median() <= 2 * saleSmall.median();
    QString saleWhy;
    if (!saleFast)
        saleWhy = QStringLiteral("large median %1 ms").arg(number(saleLarge.median()));
    if (!saleFlat)
        saleWhy += (saleWhy.isEmpty() ? QString() : QStringLiteral("; "))
            + (hasSmall ? QStringLiteral("%1x the small median").arg(number(saleLarge.median() / saleSmall.median()))
                        : QStringLiteral("small not run"));

    struct Row
    {
        QString name;
        std::function<Samples(const SizeResults&)> extract;
        QString unit;
        QString target;
        std::function<QString(const Samples&)> judge;
    };
    const QList<Row> rows = {
        { QStringLiteral("sale: createSale, 3 lines, cash, durable"), saleOf, QStringLiteral("ms"),
            QStringLiteral("large <= 5 ms and <= 2x small"),
            [&](const Samples&) { return verdict(saleFast && saleFlat, saleWhy); } },
        { QStringLiteral("cold start: open store + first getAllProducts"), coldOf, QStringLiteral("ms"),
            QStringLiteral("<= 1500 ms"),
            [&](const Samples& s) {
                return verdict(s.median() <= 1500, QStringLiteral("large median %1 ms").arg(number(s.median())));
            } },
        { QStringLiteral("searchProducts(\"%1\")").arg(kSearchText), searchOf, QStringLiteral("ms"),
            QStringLiteral("<= 10 ms"),
            [&](const Samples& s) {
                return verdict(s.median() <= 10, QStringLiteral("large median %1 ms").arg(number(s.median())));
            } },
        { QStringLiteral("getProductByBarcode"), lookupOf, QStringLiteral("ms"), QStringLiteral("<= 1 ms"),
            [&](const Samples& s) {
                return verdict(s.median() <= 1, QStringLiteral("large median %1 ms").arg(number(s.median())));
            } },
        { QStringLiteral("peak RSS after reading every collection"), memoryOf, QStringLiteral("MB"),
            QStringLiteral("<= 400 MB"),
            [&](const Samples& s) {
                return verdict(s.median() <= 400, QStringLiteral("%1 MB").arg(number(s.median())));
            } },
    };

    std::printf("\nTillvane benchmarks (Release) on %s, %d cores, %s; figures vary between runs.\n",
        qPrintable(cpuModel()), QThread::idealThreadCount(),
        qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)));
    std::printf("Cells: median / p95 (n = samples; p95 of fewer than 20 samples is the slowest one).\n\n");
    for (const QString& size : sizes) {
        const QJsonObject dataset = m_results.value(size).dataset;
        const QJsonObject p = dataset.value(QStringLiteral("parameters")).toObject();
        std::printf("  %-6s %6d products (%d with ~%d KiB photos), %d customers, %d sales / %d lines, %d expenses, "
                    "%d cash movements; database %s MB\n",
            qPrintable(size), p.value(QStringLiteral("products")).toInt(),
            p.value(QStringLiteral("photoProducts")).toInt(), p.value(QStringLiteral("photoBytes")).toInt() / 1024,
            p.value(QStringLiteral("customers")).toInt(), p.value(QStringLiteral("sales")).toInt(),
            p.value(QStringLiteral("saleLines")).toInt(), p.value(QStringLiteral("expenses")).toInt(),
            dataset.value(QStringLiteral("cashMovements")).toInt(),
            qPrintable(megabytes(dataset.value(QStringLiteral("databaseBytes")).toDouble())));
    }
    std::printf("\n");

    QList<QStringList> table;
    QStringList header { QStringLiteral("benchmark") };
    for (const QString& size : sizes)
        header.append(size);
    header << QStringLiteral("%1/%2").arg(last, first) << QStringLiteral("target") << QStringLiteral("status");
    table.append(header);
    for (const Row& row : rows) {
        QStringList line { row.name };
        for (const QString& size : sizes)
            line.append(row.unit == QLatin1String("MB")
                    ? number(sampled(size, row.extract).median()) + QStringLiteral(" MB")
                    : cell(sampled(size, row.extract), row.unit));
        line << ratio(sampled(last, row.extract).median(), sampled(first, row.extract).median()) << row.target
             << row.judge(sampled(QStringLiteral("large"), row.extract));
        table.append(line);
    }
    QStringList skipped { QStringLiteral("getDashboardMetrics(\"30days\")") };
    for (qsizetype i = 0; i < sizes.size(); ++i)
        skipped.append(QStringLiteral("skip"));
    skipped << QStringLiteral("-") << QStringLiteral("-") << QStringLiteral("skipped: no reports service yet");
    table.append(skipped);
    printRows(table);

    std::printf("\nAlso measured:\n");
    QList<QStringList> extra { QStringList { QStringLiteral("figure") } + sizes };
    auto extraRow = [&](const QString& name, const std::function<QString(const SizeResults&)>& value) {
        QStringList line { name };
        for (const QString& size : sizes)
            line.append(value(m_results.value(size)));
        extra.append(line);
    };
    extraRow(QStringLiteral("open + read what a sale touches (before the sales)"), [](const SizeResults& r) {
        return number(r.sale.value(QStringLiteral("warmMs")).toDouble()) + QStringLiteral(" ms");
    });
    extraRow(QStringLiteral("bytes handed to write() per sale"), [](const SizeResults& r) {
        return megabytes(r.sale.value(QStringLiteral("writeCallBytesPerSale")).toDouble()) + QStringLiteral(" MB");
    });
    extraRow(QStringLiteral("bytes sent to the disk per sale"), [](const SizeResults& r) {
        return megabytes(r.sale.value(QStringLiteral("diskBytesPerSale")).toDouble()) + QStringLiteral(" MB");
    });
    extraRow(QStringLiteral("peak RSS of the sale process"), [](const SizeResults& r) {
        return number(r.sale.value(QStringLiteral("memory")).toObject().value(QStringLiteral("vmHWMKiB")).toDouble()
                   / 1024)
            + QStringLiteral(" MB");
    });
    extraRow(QStringLiteral("peak RSS of a cold start"), [](const SizeResults& r) {
        double peak = 0;
        for (const QJsonObject& run : r.coldStarts)
            peak = std::max(
                peak, run.value(QStringLiteral("memory")).toObject().value(QStringLiteral("vmHWMKiB")).toDouble());
        return number(peak / 1024) + QStringLiteral(" MB");
    });
    extraRow(QStringLiteral("search matches / active products"), [](const SizeResults& r) {
        return QStringLiteral("%1 / %2")
            .arg(r.search.value(QStringLiteral("matches")).toInt())
            .arg(r.search.value(QStringLiteral("products")).toInt());
    });
    printRows(extra);

    for (const QString& size : sizes) {
        const QString error = m_results.value(size).sale.value(QStringLiteral("error")).toString();
        if (!error.isEmpty())
            std::printf("\nA %s-size sale FAILED after %d samples: %s\n", qPrintable(size),
                static_cast<int>(m_results.value(size).sale.value(QStringLiteral("samples")).toArray().size()),
                qPrintable(error));
    }

    const QJsonObject breakdown = m_results.value(m_options.breakdownSize).breakdown;
    if (!breakdown.isEmpty()) {
        std::printf("\nOne %s-size sale taken apart (single runs on the scratch copy, same process):\n",
            qPrintable(m_options.breakdownSize));
        QList<QStringList> parts { { QStringLiteral("step"), QStringLiteral("ms"), QStringLiteral("UTF-8 size") } };
        for (const QJsonValue& value : breakdown.value(QStringLiteral("steps")).toArray()) {
            const QJsonObject step = value.toObject();
            const double bytes = step.value(QStringLiteral("bytes")).toDouble();
            parts.append(
                { step.value(QStringLiteral("step")).toString(), number(step.value(QStringLiteral("ms")).toDouble()),
                    bytes > 0 ? megabytes(bytes) + QStringLiteral(" MB") : QString() });
        }
        printRows(parts);
    }
    std::printf("\nTotal time %s s (dataset generation included when a dataset was not cached).\n",
        qPrintable(number(totalSeconds)));
    std::fflush(stdout);
}

int BenchHarness::runChild(const QStringList& arguments)
{
    try {
        const QString mode = arguments.value(0);
        QJsonObject result;
        if (mode == QLatin1String("generate"))
            result = BenchRuns::generate(arguments.value(1), arguments.value(2));
        else if (mode == QLatin1String("sale"))
            result = BenchRuns::sale(arguments.value(1), arguments.value(2).toInt(), arguments.value(3).toDouble());
        else if (mode == QLatin1String("cold"))
            result = BenchRuns::coldStart(arguments.value(1));
        else if (mode == QLatin1String("cold-breakdown"))
            result = BenchRuns::coldStartBreakdown(arguments.value(1));
        else if (mode == QLatin1String("search"))
            result = BenchRuns::search(arguments.value(1), arguments.value(2), arguments.value(3).toInt(),
                arguments.value(4).toInt(), arguments.value(5).toDouble());
        else if (mode == QLatin1String("memory"))
            result = BenchRuns::memory(arguments.value(1));
        else if (mode == QLatin1String("breakdown"))
            result = BenchRuns::saleBreakdown(arguments.value(1));
        else
            throw std::runtime_error("unknown child mode");
        std::printf(
            "%s%s\n", kResultPrefix.constData(), QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench child %s failed: %s\n", qPrintable(arguments.join(u' ')), error.what());
        return 1;
    }
}
