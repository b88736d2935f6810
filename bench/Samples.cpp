/*
 * Stores a list of measurements and computes summary statistics from it. Median and p95 sort a
 * copy each time they are called, so the order in which values were added is kept for toJson.
 */
#include "Samples.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

Samples::Samples(QList<double> values)
    : m_values(std::move(values))
{
}

Samples Samples::fromJson(const QJsonArray& values)
{
    Samples samples;
    for (const QJsonValue& value : values)
        samples.add(value.toDouble());
    return samples;
}

QList<double> Samples::sorted() const
{
    QList<double> values = m_values;
    std::sort(values.begin(), values.end());
    return values;
}

double Samples::median() const
{
    if (m_values.isEmpty())
        return kNaN;
    const QList<double> values = sorted();
    const qsizetype middle = values.size() / 2;
    // Four values give middle 2, so the result is the mean of indices 1 and 2; three values give
    // index 1.
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

double Samples::p95() const
{
    if (m_values.isEmpty())
        return kNaN;
    const QList<double> values = sorted();
    // The nearest rank is ceil(0.95 × n), counted from 1: ten samples give rank 10, which is index
    // 9, the largest value.
    const auto rank = static_cast<qsizetype>(std::ceil(0.95 * double(values.size())));
    return values.at(std::clamp<qsizetype>(rank - 1, 0, values.size() - 1));
}

double Samples::min() const
{
    return m_values.isEmpty() ? kNaN : *std::min_element(m_values.begin(), m_values.end());
}

double Samples::max() const
{
    return m_values.isEmpty() ? kNaN : *std::max_element(m_values.begin(), m_values.end());
}

double Samples::sum() const
{
    // Unlike the other statistics, the sum of an empty list is 0, not NaN.
    return std::accumulate(m_values.begin(), m_values.end(), 0.0);
}

QJsonArray Samples::toJson() const
{
    QJsonArray out;
    for (const double value : m_values)
        out.append(value);
    return out;
}
