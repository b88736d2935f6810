/*
 * Turns the benchmark results, one JSON object per dataset size, into plain-text tables on stdout:
 * a line per dataset, a target table and a table of further figures. Small readers pull values out
 * of a named run's object and give NaN when the run is absent or holds an "error", which the
 * formatters print as "-" or "failed" and the checks report as "not measured". The target table is
 * built from TargetRow entries, each giving a headline value used for the last-size/first-size
 * ratio, a cell per size and an optional check that returns the reason a target is missed.
 * printRows pads each column to its widest cell so the tables line up.
 */
#include "BenchReport.h"

#include "BenchSupport.h"
#include "Samples.h"

#include <QDateTime>
#include <QJsonArray>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

// Bytes in one mebibyte; sizes divided by it are printed with the "MB" unit.
constexpr double kMiB = 1024.0 * 1024.0;

// Precision falls as magnitude grows: 3.14159 prints "3.14", 42.37 prints "42.4" and 1234.6 prints
// "1235"; NaN prints "-" so a missing figure never shows as "nan".
QString number(double value)
{
    if (std::isnan(value))
        return QStringLiteral("-");
    // The absolute value gives negative figures the same precision as positive ones.
    const double magnitude = std::abs(value);
    return QString::number(value, 'f', magnitude < 10 ? 2 : magnitude < 100 ? 1 : 0);
}

// Counts print without decimals.
QString whole(double value)
{
    // qRound64 rounds to the nearest integer, so 2.6 prints "3".
    return std::isnan(value) ? QStringLiteral("-") : QString::number(qRound64(value));
}

QJsonObject runOf(const QJsonObject& results, const char* run)
{
    return results.value(QLatin1String(run)).toObject();
}

// A run counts as failed when its key is absent or its object carries an "error" member; figure
// and peakMiB turn either case into NaN.
bool failed(const QJsonObject& results, const char* run)
{
    return !results.contains(QLatin1String(run)) || runOf(results, run).contains(QStringLiteral("error"));
}

// Unlike figure, this does no failure check: it reads whatever array the field holds, and an
// absent run or field yields an empty JSON array.
Samples samplesOf(const QJsonObject& results, const char* run, const char* field = "samples")
{
    return Samples::fromJson(runOf(results, run).value(QLatin1String(field)).toArray());
}

// NaN instead of 0 lets the cells print "failed" and the checks answer "not measured"; a present
// run that lacks the field still reads as 0.
double figure(const QJsonObject& results, const char* run, const char* field)
{
    if (failed(results, run))
        return std::nan("");
    return runOf(results, run).value(QLatin1String(field)).toDouble();
}

// The high-water mark is stored in KiB, so 204800 KiB becomes 200 MiB.
double peakMiB(const QJsonObject& results, const char* run)
{
    if (failed(results, run))
        return std::nan("");
    return runOf(results, run).value(QStringLiteral("memory")).toObject().value(QStringLiteral("vmHWMKiB")).toDouble()
        / 1024.0;
}

// Only cold-start entries that recorded "ms" are collected, so failed starts are skipped and a
// list with none of them gives empty samples.
Samples coldOf(const QJsonObject& results)
{
    Samples samples;
    for (const QJsonValue& run : results.value(QStringLiteral("cold")).toArray()) {
        if (run.toObject().contains(QStringLiteral("ms")))
            samples.add(run.toObject().value(QStringLiteral("ms")).toDouble());
    }
    return samples;
}

// Formats "median / p95 unit (n=count)", e.g. a median of 3.456 and a p95 of 12.34 over 200
// samples print "3.46 / 12.3 ms (n=200)".
QString timing(const Samples& samples, const QString& unit = QStringLiteral("ms"))
{
    if (samples.isEmpty())
        return QStringLiteral("failed");
    // The three strings fill %1 to %3 in one arg call; the count, an integer, fills %4 in a second
    // call.
    return QStringLiteral("%1 / %2 %3 (n=%4)")
        .arg(number(samples.median()), number(samples.p95()), unit)
        .arg(samples.count());
}

QString withUnit(double value, const QString& unit)
{
    return std::isnan(value) ? QStringLiteral("failed") : number(value) + u' ' + unit;
}

// A spreadsheet run's time with the peak memory of its process.
QString spreadsheetCell(const QJsonObject& results, const char* run)
{
    // NaN from a failed run survives the division, so the cell becomes "failed" before any memory
    // figure is read.
    const double seconds = figure(results, run, "ms") / 1000.0;
    if (std::isnan(seconds))
        return QStringLiteral("failed");
    return withUnit(seconds, QStringLiteral("s")) + QStringLiteral(", peak ")
        + withUnit(peakMiB(results, run), QStringLiteral("MB"));
}

// Equal minimum and maximum print the one count, e.g. 200 sales each with one commit give "1
// (every one of 200)"; otherwise the spread and mean appear, e.g. "1 to 3 (mean 1.20)".
QString commitsCell(const Samples& commits)
{
    if (commits.isEmpty())
        return QStringLiteral("failed");
    if (commits.min() == commits.max())
        return QStringLiteral("%1 (every one of %2)").arg(whole(commits.min())).arg(commits.count());
    return QStringLiteral("%1 to %2 (mean %3)")
        .arg(whole(commits.min()), whole(commits.max()), number(commits.sum() / double(commits.count())));
}

