/*
 * Saves a checked draft through a chain of steps, each of which runs the next only when allowed.
 * `save` goes to `confirmZeroDiscount` or straight to `checkBarcode`. A confirmation or a clear
 * barcode leads to `store`, which creates or updates the product through the services and emits
 * `saved` with its id. `busyChanged(true)` comes before each service call, and every end of the
 * chain after that either emits `busyChanged(false)` or moves on to `store`, which emits it.
 */
#include "features/products/ui/ProductSaver.h"

#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/products/services/ProductsRepository.h"
#include "services/ProtectedServices.h"
#include "shell/navigation/DialogHost.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcProductForm, "tillvane.products.form")

ProductSaver::ProductSaver(ProtectedServices& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{
}

void ProductSaver::save(const ProductDraft& draft, const QString& editId)
{
    // Only a discount equal to 0 asks first; an absent or null discount goes straight on.
    if (draft.input.value(QStringLiteral("discount_price")) == QJsonValue(0.0))
        confirmZeroDiscount(draft, editId);
    else
        checkBarcode(draft, editId);
}

void ProductSaver::confirmZeroDiscount(const ProductDraft& draft, const QString& editId)
{
    QPointer<ProductSaver> self(this);
    confirmAction({ t(QStringLiteral("product.discountZeroTitle")), t(QStringLiteral("product.discountZeroMessage")),
                      QString(), QString(), false },
        [self, draft, editId](bool confirmed) {
            // Declining ends the chain here; busy was never raised, so there is nothing to lower.
            if (self && confirmed)
                self->checkBarcode(draft, editId);
        });
}

void ProductSaver::checkBarcode(const ProductDraft& draft, const QString& editId)
{
    const QString barcode = draft.input.value(QStringLiteral("barcode")).toString();
    // Without a barcode there is nothing to look up.
    if (barcode.isEmpty()) {
        store(draft, editId);
        return;
    }
    // From here every branch below either reaches `store`, which handles busy itself, or emits
    // busyChanged(false).
    emit busyChanged(true);
    whenFinished(
        this, m_services.call([barcode, editId](ServiceSet& services) {
            return services.products->hasBarcodeConflict(barcode, editId);
        }),
        [this, draft, editId](bool conflict) {
            if (!conflict) {
                store(draft, editId);
                return;
            }
            QPointer<ProductSaver> self(this);
            confirmAction({ t(QStringLiteral("products.dupBarcodeTitle")), t(QStringLiteral("products.dupBarcodeBody")),
                              t(QStringLiteral("products.dupContinue")), QString(), false },
                [self, draft, editId](bool confirmed) {
                    if (!self)
                        return;
                    // Refusing keeps the form open as it is, without a message.
                    if (confirmed)
                        self->store(draft, editId);
                    else
                        emit self->busyChanged(false);
                });
        },
        [this](const std::exception_ptr& failure) {
            // The log gets the bare error, while the user's message falls back to a translated
            // text when the error has none.
            emit busyChanged(false);
            qCWarning(lcProductForm) << "Submit product failed:" << errorMessage(failure, QString());
            notify({ t(QStringLiteral("message020")), errorMessage(failure, t(QStringLiteral("message314"))) }, {});
        });
}

void ProductSaver::store(const ProductDraft& draft, const QString& editId)
{
    emit busyChanged(true);
    whenFinished(
        this, m_services.call([draft, editId](ServiceSet& services) {
            // An empty editId creates a product and returns its new id. Otherwise the edited
            // product is updated and its own id is returned, so `saved` carries an id in both
            // cases.
            if (editId.isEmpty())
                return services.products->createProduct(draft.input, draft.image);
            services.products->updateProduct(editId, draft.input, draft.image);
            return editId;
        }),
        [this](const QString& id) {
            // Busy is cleared before `saved`, so listeners see the saver idle.
            emit busyChanged(false);
            emit saved(id);
        },
        [this](const std::exception_ptr& failure) {
            emit busyChanged(false);
            qCWarning(lcProductForm) << "Submit product failed:" << errorMessage(failure, QString());
            notify({ t(QStringLiteral("message313")), errorMessage(failure, t(QStringLiteral("message314"))) }, {});
        });
}
