#pragma once

#include <QJsonObject>
#include <QString>

// What the new-purchase form holds for its one product: the quantity and price as typed, in the
// product's base unit or in its sale unit. Read into the stored line (base units, the cost of one
// base unit) or the key of the first thing wrong with it.
class PurchaseDraft
{
public:
    struct Reading
    {
        QString errorKey; // empty when the line is good
        double quantity = 0; // base units
        double unitCostPrice = 0; // one base unit
    };

    PurchaseDraft(const QJsonObject& product, const QString& quantityText, const QString& priceText, bool inSaleUnit);

    // Quantity × price as typed; an unreadable part counts as 0.
    double shownTotal() const;
    Reading read() const;

private:
    QJsonObject m_product;
    QString m_quantityText;
    QString m_priceText;
    bool m_inSaleUnit;
};
