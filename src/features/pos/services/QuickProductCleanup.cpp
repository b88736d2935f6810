/*
 * Tracks the ids of products made at the counter and deletes one through the protected services
 * when it is discarded. remember adds an id, keep drops it without deleting, and discard deletes
 * only ids still tracked, so keep before discard saves a product.
 */
#include "features/pos/services/QuickProductCleanup.h"

#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "features/products/services/ProductsRepository.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcQuickProducts, "tillvane.pos")

QuickProductCleanup::QuickProductCleanup(ProtectedServices& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{
}

void QuickProductCleanup::remember(const QString& productId)
{
    m_ids.insert(productId);
}

void QuickProductCleanup::keep(const QString& productId)
{
    m_ids.remove(productId);
}

void QuickProductCleanup::discard(const QString& productId)
{
    // Removing first makes a second discard of the same id do nothing, so a product gets at most
    // one delete request.
    if (!m_ids.remove(productId))
        return;
    // A failed delete is only logged. The id is already forgotten, so that product stays in the
    // catalogue.
    whenFinished(
        this, m_services.call([productId](ServiceSet& services) { services.products->deleteProduct(productId); }),
        [] {},
        [](const std::exception_ptr& failure) {
            qCWarning(lcQuickProducts) << "quick product cleanup failed:" << describeFailure(failure);
        });
}

void QuickProductCleanup::discardAll()
{
    // Iterates a copy because discard removes ids from m_ids.
    const QSet<QString> ids = m_ids;
    for (const QString& id : ids)
        discard(id);
}
