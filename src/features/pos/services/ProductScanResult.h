#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// What one scanned code turned out to be.
struct ProductScanResult
{
    enum class Status
    {
        Found,
        Multiple,
        NotFound,
        Duplicate
    };

    Status status = Status::NotFound;
    QJsonObject product; // Found
    QJsonArray products; // Multiple: every active product with the code

    // "found", "multiple", "not_found" or "duplicate".
    QString statusName() const;
};