void printRows(const QList<QStringList>& rows)
{
    // The first pass finds the widest cell of each column over all rows; rows may differ in
    // length, so the width list grows as new columns appear.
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
            line += u' ' + rows.at(r).at(i).leftJustified(widths.at(i), u' ') + QStringLiteral(" |");
        std::printf("%s\n", line.toUtf8().constData());
        // Only the header gets a dashed rule beneath it, each segment two wider than the column to
        // cover the padding spaces.
        if (r == 0) {
            QString rule = QStringLiteral("|");
            for (const int width : widths)
                rule += QString(width + 2, u'-') + u'|';
            std::printf("%s\n", rule.toUtf8().constData());
        }
    }
}

// One line of the target table: a headline value (for the ratio), a cell per size, and the
// reason the target is missed at a size, if it is.
struct TargetRow
{
    QString name;
    // The headline number; its value at the last size divided by its value at the first size fills
    // the ratio column.
    std::function<double(const QJsonObject&)> value;
    // Text printed in the column of each size.
    std::function<QString(const QJsonObject&)> cell;
    // Shown as written in the target column; it is not parsed.
    QString target;
    // Returns the reason the target is missed at one size, or nullopt when met; an empty function
    // makes the status column "-".
    std::function<std::optional<QString>(const QJsonObject&)> miss; // empty: no target
    double maxLargeToSmall = 0; // 0: the ratio is printed, not judged
};

// The session measures the floor right before its sales; the other write runs follow it at once.
double floorOf(const QJsonObject& results)
{
    // The median of the session's "floor" samples; callers test it with isnan before using it as a
    // limit.
    return samplesOf(results, "session", "floor").median();
}

// "median <= floor + slack" for a sampled run.
std::function<std::optional<QString>(const QJsonObject&)> withinFloor(const char* run, double slack)
{
    // Passes when the median stays within floor plus slack, e.g. a floor of 4.2 ms with slack 5
    // allows 9.2 ms, so a median of 9.5 misses with "median 9.50 > 9.20 ms".
    return [run, slack](const QJsonObject& r) -> std::optional<QString> {
        const Samples samples = samplesOf(r, run);
        // Empty samples or an unmeasured floor answer "not measured" rather than passing silently.
        if (samples.isEmpty() || std::isnan(floorOf(r)))
            return QStringLiteral("not measured");
        if (samples.median() > floorOf(r) + slack)
            return QStringLiteral("median %1 > %2 ms").arg(number(samples.median()), number(floorOf(r) + slack));
        return std::nullopt;
    };
}

// Builds a check from a value getter and an upper limit: NaN answers "not measured" and a value
// above the limit answers e.g. "2.40 > 2.00 s".
std::function<std::optional<QString>(const QJsonObject&)> atMost(
    std::function<double(const QJsonObject&)> value, double limit, const QString& unit)
{
    // The getter is moved into the capture so the returned check owns it after this function
    // returns.
    return [value = std::move(value), limit, unit](const QJsonObject& r) -> std::optional<QString> {
        const double v = value(r);
        if (std::isnan(v))
            return QStringLiteral("not measured");
        if (v > limit)
            return QStringLiteral("%1 > %2 %3").arg(number(v), number(limit), unit);
        return std::nullopt;
    };
}

// The backup targets hold for the medium shop; the other sizes print their figures.
std::function<std::optional<QString>(const QJsonObject&)> atMediumAtMost(
    std::function<double(const QJsonObject&)> value, double limit, const QString& unit)
{
    // Only the dataset whose parameters name it "medium" is judged; every other size returns
    // nullopt, so its cell shows the figure and it adds no miss.
    return [check = atMost(std::move(value), limit, unit)](const QJsonObject& r) -> std::optional<QString> {
        const QJsonObject parameters
            = r.value(QStringLiteral("dataset")).toObject().value(QStringLiteral("parameters")).toObject();
        if (parameters.value(QStringLiteral("name")).toString() != QLatin1String("medium"))
            return std::nullopt;
        return check(r);
    };
}

} // namespace

// The order of sizes sets the column order, and the first and last sizes are taken as the small
// and large ends of the ratio column.
BenchReport::BenchReport(QStringList sizes, QMap<QString, QJsonObject> results)
    : m_sizes(std::move(sizes))
    , m_results(std::move(results))
{
}

// Prints the heading with build type, CPU, core count and time, then the dataset lines, the target
// table, the further figures and the total time, flushing stdout at the end.
void BenchReport::print(double totalSeconds) const
{
    std::printf("\nTillvane benchmarks (%s build) on %s, %d cores, %s; figures vary between runs.\n",
        TILLVANE_BUILD_TYPE, qPrintable(cpuModel()), QThread::idealThreadCount(),
        qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)));
    std::printf("Cells: median / p95 (n = samples, p95 by nearest rank). \"floor\" is the disk floor's median"
                " at the same size.\n\n");
    printDatasets();
    std::printf("\n");
    printTargets();
    std::printf("\nAlso measured:\n");
    printFigures();
    std::printf("\nTotal time %s s (dataset generation included when a dataset was not cached).\n",
        qPrintable(number(totalSeconds)));
    std::fflush(stdout);
}

