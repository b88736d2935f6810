/*
 * Records a sale in three steps: it reads each line's product, creates the sale, then reads the
 * sale back as stored. Both kinds of sale go through record, and a credit sale then also reads
 * every customer.
 */
#include "features/pos/services/CheckoutRecorder.h"

#include "features/customers/services/CustomersRepository.h"
#include "features/products/services/ProductsRepository.h"
#include "features/sales/services/SalesRepository.h"
#include "services/ServiceSet.h"

RecordedCheckout CheckoutRecorder::record(ServiceSet& services, const QJsonObject& input, const QStringList& productIds)
{
    RecordedCheckout recorded;
    // Each product once, by id: the catalogue is not read whole for a sale.
    QStringList seen;
    for (const QString& id : productIds) {
        // Repeated ids are read once, so two lines of the same product give one entry.
        if (seen.contains(id))
            continue;
        seen.append(id);
        const QJsonValue product = services.products->getProductById(id);
        // A product not found as an object is left out, so productsBefore can hold fewer entries
        // than there are distinct ids.
        if (product.isObject())
            recorded.productsBefore.append(product);
    }
    recorded.saleId = services.sales->createSale(input);
    recorded.sale = services.sales->getSaleById(recorded.saleId).toObject();
    return recorded;
}

RecordedCheckout CheckoutRecorder::recordPaidSale(
    ServiceSet& services, const QJsonObject& input, const QStringList& productIds)
{
    return record(services, input, productIds);
}

RecordedCheckout CheckoutRecorder::recordCreditSale(
    ServiceSet& services, const QJsonObject& input, const QStringList& productIds)
{
    RecordedCheckout recorded = record(services, input, productIds);
    // Read after the sale so the balances include it.
    recorded.customers = services.customers->getAllCustomers();
    return recorded;
}
