/*
 * Fetches the products, customers and categories in one service call. When the call finishes, it
 * swaps them in, rebuilds the id index and emits loaded. On failure it logs, keeps the previous
 * lists and emits loadFailed. Both outcomes clear the loading flag and mark a load as finished.
 * addFirst changes the held list and index directly, between reloads.
 */
#include "features/pos/services/TillCatalogue.h"

#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "features/categories/services/CategoriesRepository.h"
#include "features/customers/services/CustomersRepository.h"
#include "features/products/services/ProductsRepository.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTillCatalogue, "tillvane.pos")

namespace {

// Carries the three lists from the service call to the completion callback.
struct TillData
{
    QJsonArray products;
    QJsonArray customers;
    QJsonArray categories;
};

} // namespace

TillCatalogue::TillCatalogue(ProtectedServices& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{
}

void TillCatalogue::reload()
{
    m_loading = true;
    whenFinished(
        this, m_services.call([](ServiceSet& services) {
            TillData data;
            // Not wrapped like the two side lists below, so a failure here leaves the call instead
            // of giving an empty list.
            data.products = services.products->getAllProducts();
            // A failure of the side lists leaves them empty; the products still show.
            try {
                data.customers = services.customers->getAllCustomers();
            } catch (...) {
            }
            try {
                data.categories = services.categories->getAllCategories();
            } catch (...) {
            }
            return data;
        }),
        [this](const TillData& data) {
            m_products = data.products;
            // Rebuilt from scratch, so products gone from the store vanish from lookups; with
            // duplicate ids the later entry wins.
            m_byId.clear();
            for (const QJsonValue& value : std::as_const(m_products)) {
                const QJsonObject product = value.toObject();
                m_byId.insert(product.value(QStringLiteral("id")).toString(), product);
            }
            m_customers = data.customers;
            m_categories = data.categories;
            m_loading = false;
            m_loadedOnce = true;
            emit loaded();
        },
        [this](const std::exception_ptr& failure) {
            qCWarning(lcTillCatalogue) << "Error loading POS data:" << describeFailure(failure);
            m_loading = false;
            // Set on failure too, so hasLoaded tells that an attempt ended, not that data arrived.
            m_loadedOnce = true;
            emit loadFailed();
        });
}

void TillCatalogue::addFirst(const QJsonObject& product)
{
    QJsonArray products { product };
    for (const QJsonValue& value : std::as_const(m_products))
        products.append(value);
    m_products = products;
    // A product already held under the same id stays in the list behind the new one, while the
    // index keeps the new one.
    m_byId.insert(product.value(QStringLiteral("id")).toString(), product);
}