void BenchReport::printDatasets() const
{
    for (const QString& size : m_sizes) {
        const QJsonObject dataset = m_results.value(size).value(QStringLiteral("dataset")).toObject();
        const QJsonObject legacy = m_results.value(size).value(QStringLiteral("legacyDataset")).toObject();
        const QJsonObject p = dataset.value(QStringLiteral("parameters")).toObject();
        std::printf("  %-6s %6d products (%d with ~%d KiB photos), %d customers, %d sales / %d lines, %d expenses, "
                    "%d cash movements; database %s MB (legacy layout %s MB)\n",
            qPrintable(size), p.value(QStringLiteral("products")).toInt(),
            p.value(QStringLiteral("photoProducts")).toInt(), p.value(QStringLiteral("photoBytes")).toInt() / 1024,
            p.value(QStringLiteral("customers")).toInt(), p.value(QStringLiteral("sales")).toInt(),
            p.value(QStringLiteral("saleLines")).toInt(), p.value(QStringLiteral("expenses")).toInt(),
            dataset.value(QStringLiteral("cashMovements")).toInt(),
            qPrintable(number(dataset.value(QStringLiteral("databaseBytes")).toDouble() / kMiB)),
            qPrintable(number(legacy.value(QStringLiteral("databaseBytes")).toDouble() / kMiB)));
    }
}

