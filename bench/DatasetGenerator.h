#pragma once

#include "DatasetSize.h"
#include "DatasetWriter.h"

#include <QJsonObject>
#include <QString>

// Writes a whole shop into a new data directory: categories, products (some with JPEG photos),
// customers, sales with their lines, stock movements and sync operations, expenses and the cash
// ledger, in the record shapes and order the repositories leave them (a sale-by-sale replay
// would take hours at the large size). Deterministic for a seed and the clock's now, which ends
// the three years the sales span.
class DatasetGenerator
{
public:
    explicit DatasetGenerator(DatasetSize size, DatasetLayout layout = DatasetLayout::Rows, quint64 seed = 20240601);

    // The data directory must not hold a store yet. Answers a summary: counts and the time the
    // generation took.
    QJsonObject generate(const QString& dataDirectory);

    // What identifies a generated dataset; a cached one is reused only when this matches.
    QJsonObject parameters() const;

    // Bump when the shape, the layout or the mix of generated records changes, so old caches are rebuilt.
    static constexpr int version = 2;

private:
    DatasetSize m_size;
    DatasetLayout m_layout;
    quint64 m_seed;
};
