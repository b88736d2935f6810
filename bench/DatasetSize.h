#pragma once

#include <QJsonObject>
#include <QString>

// How big a generated shop is. The named sizes are one hundredth, one tenth and the whole of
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
