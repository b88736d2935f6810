/*
 * Turns a trend's values into a value-axis range with five evenly spaced grid values, and picks
 * which points carry a time label.
 */
#include "features/reports/ui/TrendScale.h"

#include <algorithm>

TrendScale TrendScale::forValues(const QList<double>& values)
{
    double low = 0;
    double high = 0;
    for (double value : values) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    double span = high - low;
    if (span == 0)
        span = 1;
    TrendScale scale;
    scale.minimum = low < 0 ? low - 0.08 * span : 0;
    scale.maximum = high + 0.12 * span;
    const double step = (scale.maximum - scale.minimum) / 4;
    for (int i = 0; i < 5; ++i)
        scale.grid[i] = scale.minimum + i * step;
    scale.grid[4] = scale.maximum; // no rounding drift at the top line
    return scale;
}

QList<int> labelledTrendPoints(int count)
{
    QList<int> indices;
    if (count <= 0)
        return indices;
    // This is the ceiling of count / 6. For 20 points the step is 4, so points 0, 4, 8, 12 and 16
    // are labelled, and then 19 is added as the last.
    const int step = (count + 5) / 6;
    for (int i = 0; i < count; i += step)
        indices.append(i);
    if (indices.last() != count - 1)
        indices.append(count - 1);
    return indices;
}
