#pragma once

#include "features/sales/services/SaleAmounts.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// A createSale input with its lines checked and its amounts computed: exactly what the sale
// records, so the till can show the same figures before the sale exists.
struct PricedSaleInput
{
    QList<QJsonObject> lines; // each with a cost price of at least 0
    QString paymentMethod; // "CASH" when none was given
    SaleAmountsResult amounts;
    QList<double> lineDiscounts; // per line: gross − its share of the pre-tax amount

    // Fails with AppError message255 (no lines), message296 (quantity), message297 (price),
    // sale.invalidPaymentMethod, or pricing.invalid (waiver off cash, offer above the line
    // discount, amounts that do not fit).
    static PricedSaleInput of(const QJsonObject& input);
};
