#pragma once

#include <QJsonObject>
#include <QString>

// How big a generated shop is. The three named sizes are one hundredth, one tenth and the whole of
// three years of a busy shop.
struct DatasetSize
{
    QString name;
    int products = 0;
    int photoProducts = 0; // products that carry a photo of about photoBytes
    int customers = 0;
    int sales = 0;
    int saleLines = 0;
    int expenses = 0;
    int categories = 0;
    int photoBytes = 100 * 1024;

    static DatasetSize large();
    // large() divided by `divisor`, every count kept at least 1 (photos at least 1 too).
    static DatasetSize fraction(const QString& name, int divisor);
    // "small", "medium" or "large"; anything else is an empty name.
    static DatasetSize named(const QString& name);
    QJsonObject toJson() const;
};

// Writes a whole shop into a data directory: categories, products (some with JPEG photos), customers,
// sales with their lines, stock movements and sync operations, expenses and the cash ledger, each
// collection in the record shapes and order the repositories write, in one pass through the split
// storage (a sale-by-sale replay would take hours at the large size). Deterministic for a seed,
// except the device id and the time span, which ends at the moment of generation.
class DatasetGenerator
{
public:
    explicit DatasetGenerator(DatasetSize size, quint64 seed = 20240601);

    // The data directory must not hold a store yet. Answers a summary: counts, the stored text size
    // of each collection and the time the generation took.
    QJsonObject generate(const QString& dataDirectory);

    // What identifies a generated dataset; a cached one is reused only when this matches.
    QJsonObject parameters() const;

    // Bump when the shape or the mix of generated records changes, so old caches are rebuilt.
    static constexpr int version = 1;

private:
    DatasetSize m_size;
    quint64 m_seed;
};
