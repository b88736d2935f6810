/*
 * Resolves a scanned code to products and drops repeats of the same code inside the debounce
 * window. Each non-empty call trims the code, compares it with the last code and time, records
 * both, and only then asks the products repository, through the protected services, for the
 * products with that barcode. The number of products returned picks the status.
 */
#include "features/pos/services/ProductScanService.h"

#include "app/Clock.h"
#include "features/products/services/ProductsRepository.h"
#include "services/ProtectedServices.h"

#include <QJsonArray>

ProductScanService::ProductScanService(ProtectedServices& services, qint64 debounceMs)
    : m_services(services)
    , m_debounceMs(debounceMs)
{
}

QString ProductScanService::normalize(const QString& code)
{
    return code.trimmed();
}

QFuture<ProductScanResult> ProductScanService::handle(const QString& code)
{
    const QString normalized = normalize(code);
    // An empty code answers not found without touching the last code or time, so it does not break
    // a run of repeats.
    if (normalized.isEmpty())
        return QtFuture::makeReadyFuture(ProductScanResult {});

    const qint64 now = Clock::nowMs();
    // Example with 1500 ms: the same code at 0, 1000 and 2000 ms gives one lookup and then two
    // duplicates, because each repeat moves m_lastAt forward; a different code in between ends the
    // run.
    const bool repeated = !m_lastCode.isEmpty() && normalized == m_lastCode && now - m_lastAt < m_debounceMs;
    m_lastCode = normalized;
    m_lastAt = now;
    if (repeated)
        return QtFuture::makeReadyFuture(ProductScanResult { ProductScanResult::Status::Duplicate, {}, {} });

    return m_services
        .call([normalized](ServiceSet& services) { return services.products->getProductsByBarcode(normalized); })
        .then([](const QJsonArray& products) {
            ProductScanResult result;
            // No products leaves the default status, not found.
            if (products.size() == 1) {
                result.status = ProductScanResult::Status::Found;
                result.product = products.first().toObject();
            } else if (products.size() > 1) {
                result.status = ProductScanResult::Status::Multiple;
                result.products = products;
            }
            return result;
        });
}
