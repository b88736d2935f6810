/*
 * Maps products.* names onto the products repository. Create and update take the product as an
 * object plus an optional photo argument. The photo's shape is checked here and the value is
 * passed on unchanged, so the repository still sees absent, null and text as distinct.
 */
#include "wiring/operations/ProductsServiceOperations.h"

#include "features/products/services/ProductsRepository.h"
#include "services/ServiceSet.h"
#include "wiring/ServiceOperations.h"

#include <QJsonObject>

namespace {

// The optional photo argument: absent keeps the current photo, null removes it, a text replaces it.
QJsonValue imageArgument(const OperationArguments& args, int index)
{
    const QJsonValue image = args.value(index);
    // A number, boolean, object or array fails here, before any repository call is made.
    if (!image.isUndefined() && !image.isNull() && !image.isString())
        throw UsageError(QStringLiteral("argument %1 must be a text or null").arg(index + 1));
    return image;
}

} // namespace

void registerProductsServiceOperations(ServiceOperationRegistry& registry)
{
    using Args = OperationArguments;
    registry.add(QStringLiteral("products.createProduct"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        // For create the photo follows the product object, so it is the second argument.
        return s.products->createProduct(a.object(0), imageArgument(a, 1));
    });
    registry.add(QStringLiteral("products.updateProduct"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        // For update the id comes first, so the photo is the third argument. Omitting it keeps the
        // current photo.
        s.products->updateProduct(a.string(0), a.object(1), imageArgument(a, 2));
        return QJsonValue::Null;
    });
    registry.add(QStringLiteral("products.deleteProduct"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        s.products->deleteProduct(a.string(0));
        // Delete answers null.
        return QJsonValue::Null;
    });
    registry.add(QStringLiteral("products.getAllProducts"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.products->getAllProducts(); });
    registry.add(QStringLiteral("products.getProductById"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.products->getProductById(a.string(0)); });
    registry.add(QStringLiteral("products.getProductByBarcode"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.products->getProductByBarcode(a.string(0)); });
    registry.add(QStringLiteral("products.getProductsByBarcode"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.products->getProductsByBarcode(a.string(0)); });
    registry.add(QStringLiteral("products.getProductBySKU"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.products->getProductBySKU(a.string(0)); });
    registry.add(QStringLiteral("products.hasBarcodeConflict"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        // The second text defaults to empty when it is absent or null.
        return s.products->hasBarcodeConflict(a.string(0), a.optionalString(1));
    });
    registry.add(QStringLiteral("products.searchProducts"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.products->searchProducts(a.string(0)); });
    // The id is required, and the result is whatever the repository returns for it.
    registry.add(QStringLiteral("products.getPhotoDataUri"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.products->getPhotoDataUri(a.string(0)); });
    registry.add(QStringLiteral("products.clearWebProducts"), [](ServiceSet& s, const Args&) -> QJsonValue {
        // Takes no arguments and answers null.
        s.products->clearWebProducts();
        return QJsonValue::Null;
    });
}
