#pragma once

#include "DatasetWriter.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

// Runs every benchmark for every dataset size, each measurement in a child process of this
// executable, and prints one table with the targets beside the figures.
class BenchHarness
{
public:
    struct Options
    {
        QStringList sizes = { QStringLiteral("small"), QStringLiteral("large") };
        QString dataRoot;
        bool regenerate = false;
    };

    explicit BenchHarness(Options options);
    int run();

    // The child side: "--child MODE ARGS..." as given on the command line. Prints one result line.
    static int runChild(const QStringList& arguments);

private:
    QJsonObject ensureDataset(const QString& size, DatasetLayout layout);
    QJsonObject measure(const QString& size);
    QString datasetDirectory(const QString& size, DatasetLayout layout) const;
    // A fresh copy of a dataset for the runs that write; the cached one never changes.
    QString scratchCopy(const QString& dataset, const QString& name) const;

    Options m_options;
    QMap<QString, QJsonObject> m_results;
};
