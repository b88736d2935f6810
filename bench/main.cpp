/*
 * Entry point of the benchmark tool. It reads the command line into BenchHarness::Options and runs
 * the harness. When the first argument is --child, it hands the remaining arguments to
 * BenchHarness::runChild instead. An unknown argument, or --sizes or --data-root with no value
 * after it, prints the usage and exits with 2, or with 0 for --help.
 */
#include "BenchHarness.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void printUsage()
{
    std::printf("usage: tillvane-bench [--sizes small,medium,large] [--data-root DIR] [--regenerate]\n"
                "  Datasets are generated once into DIR (default: <build>/bench-data), in the current and\n"
                "  in the legacy layout, and reused while their parameters match; --regenerate rebuilds them.\n"
                "  Default sizes: small,large.\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // The --child check runs before option parsing, so a child's own arguments are never read as
    // harness options.
    if (arguments.value(0) == QLatin1String("--child"))
        return BenchHarness::runChild(arguments.mid(1));

    BenchHarness::Options options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--sizes") && i + 1 < arguments.size()) {
            // Empty names are skipped, so "--sizes ," yields an empty list, which is refused
            // below.
            options.sizes = arguments.at(++i).split(u',', Qt::SkipEmptyParts);
        } else if (argument == QLatin1String("--data-root") && i + 1 < arguments.size()) {
            options.dataRoot = arguments.at(++i);
        } else if (argument == QLatin1String("--regenerate")) {
            options.regenerate = true;
        } else {
            printUsage();
            return argument == QLatin1String("--help") ? 0 : 2;
        }
    }
    // Reached with an empty list when --sizes named no size.
    if (options.sizes.isEmpty()) {
        printUsage();
        return 2;
    }
    return BenchHarness(options).run();
}
