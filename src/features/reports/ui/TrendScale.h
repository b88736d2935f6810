#pragma once

#include <QList>

#include <array>

// The value axis of a trend: from a little under the lowest value (or from 0 when nothing is
// negative) to a little over the highest, with five grid values at equal steps.
struct TrendScale
{
    double minimum = 0;
    double maximum = 1;
    std::array<double, 5> grid {};

    static TrendScale forValues(const QList<double>& values);
};

// The points of `count` that carry a time label: every ceil(count / 6)-th one and the last.
QList<int> labelledTrendPoints(int count);
