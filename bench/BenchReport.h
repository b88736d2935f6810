#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

// Prints the figures of every size beside their targets: the table for the README, then the
// figures that explain it.
class BenchReport
{
public:
    BenchReport(QStringList sizes, QMap<QString, QJsonObject> results);
    void print(double totalSeconds) const;

private:
    void printDatasets() const;
    void printTargets() const;
    void printFigures() const;

    QStringList m_sizes;
    QMap<QString, QJsonObject> m_results;
};