void BenchReport::printTargets() const
{
    // medianOf and sampled each take a run name and return a getter reading that run's default
    // "samples" array, one for the ratio and one for the cell.
    const auto medianOf
        = [](const char* run) { return [run](const QJsonObject& r) { return samplesOf(r, run).median(); }; };
    const auto sampled
        = [](const char* run) { return [run](const QJsonObject& r) { return timing(samplesOf(r, run)); }; };
    // The sale target has two limits against the floor, median within 1 ms and p95 within 6 ms,
    // and both reasons are joined when both miss. With a floor of 3.0, a median of 4.5 and a p95
    // of 8.0, only "median 4.50 > 4.00 ms" is reported.
    const auto salePerSize = [](const QJsonObject& r) -> std::optional<QString> {
        const Samples sales = samplesOf(r, "session");
        const double floor = floorOf(r);
        if (sales.isEmpty() || std::isnan(floor))
            return QStringLiteral("not measured");
        QStringList why;
        if (sales.median() > floor + 1)
            why << QStringLiteral("median %1 > %2 ms").arg(number(sales.median()), number(floor + 1));
        if (sales.p95() > floor + 6)
            why << QStringLiteral("p95 %1 > %2 ms").arg(number(sales.p95()), number(floor + 6));
        return why.isEmpty() ? std::nullopt : std::optional<QString>(why.join(QStringLiteral(", ")));
    };
    // Bytes written per sale, turned into KiB to match the 256 KiB limit.
    const auto sessionBytes = [](const QJsonObject& r) { return figure(r, "session", "diskBytesPerSale") / 1024.0; };
    const auto purgeSeconds = [](const QJsonObject& r) { return figure(r, "purge", "ms") / 1000.0; };
    // A purge stopped at its time limit: how far it came, and where that pace leads.
    const auto purgeStopped = [](const QJsonObject& r) -> std::optional<QString> {
        const QJsonObject purge = runOf(r, "purge");
        // Only a purge that hit its limit records "salesLeft"; without it the purge is taken as
        // finished.
        if (!purge.contains(QStringLiteral("salesLeft")))
            return std::nullopt;
        const double before = purge.value(QStringLiteral("salesBefore")).toDouble();
        const double removed = before - purge.value(QStringLiteral("salesLeft")).toDouble();
        const double limit = purge.value(QStringLiteral("limitMs")).toDouble() / 1000;
        // The pace is extrapolated linearly, e.g. a 30 s limit with 40,000 of 100,000 sales
        // removed gives about 75 s for all; with nothing removed the estimate is "?".
        return QStringLiteral("stopped after %1 s with %2 of %3 sales removed (about %4 s for all at that pace)")
            .arg(whole(limit), whole(removed), whole(before),
                removed > 0 ? whole(limit * before / removed) : QStringLiteral("?"));
    };
    const auto purgeCell = [purgeSeconds, purgeStopped](const QJsonObject& r) {
        // A stopped purge shows "> limit s (stopped)" instead of its elapsed time, since that time
        // only reflects where it was cut off.
        if (const std::optional<QString> stopped = purgeStopped(r))
            return QStringLiteral("> ") + whole(runOf(r, "purge").value(QStringLiteral("limitMs")).toDouble() / 1000)
                + QStringLiteral(" s (stopped)");
        return withUnit(purgeSeconds(r), QStringLiteral("s"));
    };

    // A commit stopped at its budget counts at the pace it had.
    const auto importCommitSeconds = [](const QJsonObject& r) {
        const double written = figure(r, "importCommit", "written");
        const double seconds = figure(r, "importCommit", "ms") / 1000.0;
        // The time is scaled by rows over written, e.g. 5,000 of 20,000 rows written in 15 s count
        // as 60 s; nothing written gives NaN, which the check reports as "not measured".
        return written > 0 ? seconds * figure(r, "importCommit", "rows") / written : std::nan("");
    };

    // Rows print in this order; an empty fifth member leaves a row without a check, and a sixth
    // sets its limit on the large/small ratio.
    const QList<TargetRow> rows = {
        { QStringLiteral("disk floor: 4 KiB append + fdatasync"), floorOf,
            [](const QJsonObject& r) { return timing(samplesOf(r, "session", "floor")); },
            QStringLiteral("(reference)"), {} },
        { QStringLiteral("sale: createSale, 3 lines, cash, durable"), medianOf("session"), sampled("session"),
            QStringLiteral("median <= floor+1 ms, p95 <= floor+6 ms, large/small <= 1.5x"), salePerSize },
        { QStringLiteral("commits per sale"),
            [](const QJsonObject& r) { return samplesOf(r, "session", "commits").max(); },
            [](const QJsonObject& r) { return commitsCell(samplesOf(r, "session", "commits")); },
            QStringLiteral("exactly 1"),
            [](const QJsonObject& r) -> std::optional<QString> {
                // Both the minimum and the maximum must be exactly 1, so a single sale with zero
                // or several commits misses, reported as the range seen.
                const Samples commits = samplesOf(r, "session", "commits");
                if (commits.isEmpty())
                    return QStringLiteral("not measured");
                if (commits.min() != 1 || commits.max() != 1)
                    return QStringLiteral("%1 to %2").arg(whole(commits.min()), whole(commits.max()));
                return std::nullopt;
            } },
        { QStringLiteral("bytes to disk per sale (write_bytes), checkpoints included"), sessionBytes,
            [&](const QJsonObject& r) { return withUnit(sessionBytes(r), QStringLiteral("KiB")); },
            QStringLiteral("<= 256 KiB"), atMost(sessionBytes, 256, QStringLiteral("KiB")) },
        { QStringLiteral("cold start: open + first getAllProducts, cache dropped"),
            [](const QJsonObject& r) { return coldOf(r).median(); },
            [](const QJsonObject& r) { return timing(coldOf(r)); }, QStringLiteral("<= 1000 ms"),
            atMost([](const QJsonObject& r) { return coldOf(r).median(); }, 1000, QStringLiteral("ms")) },
        { QStringLiteral("peak RSS: open, 50 searches, 200 sales, balance, 100 sales"),
            [](const QJsonObject& r) { return peakMiB(r, "session"); },
            [](const QJsonObject& r) { return withUnit(peakMiB(r, "session"), QStringLiteral("MB")); },
            QStringLiteral("<= 300 MB"),
            atMost([](const QJsonObject& r) { return peakMiB(r, "session"); }, 300, QStringLiteral("MB")) },
        { QStringLiteral("updateProduct, product with photo, new price"), medianOf("updates"), sampled("updates"),
            QStringLiteral("median <= floor+5 ms; photo table unchanged"),
            [within = withinFloor("updates", 5)](const QJsonObject& r) -> std::optional<QString> {
                // The timing reason and the photo-table reason are collected separately so both
                // can appear in the status.
                QStringList why;
                if (const std::optional<QString> slow = within(r))
                    why << *slow;
                const QJsonObject u = runOf(r, "updates");
                // The photo comparison runs only when the updates run succeeded, so a failed run
                // reports just the "not measured" from the timing check. Either a changed row
                // count or a changed byte size counts as a change.
                if (!failed(r, "updates")
                    && (u.value(QStringLiteral("photoRowsBefore")) != u.value(QStringLiteral("photoRowsAfter"))
                        || u.value(QStringLiteral("photoBytesBefore")) != u.value(QStringLiteral("photoBytesAfter"))))
                    why << QStringLiteral("photo table changed");
                return why.isEmpty() ? std::nullopt : std::optional<QString>(why.join(QStringLiteral(", ")));
            } },
        { QStringLiteral("deleteSale of a stored sale"), medianOf("deletes"), sampled("deletes"),
            QStringLiteral("median <= floor+10 ms"), withinFloor("deletes", 10) },
        { QStringLiteral("full backup: createFullBackup + its text"),
            [](const QJsonObject& r) { return figure(r, "fullBackup", "backupMs") / 1000.0; },
            [](const QJsonObject& r) {
                return withUnit(figure(r, "fullBackup", "backupMs") / 1000.0, QStringLiteral("s"));
            },
            QStringLiteral("<= 10 s (medium)"),
            atMediumAtMost([](const QJsonObject& r) { return figure(r, "fullBackup", "backupMs") / 1000.0; }, 10,
                QStringLiteral("s")) },
        { QStringLiteral("full backup: text size beside the 256 MiB parse limit"),
            [](const QJsonObject& r) { return figure(r, "fullBackup", "characters") / 1048576.0; },
            [](const QJsonObject& r) {
                // Characters are shown in MiB by dividing by 1048576, beside the 256 MiB parse
                // limit.
                return withUnit(figure(r, "fullBackup", "characters") / 1048576.0, QStringLiteral("MiB"))
                    + QStringLiteral(" of 256 MiB");
            },
            QStringLiteral("(printed)"), {} },
        { QStringLiteral("full restore: parse + restoreFullBackup, empty store"),
            [](const QJsonObject& r) { return figure(r, "fullBackup", "restoreMs") / 1000.0; },
            [](const QJsonObject& r) {
                // A document with more characters than its limit prints that it cannot be restored
                // instead of a restore time.
                if (figure(r, "fullBackup", "characters") > figure(r, "fullBackup", "limitCharacters"))
                    return QStringLiteral("past the limit, not restorable");
                return withUnit(figure(r, "fullBackup", "restoreMs") / 1000.0, QStringLiteral("s"));
            },
            QStringLiteral("<= 10 s (medium)"),
            [](const QJsonObject& r) -> std::optional<QString> {
                // A document past the parse limit is not restored; the size row shows why.
                if (figure(r, "fullBackup", "characters") > figure(r, "fullBackup", "limitCharacters"))
                    return std::nullopt;
                // The usual medium-only ten-second check applies when the document fits within the
                // limit.
                return atMediumAtMost(
                    [](const QJsonObject& x) { return figure(x, "fullBackup", "restoreMs") / 1000.0; }, 10,
                    QStringLiteral("s"))(r);
            } },
        { QStringLiteral("catalogue restore, 5,000 products one by one"),
            [](const QJsonObject& r) { return figure(r, "catalogRestore", "ms") / 1000.0; },
            [](const QJsonObject& r) {
                return withUnit(figure(r, "catalogRestore", "ms") / 1000.0, QStringLiteral("s"));
            },
            QStringLiteral("<= 60 s"),
            atMost([](const QJsonObject& r) { return figure(r, "catalogRestore", "ms") / 1000.0; }, 60,
                QStringLiteral("s")) },
        { QStringLiteral("import: read + check 20,000 products, CSV"),
            [](const QJsonObject& r) { return figure(r, "importCheck-csv", "ms") / 1000.0; },
            [](const QJsonObject& r) { return spreadsheetCell(r, "importCheck-csv"); }, QStringLiteral("<= 2 s"),
            atMost([](const QJsonObject& r) { return figure(r, "importCheck-csv", "ms") / 1000.0; }, 2,
                QStringLiteral("s")) },
        { QStringLiteral("import: read + check 20,000 products, XLSX"),
            [](const QJsonObject& r) { return figure(r, "importCheck-xlsx", "ms") / 1000.0; },
            [](const QJsonObject& r) { return spreadsheetCell(r, "importCheck-xlsx"); }, QStringLiteral("<= 4 s"),
            atMost([](const QJsonObject& r) { return figure(r, "importCheck-xlsx", "ms") / 1000.0; }, 4,
                QStringLiteral("s")) },
        { QStringLiteral("import: commit 20,000 new products"), importCommitSeconds,
            [importCommitSeconds](const QJsonObject& r) {
                const double written = figure(r, "importCommit", "written");
                const double rows = figure(r, "importCommit", "rows");
                // Fewer rows written than read means the commit was cut off, e.g. "stopped after
                // 15 s with 5000 of 20000 written (about 60 s for all)". NaN on either side makes
                // this comparison false, so a failed run falls through to spreadsheetCell and
                // prints "failed".
                if (written < rows)
                    return QStringLiteral("stopped after %1 s with %2 of %3 written (about %4 s for all)")
                        .arg(whole(figure(r, "importCommit", "ms") / 1000), whole(written), whole(rows),
                            whole(importCommitSeconds(r)));
                return spreadsheetCell(r, "importCommit");
            },
            QStringLiteral("<= 60 s"), atMost(importCommitSeconds, 60, QStringLiteral("s")) },
        { QStringLiteral("export: sales as CSV (build + file)"),
            [](const QJsonObject& r) { return figure(r, "salesExport-csv", "ms") / 1000.0; },
            [](const QJsonObject& r) { return spreadsheetCell(r, "salesExport-csv"); }, QStringLiteral("<= 5 s"),
            atMost([](const QJsonObject& r) { return figure(r, "salesExport-csv", "ms") / 1000.0; }, 5,
                QStringLiteral("s")) },
        { QStringLiteral("export: sales as XLSX (build + file)"),
            [](const QJsonObject& r) { return figure(r, "salesExport-xlsx", "ms") / 1000.0; },
            [](const QJsonObject& r) { return spreadsheetCell(r, "salesExport-xlsx"); }, QStringLiteral("<= 15 s"),
            atMost([](const QJsonObject& r) { return figure(r, "salesExport-xlsx", "ms") / 1000.0; }, 15,
                QStringLiteral("s")) },
        { QStringLiteral("purgeSalesPeriod, one month's invoices"),
            [](const QJsonObject& r) { return figure(r, "monthPurge", "ms") / 1000.0; },
            [](const QJsonObject& r) { return withUnit(figure(r, "monthPurge", "ms") / 1000.0, QStringLiteral("s")); },
            QStringLiteral("<= 2 s"),
            atMost(
                [](const QJsonObject& r) { return figure(r, "monthPurge", "ms") / 1000.0; }, 2, QStringLiteral("s")) },
        { QStringLiteral("purgeSalesHistory, whole history: time"), purgeSeconds, purgeCell, QStringLiteral("<= 30 s"),
            [purgeSeconds, purgeStopped](const QJsonObject& r) -> std::optional<QString> {
                // A stopped purge always misses, with its progress as the reason; only a finished
                // purge is held to the 30 s limit.
                if (const std::optional<QString> stopped = purgeStopped(r))
                    return *stopped;
                return atMost(purgeSeconds, 30, QStringLiteral("s"))(r);
            } },
        { QStringLiteral("purgeSalesHistory, whole history: peak RSS"),
            [](const QJsonObject& r) { return peakMiB(r, "purge"); },
            [](const QJsonObject& r) { return withUnit(peakMiB(r, "purge"), QStringLiteral("MB")); },
            QStringLiteral("<= 300 MB"),
            atMost([](const QJsonObject& r) { return peakMiB(r, "purge"); }, 300, QStringLiteral("MB")) },
        { QStringLiteral("legacy layout: open + first webLoad (converts)"),
            [](const QJsonObject& r) { return figure(r, "migration", "ms"); },
            [](const QJsonObject& r) { return withUnit(figure(r, "migration", "ms"), QStringLiteral("ms")); },
            QStringLiteral("(printed)"), {} },
        { QStringLiteral("legacy layout: peak RSS of that conversion"),
            [](const QJsonObject& r) { return peakMiB(r, "migration"); },
            [](const QJsonObject& r) { return withUnit(peakMiB(r, "migration"), QStringLiteral("MB")); },
            QStringLiteral("(printed)"), {} },
        { QStringLiteral("createExpense, cash or card, one record"),
            [](const QJsonObject& r) { return samplesOf(r, "expenses", "create").median(); },
            [](const QJsonObject& r) { return timing(samplesOf(r, "expenses", "create")); },
            QStringLiteral("median <= 5 ms, large/small <= 2x"),
            atMost([](const QJsonObject& r) { return samplesOf(r, "expenses", "create").median(); }, 5,
                QStringLiteral("ms")),
            2 },
        { QStringLiteral("markPaid, monthly reminder: expense + reminder"),
            [](const QJsonObject& r) { return samplesOf(r, "expenses", "markPaid").median(); },
            [](const QJsonObject& r) { return timing(samplesOf(r, "expenses", "markPaid")); },
            QStringLiteral("median <= 5 ms, large/small <= 2x"),
            atMost([](const QJsonObject& r) { return samplesOf(r, "expenses", "markPaid").median(); }, 5,
                QStringLiteral("ms")),
            2 },
        { QStringLiteral("expenses screen load: every expense, total, reminders"), medianOf("expensesLoad"),
            sampled("expensesLoad"), QStringLiteral("median <= 50 ms"),
            atMost(
                [](const QJsonObject& r) { return samplesOf(r, "expensesLoad").median(); }, 50, QStringLiteral("ms")) },
        { QStringLiteral("getDashboardMetrics(\"30days\")"),
            [](const QJsonObject& r) { return samplesOf(r, "reports", "dashboard").median(); },
            [](const QJsonObject& r) { return timing(samplesOf(r, "reports", "dashboard")); },
            QStringLiteral("median <= 50 ms"),
            atMost([](const QJsonObject& r) { return samplesOf(r, "reports", "dashboard").median(); }, 50,
                QStringLiteral("ms")) },
        { QStringLiteral("getDashboardMetrics(\"30days\"), first call after opening"),
            [](const QJsonObject& r) { return figure(r, "reports", "dashboardFirstMs"); },
            [](const QJsonObject& r) {
                return withUnit(figure(r, "reports", "dashboardFirstMs"), QStringLiteral("ms"));
            },
            QStringLiteral("(printed)"), {} },
        { QStringLiteral("reports screen, seven calls, \"30days\""),
            [](const QJsonObject& r) { return samplesOf(r, "reports", "seven30days").median(); },
            [](const QJsonObject& r) { return timing(samplesOf(r, "reports", "seven30days")); },
            QStringLiteral("median <= 250 ms"),
            atMost([](const QJsonObject& r) { return samplesOf(r, "reports", "seven30days").median(); }, 250,
                QStringLiteral("ms")) },
        { QStringLiteral("reports screen, seven calls, \"all\""),
            [](const QJsonObject& r) { return samplesOf(r, "reports", "sevenAll").median(); },
            [](const QJsonObject& r) { return timing(samplesOf(r, "reports", "sevenAll")); },
            QStringLiteral("median <= 1000 ms"),
            atMost([](const QJsonObject& r) { return samplesOf(r, "reports", "sevenAll").median(); }, 1000,
                QStringLiteral("ms")) },
        { QStringLiteral("getInventoryReport"),
            [](const QJsonObject& r) { return samplesOf(r, "reports", "inventory").median(); },
            [](const QJsonObject& r) { return timing(samplesOf(r, "reports", "inventory")); },
            QStringLiteral("median <= 50 ms"),
            atMost([](const QJsonObject& r) { return samplesOf(r, "reports", "inventory").median(); }, 50,
                QStringLiteral("ms")) },
        { QStringLiteral("createPurchase, 1 line, from a supplier"), medianOf("purchases"), sampled("purchases"),
            QStringLiteral("median <= 5 ms, large/small <= 2x"),
            atMost([](const QJsonObject& r) { return samplesOf(r, "purchases").median(); }, 5, QStringLiteral("ms")),
            2 },
        { QStringLiteral("purchases screen load: suppliers, purchases, products"),
            [](const QJsonObject& r) { return samplesOf(r, "purchases", "screenLoad").median(); },
            [](const QJsonObject& r) { return timing(samplesOf(r, "purchases", "screenLoad")); },
            QStringLiteral("median <= 50 ms"),
            atMost([](const QJsonObject& r) { return samplesOf(r, "purchases", "screenLoad").median(); }, 50,
                QStringLiteral("ms")) },
        { QStringLiteral("createReturn, refunded unit of a stored sale"), medianOf("returns"), sampled("returns"),
            QStringLiteral("median <= 5 ms, large/small <= 2x"),
            atMost([](const QJsonObject& r) { return samplesOf(r, "returns").median(); }, 5, QStringLiteral("ms")), 2 },
        { QStringLiteral("return dialog load: customers, 200 latest sales"),
            [](const QJsonObject& r) { return samplesOf(r, "returns", "dialogLoad").median(); },
            [](const QJsonObject& r) { return timing(samplesOf(r, "returns", "dialogLoad")); },
            QStringLiteral("median <= 100 ms"),
            atMost([](const QJsonObject& r) { return samplesOf(r, "returns", "dialogLoad").median(); }, 100,
                QStringLiteral("ms")) },
        { QStringLiteral("searchProducts(\"lai\")"),
            [](const QJsonObject& r) { return samplesOf(r, "search", "search").median(); },
            [](const QJsonObject& r) { return timing(samplesOf(r, "search", "search")); }, QStringLiteral("<= 10 ms"),
            atMost([](const QJsonObject& r) { return samplesOf(r, "search", "search").median(); }, 10,
                QStringLiteral("ms")) },
        { QStringLiteral("getProductByBarcode"),
            [](const QJsonObject& r) { return samplesOf(r, "search", "lookup").median(); },
            [](const QJsonObject& r) { return timing(samplesOf(r, "search", "lookup")); }, QStringLiteral("<= 1 ms"),
            atMost([](const QJsonObject& r) { return samplesOf(r, "search", "lookup").median(); }, 1,
                QStringLiteral("ms")) },
    };

    // The first and last sizes are the ends of the ratio; with a single size they are equal and
    // the ratio prints "-".
    const QString first = m_sizes.first();
    const QString last = m_sizes.last();
    QList<QStringList> table;
    QStringList header { QStringLiteral("benchmark") };
    header += m_sizes;
    header << QStringLiteral("%1/%2").arg(last, first) << QStringLiteral("target") << QStringLiteral("status");
    table.append(header);
    // Each row collects one cell per size, and each miss reason is prefixed by its size, e.g.
    // "large median 9.50 > 9.20 ms".
    for (const TargetRow& row : rows) {
        QStringList line { row.name };
        QStringList misses;
        for (const QString& size : m_sizes) {
            const QJsonObject& results = m_results[size];
            line.append(row.cell(results));
            if (row.miss) {
                if (const std::optional<QString> why = row.miss(results))
                    misses << size + u' ' + *why;
            }
        }
        const double small = row.value(m_results[first]);
        const double large = row.value(m_results[last]);
        // The ratio needs two different sizes and a positive small value, and a NaN small value
        // also fails that test; values of 2.0 and 2.6 print "1.30x".
        const double ratio = first != last && small > 0 ? large / small : std::nan("");
        line << (std::isnan(ratio) ? QStringLiteral("-") : number(ratio) + u'x') << row.target;
        // The sale's cost must not grow with the shop.
        if (row.name.startsWith(QLatin1String("sale:")) && !std::isnan(ratio) && ratio > 1.5)
            misses << QStringLiteral("%1/%2 = %3x").arg(last, first, number(ratio));
        // Rows with maxLargeToSmall set, such as the expense rows at 2, miss when the ratio goes
        // past it.
        if (row.maxLargeToSmall > 0 && !std::isnan(ratio) && ratio > row.maxLargeToSmall)
            misses << QStringLiteral("%1/%2 = %3x").arg(last, first, number(ratio));
        // The status is "met" when no reason was collected; otherwise every reason follows
        // "MISSED: " joined with "; ".
        if (!row.miss)
            line << QStringLiteral("-");
        else
            line << (misses.isEmpty() ? QStringLiteral("met")
                                      : QStringLiteral("MISSED: ") + misses.join(QStringLiteral("; ")));
        table.append(line);
    }
    printRows(table);
}

