#pragma once

#include "features/products/ui/ProductDraft.h"

#include <QObject>
#include <QString>

class ProtectedServices;

// Hands a checked draft to the catalogue: asks first when the promotional price is 0 and when
// another product carries the barcode, then creates the product or changes the edited one.
// A refusal or a failure leaves the draft where it was; a failure is shown.
class ProductSaver : public QObject
{
    Q_OBJECT
public:
    ProductSaver(ProtectedServices& services, QObject* parent);

    // `editId` empty: a new product.
    void save(const ProductDraft& draft, const QString& editId);

signals:
    void busyChanged(bool busy);
    void saved(const QString& id);

private:
    void confirmZeroDiscount(const ProductDraft& draft, const QString& editId);
    void checkBarcode(const ProductDraft& draft, const QString& editId);
    void store(const ProductDraft& draft, const QString& editId);

    ProtectedServices& m_services;
};
