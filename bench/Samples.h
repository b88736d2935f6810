#pragma once

#include <QJsonArray>
#include <QList>

// Timings of one benchmark in milliseconds (or any other unit the caller keeps to).
class Samples
{
public:
    Samples() = default;
    explicit Samples(QList<double> values);
    static Samples fromJson(const QJsonArray& values);

    void add(double value) { m_values.append(value); }
    qsizetype count() const { return m_values.size(); }
    bool isEmpty() const { return m_values.isEmpty(); }
    // The middle value (the mean of the two middle ones for an even count); NaN when empty.
    double median() const;
    // Nearest-rank 95th percentile: with fewer than 20 samples this is the largest one.
    double p95() const;
    double min() const;
    double max() const;
    double sum() const;
    QJsonArray toJson() const;

private:
    QList<double> sorted() const;
    QList<double> m_values;
};
