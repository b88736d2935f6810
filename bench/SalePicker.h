#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <random>

// The input of a cash sale of three lines, one unit each of three different products that still
// have stock, a different three each time.
class SalePicker
{
public:
    explicit SalePicker(const QJsonArray& products);

    QJsonObject next();
    // Hundredths the last sale brings into the drawer.
    qint64 lastTotalMinor() const { return m_lastTotalMinor; }

private:
    QList<QJsonObject> m_candidates;
    QHash<qsizetype, double> m_sold;
    std::mt19937_64 m_random { 7 };
    qint64 m_lastTotalMinor = 0;
};
