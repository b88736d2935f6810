#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Runs every benchmark for every dataset size, each measurement in a child process of this
// executable, and prints one table with the targets beside the figures.
class BenchHarness
{
public:
    struct Options
    {
        QStringList sizes = { QStringLiteral("small"), QStringLiteral("medium"), QStringLiteral("large") };
        QString dataRoot;
        bool regenerate = false;
        // The size whose sale is taken apart step by step; empty for none.
        QString breakdownSize = QStringLiteral("medium");
    };

    explicit BenchHarness(Options options);
    int run();

    // The child side: "--child MODE ARGS..." as given on the command line. Prints one result line.
    static int runChild(const QStringList& arguments);

private:
    struct SizeResults
    {
        QJsonObject dataset;
        QJsonObject sale;
        QList<QJsonObject> coldStarts;
        QJsonObject search;
        QJsonObject memory;
        QJsonObject breakdown;
    };

    QJsonObject ensureDataset(const QString& size);
    void measure(const QString& size, SizeResults& results);
    QString datasetDirectory(const QString& size) const;
    void printReport(double totalSeconds) const;

    Options m_options;
    QHash<QString, SizeResults> m_results;
};