void BenchReport::printFigures() const
{
    // The header row is "figure" followed by the sizes, and every added line holds one cell per
    // size, in the same order.
    QList<QStringList> rows { QStringList { QStringLiteral("figure") } + m_sizes };
    // Each added figure is evaluated against every size's results and appended as one table row.
    const auto add = [&](const QString& name, const std::function<QString(const QJsonObject&)>& value) {
        QStringList line { name };
        for (const QString& size : m_sizes)
            line.append(value(m_results[size]));
        rows.append(line);
    };
    // Both unit helpers pass NaN through to withUnit, so a failed run prints "failed" instead of a
    // size.
    const auto kib = [](double bytes) { return withUnit(bytes / 1024.0, QStringLiteral("KiB")); };
    const auto mib = [](double bytes) { return withUnit(bytes / kMiB, QStringLiteral("MB")); };

    // Generation times come straight from the dataset objects with no failure check, so a missing
    // dataset prints "0.00 / 0.00 s".
    add(QStringLiteral("generation time: rows / legacy layout"), [](const QJsonObject& r) {
        return QStringLiteral("%1 / %2 s")
            .arg(number(r.value(QStringLiteral("dataset")).toObject().value(QStringLiteral("generationMs")).toDouble()
                     / 1000),
                number(
                    r.value(QStringLiteral("legacyDataset")).toObject().value(QStringLiteral("generationMs")).toDouble()
                    / 1000));
    });
    // The photo table's row count and byte size are taken before the product updates run.
    add(QStringLiteral("photo table: rows / size"), [&](const QJsonObject& r) {
        return QStringLiteral("%1 / %2").arg(
            whole(figure(r, "updates", "photoRowsBefore")), mib(figure(r, "updates", "photoBytesBefore")));
    });
    add(QStringLiteral("disk floor again, right after the sales"),
        [](const QJsonObject& r) { return timing(samplesOf(r, "session", "floorAfter")); });
    add(QStringLiteral("sale: time before the commit (median)"),
        [](const QJsonObject& r) { return withUnit(samplesOf(r, "session", "work").median(), QStringLiteral("ms")); });
    add(QStringLiteral("sale: time in the commit, WAL write + fsync (median / p95)"),
        [](const QJsonObject& r) { return timing(samplesOf(r, "session", "commit")); });
    add(QStringLiteral("sale: bytes handed to write() per sale"),
        [&](const QJsonObject& r) { return kib(figure(r, "session", "writeCallBytesPerSale")); });
    add(QStringLiteral("sale: bytes the device wrote per sale (all processes)"),
        [&](const QJsonObject& r) { return kib(figure(r, "session", "deviceBytesPerSale")); });
    add(QStringLiteral("session: open + first getAllProducts"),
        [](const QJsonObject& r) { return withUnit(figure(r, "session", "openMs"), QStringLiteral("ms")); });
    add(QStringLiteral("session: searchProducts (median)"), [](const QJsonObject& r) {
        return withUnit(samplesOf(r, "session", "searches").median(), QStringLiteral("ms"));
    });
    add(QStringLiteral("updateProduct: write_bytes / write() / device per update"), [&](const QJsonObject& r) {
        return kib(figure(r, "updates", "diskBytesPerUpdate")) + QStringLiteral(" / ")
            + kib(figure(r, "updates", "writeCallBytesPerUpdate")) + QStringLiteral(" / ")
            + kib(figure(r, "updates", "deviceBytesPerUpdate"));
    });
    add(QStringLiteral("updateProduct: commits per update"),
        [](const QJsonObject& r) { return commitsCell(samplesOf(r, "updates", "commits")); });
    add(QStringLiteral("deleteSale: write_bytes / write() / device per delete"), [&](const QJsonObject& r) {
        return kib(figure(r, "deletes", "diskBytesPerDelete")) + QStringLiteral(" / ")
            + kib(figure(r, "deletes", "writeCallBytesPerDelete")) + QStringLiteral(" / ")
            + kib(figure(r, "deletes", "deviceBytesPerDelete"));
    });
    add(QStringLiteral("deleteSale: commits per delete"),
        [](const QJsonObject& r) { return commitsCell(samplesOf(r, "deletes", "commits")); });
    add(QStringLiteral("purge: sales removed"),
        [](const QJsonObject& r) { return whole(figure(r, "purge", "sales")); });
    // The write_bytes and write() figures are totals for the whole purge, not per sale, followed
    // by the WAL file's size after it.
    add(QStringLiteral("purge: write_bytes / write() in all, WAL file after"), [&](const QJsonObject& r) {
        return mib(figure(r, "purge", "diskBytesPerPurge")) + QStringLiteral(" / ")
            + mib(figure(r, "purge", "writeCallBytesPerPurge")) + QStringLiteral(", ")
            + mib(figure(r, "purge", "walBytes"));
    });
    add(QStringLiteral("legacy conversion: WAL file after the first webLoad"),
        [&](const QJsonObject& r) { return mib(figure(r, "migration", "walBytesAfter")); });
    add(QStringLiteral("search matches / active products"), [](const QJsonObject& r) {
        return QStringLiteral("%1 / %2").arg(
            whole(figure(r, "search", "matches")), whole(figure(r, "search", "products")));
    });
    // Takes the highest high-water mark across every cold-start entry, including those without a
    // time; a list with no entries prints "0.00 MB".
    add(QStringLiteral("peak RSS of a cold start"), [](const QJsonObject& r) {
        double peak = 0;
        for (const QJsonValue& run : r.value(QStringLiteral("cold")).toArray())
            peak = std::max(peak,
                run.toObject().value(QStringLiteral("memory")).toObject().value(QStringLiteral("vmHWMKiB")).toDouble());
        return withUnit(peak / 1024, QStringLiteral("MB"));
    });
    // Printed with the same padding and header rule as the target table.
    printRows(rows);
}
