#pragma once

#include "features/pos/services/ProductScanResult.h"

#include <QFuture>
#include <QString>

class ProtectedServices;

// Turns a scanned code into a product. A camera reads the same code many times while it is
// held in front of it, so the same code again within the debounce time is a duplicate, and
// each repeat pushes that time further. Used from the UI thread.
class ProductScanService
{
public:
    static constexpr qint64 defaultDebounceMs = 1500;

    explicit ProductScanService(ProtectedServices& services, qint64 debounceMs = defaultDebounceMs);

    static QString normalize(const QString& code);

    // Empty: not found. A repeat within the debounce time: duplicate. Otherwise the active
    // products with exactly that barcode: one found, several multiple, none not found.
    // Fails as the service call fails.
    QFuture<ProductScanResult> handle(const QString& code);

private:
    ProtectedServices& m_services;
    qint64 m_debounceMs;
    QString m_lastCode;
    qint64 m_lastAt = 0;
};
